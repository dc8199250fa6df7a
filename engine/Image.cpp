#include "engine/Image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/PngFastDecode.h"

namespace engine {

namespace {

// Everything the libpng callbacks and the error path touch lives here, outside the frame
// that calls setjmp, so a longjmp leaves no local in an indeterminate state.
struct DecodeState {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t offset = 0;
    std::string error;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    uint32_t width = 0, height = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<DecodeState*>(png_get_io_ptr(png));
    if (count > state->size - state->offset) png_error(png, "file is truncated");
    std::memcpy(out, state->bytes + state->offset, count);
    state->offset += count;
}

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<DecodeState*>(png_get_error_ptr(png));
    if (state && state->error.empty()) state->error = message ? message : "decode error";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Returns false on any decode error; the caller owns nothing libpng allocated afterwards.
bool decodeInto(DecodeState& state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (!png) {
        state.error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        state.error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &state, readBytes);
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_set_chunk_malloc_max(png, 16u << 20);
    // An oversized chunk is only a warning to libpng on reading, after which it allocates
    // the chunk's stated length (up to 2 GB from a file of a few bytes). Text, profile and
    // palette-suggestion chunks are the ones read whole; the game uses none, so skip them.
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, sizeof kSkipped / 5);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's checksum is checked already; the data stream's own sum costs a tenth of
    // the decoding and guards nothing more.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || uint64_t(width) * height > Image::kMaxPixels)
        png_error(png, "picture too large");

    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected pixel layout");
    state.pixels.resize(size_t(width) * height * 4);
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) state.rows[y] = state.pixels.data() + size_t(y) * width * 4;
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    state.width = width;
    state.height = height;
    return true;
}

}  // namespace

bool looksLikePng(const uint8_t* bytes, size_t size) {
    return bytes && size >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

bool Image::decodePng(const uint8_t* bytes, size_t size, std::string* error) {
    width_ = height_ = 0;
    pixels_.clear();
    if (!looksLikePng(bytes, size)) {
        if (error) *error = size == 0 ? "no bytes" : "not a PNG file";
        return false;
    }
    if (decodeCommonPng(bytes, size, width_, height_, pixels_)) return true;
    // What the quick path left behind would only double the memory libpng needs.
    pixels_ = {};
    DecodeState state;
    state.bytes = bytes;
    state.size = size;
    if (!decodeInto(state)) {
        if (error) *error = state.error.empty() ? "decode error" : state.error;
        return false;
    }
    width_ = state.width;
    height_ = state.height;
    pixels_ = std::move(state.pixels);
    return true;
}

}  // namespace engine
