#pragma once
// Saving a drawn frame as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// RGBA8 rows top first; written opaque (the framebuffer's alpha means nothing on screen).
// False (and `error`) when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error = nullptr);

}  // namespace host
