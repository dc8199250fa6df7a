#pragma once
// A PNG file's structure checked without decoding it: the signature, every chunk whole with
// its checksum right, a valid header first, a palette where one is needed, data, and the end
// chunk. What passes nearly always decodes; so a picture can be sized at once and decoded
// later, elsewhere.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// True, with the picture's size, when the file is whole; else false with a reason.
bool checkPngStructure(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height,
                       std::string* error = nullptr);

}  // namespace engine
