#include "tools/gen/content_Audio.h"

namespace content {

int writeAudio(const OutputFolder&, uint64_t)
{
    return 0;
}

std::vector<uint8_t> wavBytes(const std::vector<float>&, int)
{
    return {};
}

std::vector<uint8_t> mp3Bytes(const std::vector<float>&, int, int)
{
    return {};
}

} // namespace content
