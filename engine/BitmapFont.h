#pragma once
// A text-format bitmap font (.fnt): glyph rectangles on page textures, advances, kerning.
// Fonts are cached by name; the cache is cleared when the asset root changes.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/Types.h"

namespace engine {

struct BitmapGlyph {
    Rect texels;  // on its page, origin top-left
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

// One glyph placed by the layout, in texels, y up, origin at the text block's bottom-left.
struct PlacedGlyph {
    Rect box;
    Rect texels;
    const Texture* page = nullptr;
};

class BitmapFont : public Ref {
public:
    // The cached font, loading it on first use; null (logged once per name) when the file is
    // missing or unusable. The name is under the asset root; pages are beside it.
    static BitmapFont* load(const std::string& fntName);
    static void clearCache();

    // Parses .fnt text; `fntName` names it in log lines and its folder holds the pages
    // (loaded through the texture cache). Malformed records are logged and dropped; false
    // when no usable font remains (no line height, no page that loads).
    bool parse(const std::string& text, const std::string& fntName);

    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    const BitmapGlyph* glyph(uint32_t codePoint) const;
    int kerning(uint32_t first, uint32_t second) const;
    size_t glyphCount() const { return glyphs_.size(); }
    size_t pageCount() const { return pages_.size(); }
    const std::string& name() const { return name_; }

    // Lays out UTF-8 text; returns the block size in texels ((0, 0) for empty text).
    // Missing glyphs are skipped (logged once per font).
    Size layout(const std::string& text, std::vector<PlacedGlyph>& out) const;

private:
    std::string name_;
    int lineHeight_ = 0;
    int base_ = 0;
    std::vector<RefPtr<Texture>> pages_;
    std::unordered_map<uint32_t, BitmapGlyph> glyphs_;
    std::unordered_map<uint64_t, int> kernings_;
    mutable bool missingGlyphLogged_ = false;
};

}  // namespace engine
