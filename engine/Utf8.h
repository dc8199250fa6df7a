#pragma once
// Minimal UTF-8 reading for label text.
#include <cstdint>
#include <string>

namespace engine {

constexpr uint32_t kReplacementChar = 0xFFFD;

// The code point at `i`, advancing `i` past it. Malformed, overlong or surrogate sequences
// give U+FFFD and advance one byte.
inline uint32_t nextCodePoint(const std::string& text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
    } else {
        ++i;
        return kReplacementChar;
    }
    if (text.size() - i <= size_t(extra)) {
        ++i;
        return kReplacementChar;
    }
    uint32_t cp = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        uint8_t b = byte(i + size_t(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacementChar;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacementChar;
    }
    i += size_t(extra) + 1;
    return cp;
}

inline size_t codePointCount(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) nextCodePoint(text, i);
    return n;
}

}  // namespace engine
