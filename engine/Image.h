#pragma once
// A decoded picture: RGBA8, straight alpha, rows top to bottom.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image {
public:
    // Largest side and pixel count we accept; bigger files are refused before any
    // allocation, so a forged header cannot ask for gigabytes.
    static constexpr uint32_t kMaxSide = 8192;
    static constexpr uint64_t kMaxPixels = 4096ull * 4096ull;

    // Decodes PNG bytes of any colour type, bit depth or interlace into RGBA8.
    // On failure returns false, leaves the image empty and fills `error`.
    bool decodePng(const uint8_t* bytes, size_t size, std::string* error = nullptr);

    bool empty() const { return pixels_.empty(); }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t> takePixels() { width_ = height_ = 0; return std::move(pixels_); }

private:
    uint32_t width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

// A picture decoded away from the frame thread, or why it could not be.
struct DecodedPicture {
    Image image;
    std::string error;  // empty when the image decoded
};

// True when the bytes start with the PNG signature.
bool looksLikePng(const uint8_t* bytes, size_t size);

}  // namespace engine
