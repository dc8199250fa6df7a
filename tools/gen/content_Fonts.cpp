#include "tools/gen/content_Fonts.h"

namespace content {

const FontSpec kFonts[7] = {{1, 15}, {3, 20}, {4, 30}, {5, 42}, {6, 62}, {7, 85}, {8, 126}};

int writeFonts(const OutputFolder&)
{
    return 0;
}

} // namespace content
