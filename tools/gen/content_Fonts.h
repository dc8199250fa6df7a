// Bitmap fonts "Fonts/%d.fnt" with one page each, rasterised from DejaVu Sans Bold.
#pragma once

#include "tools/gen/content_Util.h"

namespace content {

// Font numbers and line heights (page pixels) the game uses.
struct FontSize {
    int number;
    int lineHeight;
};
extern const FontSize kFonts[7];

// Writes every font. Returns the number of errors.
int writeFonts(const OutputFolder& out);

} // namespace content
