#include "engine/BitmapFont.h"

#include <charconv>
#include <unordered_set>

#include "engine/FileUtils.h"
#include "engine/FrameTimings.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/Utf8.h"

namespace engine {

namespace {

// Page ids index a vector that grows to the highest id, so this caps it at 64 entries even if a
// file names a huge id.
constexpr int kMaxPages = 64;
// Keeps a sum such as x + width within 2^21, which cannot overflow a long and stays exact when
// converted to float.
constexpr long kMaxCoordinate = 1 << 20;
constexpr size_t kMaxGlyphs = 1 << 16;

struct Field {
    std::string key, value;
};

// "tag key=value key="quoted value" ..." → tag and fields; false when a quote is unclosed.
bool splitRecord(const std::string& line, std::string& tag, std::vector<Field>& fields) {
    // The line page id=0 file="a b.png" gives the tag page and the fields id → 0 and file → a
    // b.png. A key with no = gets an empty value.
    fields.clear();
    size_t i = 0, n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < n && blank(line[i])) ++i;
    size_t start = i;
    while (i < n && !blank(line[i])) ++i;
    tag = line.substr(start, i - start);
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n) break;
        size_t keyStart = i;
        while (i < n && !blank(line[i]) && line[i] != '=') ++i;
        Field field;
        field.key = line.substr(keyStart, i - keyStart);
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                size_t close = line.find('"', i + 1);
                if (close == std::string::npos) return false;
                field.value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                size_t valueStart = i;
                while (i < n && !blank(line[i])) ++i;
                field.value = line.substr(valueStart, i - valueStart);
            }
        }
        fields.push_back(std::move(field));
    }
    return true;
}

// A whole-text integer within ±kMaxCoordinate.
bool toInt(const std::string& text, long& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a minus sign but not a plus, so the plus is skipped by hand.
    if (begin != end && *begin == '+') ++begin;
    auto result = std::from_chars(begin, end, out);
    // Requiring the parse to reach the end rejects text such as 12px. out may already hold an
    // out-of-range number when this returns false, so callers drop the whole record.
    return result.ec == std::errc() && result.ptr == end && out >= -kMaxCoordinate &&
           out <= kMaxCoordinate;
}

// Reads the named integer fields of a record; false when one present is not a number.
// Absent fields keep their defaults.
bool readInts(const std::vector<Field>& fields, std::initializer_list<std::pair<const char*, long*>> wanted) {
    for (const auto& field : fields) {
        for (const auto& [key, target] : wanted) {
            if (field.key == key && !toInt(field.value, *target)) return false;
        }
    }
    return true;
}

// The slash is kept so a page's file name can be appended directly: fonts/a.fnt gives fonts/.
std::string folderOf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

struct FontCache {
    std::unordered_map<std::string, RefPtr<BitmapFont>> fonts;
    std::unordered_set<std::string> failed;
    FontCache() {
        FileUtils::instance().addRootChangedListener([this] {
            fonts.clear();
            failed.clear();
        });
    }
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

}  // namespace

BitmapFont* BitmapFont::load(const std::string& fntName) {
    FontCache& cache = fontCache();
    auto it = cache.fonts.find(fntName);
    if (it != cache.fonts.end()) return it->second.get();
    if (cache.failed.count(fntName)) return nullptr;
    TimedSection timed("font_load");

    std::string path = FileUtils::instance().fullPath(fntName);
    auto bytes = path.empty() ? std::nullopt : FileUtils::readFile(path);
    if (!bytes) {
        log("font: no bitmap font \"%s\"", fntName.c_str());
        cache.failed.insert(fntName);
        return nullptr;
    }
    RefPtr<BitmapFont> font;
    font = new BitmapFont();
    font->release();  // the RefPtr holds the one reference
    if (!font->parse(std::string(bytes->begin(), bytes->end()), fntName)) {
        log("font: \"%s\" is not a usable bitmap font", fntName.c_str());
        cache.failed.insert(fntName);
        return nullptr;
    }
    cache.fonts[fntName] = font;
    return font.get();
}

void BitmapFont::clearCache() {
    fontCache().fonts.clear();
    fontCache().failed.clear();
}

bool BitmapFont::parse(const std::string& text, const std::string& fntName) {
    name_ = fntName;
    lineHeight_ = base_ = 0;
    pages_.clear();
    glyphs_.clear();
    kernings_.clear();

    struct CharRecord {
        long id = -1, x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0,
             page = 0;
    };
    std::vector<CharRecord> chars;
    std::vector<std::pair<long, std::string>> pageFiles;
    long declaredPages = -1;
    int badLines = 0;
    // Only the first five bad lines are logged, so a badly damaged file does not flood the log;
    // later ones are still dropped.
    auto bad = [&](size_t lineNo, const char* what) {
        if (badLines++ < 5) log("font: \"%s\" line %zu: %s", fntName.c_str(), lineNo, what);
    };

    std::string tag;
    std::vector<Field> fields;
    size_t lineNo = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        if (!splitRecord(line, tag, fields)) {
            bad(lineNo, "unclosed quote");
            continue;
        }
        if (tag == "common") {
            long lineHeight = 0, base = 0, pages = -1;
            // A missing pages field leaves −1, which later means there is no declared count to
            // check page ids against.
            if (!readInts(fields, {{"lineHeight", &lineHeight}, {"base", &base}, {"pages", &pages}}) ||
                lineHeight <= 0) {
                bad(lineNo, "bad common record");
                continue;
            }
            lineHeight_ = int(lineHeight);
            base_ = int(base);
            declaredPages = pages;
        } else if (tag == "page") {
            long id = -1;
            std::string file;
            for (const auto& f : fields)
                if (f.key == "file") file = f.value;
            if (!readInts(fields, {{"id", &id}}) || id < 0 || id >= kMaxPages || file.empty()) {
                bad(lineNo, "bad page record");
                continue;
            }
            pageFiles.emplace_back(id, file);
        } else if (tag == "char") {
            CharRecord c;
            // A record without an id keeps −1 and is refused. Zero width or height is allowed,
            // since a space has no texels but still has an advance.
            if (!readInts(fields, {{"id", &c.id}, {"x", &c.x}, {"y", &c.y}, {"width", &c.width},
                                   {"height", &c.height}, {"xoffset", &c.xoffset},
                                   {"yoffset", &c.yoffset}, {"xadvance", &c.xadvance},
                                   {"page", &c.page}}) ||
                c.id < 0 || c.id > 0x10FFFF || c.width < 0 || c.height < 0) {
                bad(lineNo, "bad char record");
                continue;
            }
            if (chars.size() < kMaxGlyphs) chars.push_back(c);
        } else if (tag == "kerning") {
            long first = -1, second = -1, amount = 0;
            if (!readInts(fields, {{"first", &first}, {"second", &second}, {"amount", &amount}}) ||
                first < 0 || second < 0) {
                bad(lineNo, "bad kerning record");
                continue;
            }
            // The pair is packed into one key with first in the high 32 bits: 65 and 86 give 65 ×
            // 2^32 + 86. Both are non-negative and below 2^32, so different pairs never collide.
            kernings_[(uint64_t(first) << 32) | uint64_t(second)] = int(amount);
        }
    }

    if (lineHeight_ <= 0) {
        log("font: \"%s\" has no line height", fntName.c_str());
        return false;
    }
    std::string folder = folderOf(fntName);
    for (const auto& [id, file] : pageFiles) {
        if (declaredPages >= 0 && id >= declaredPages) {
            log("font: \"%s\" page %ld beyond its %ld pages", fntName.c_str(), id, declaredPages);
            continue;
        }
        if (size_t(id) >= pages_.size()) pages_.resize(size_t(id) + 1);
        // The first file that loads for an id wins; a later record for the same id is tried only
        // if the earlier ones failed.
        if (pages_[size_t(id)]) continue;
        Texture* texture = TextureCache::instance().add(folder + file);
        if (!texture) {
            log("font: \"%s\" page %ld \"%s\" does not load", fntName.c_str(), id, file.c_str());
            continue;
        }
        pages_[size_t(id)] = texture;
    }
    bool anyPage = false;
    for (const auto& page : pages_) anyPage = anyPage || bool(page);
    if (!anyPage) {
        log("font: \"%s\" has no usable page", fntName.c_str());
        return false;
    }

    int outside = 0;
    for (const auto& c : chars) {
        const Texture* page = c.page >= 0 && size_t(c.page) < pages_.size() ? pages_[size_t(c.page)].get() : nullptr;
        // On a page 256 wide, x 250 with width 6 fits and with width 7 does not. A page that
        // failed to load also drops its glyphs, so layout can use the page pointer without a
        // check.
        bool fits = page && c.x >= 0 && c.y >= 0 && c.x + c.width <= long(page->pixelsWide()) &&
                    c.y + c.height <= long(page->pixelsHigh());
        if (!fits) {
            if (outside++ < 5)
                log("font: \"%s\" glyph %ld lies outside its page; dropped", fntName.c_str(), c.id);
            continue;
        }
        BitmapGlyph g;
        g.texels = Rect(float(c.x), float(c.y), float(c.width), float(c.height));
        g.xoffset = int(c.xoffset);
        g.yoffset = int(c.yoffset);
        g.xadvance = int(c.xadvance);
        g.page = int(c.page);
        glyphs_[uint32_t(c.id)] = g;
    }
    return true;
}

const BitmapGlyph* BitmapFont::glyph(uint32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(uint32_t first, uint32_t second) const {
    if (kernings_.empty()) return 0;
    auto it = kernings_.find((uint64_t(first) << 32) | second);
    return it == kernings_.end() ? 0 : it->second;
}

Size BitmapFont::layout(const std::string& text, std::vector<PlacedGlyph>& out) const {
    out.clear();
    if (text.empty()) return {};
    // Every newline adds a line, so text ending in one has an empty last line that counts in the
    // height.
    size_t lines = 1;
    for (char c : text)
        if (c == '\n') ++lines;
    float height = float(lineHeight_) * float(lines);
    // Line height 20 and two lines give a height of 40: the first line's top is at 40, the
    // second's at 20.
    float lineTop = height;
    float pen = 0, widest = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = nextCodePoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, pen);
            pen = 0;
            previous = 0;
            lineTop -= float(lineHeight_);
            continue;
        }
        const BitmapGlyph* g = glyph(cp);
        if (!g) {
            if (!missingGlyphLogged_) {
                missingGlyphLogged_ = true;
                log("font: \"%s\" has no glyph U+%04X; skipped", name_.c_str(), cp);
            }
            // previous stays as it was, so the glyphs on either side of a skipped one are kerned
            // as if adjacent.
            continue;
        }
        if (previous) pen += float(kerning(previous, cp));
        if (g->texels.size.width > 0 && g->texels.size.height > 0) {
            PlacedGlyph placed;
            // yoffset runs down from the line's top while y runs up, so the box's bottom is found
            // by subtraction: top 20, yoffset 3 and height 12 give 5.
            placed.box = Rect(pen + float(g->xoffset), lineTop - float(g->yoffset) - g->texels.size.height,
                              g->texels.size.width, g->texels.size.height);
            placed.texels = g->texels;
            placed.page = pages_[size_t(g->page)].get();
            out.push_back(placed);
        }
        pen += float(g->xadvance);
        previous = cp;
    }
    // The last line has no newline to trigger the measurement above. Width comes from pen
    // advances, not from box edges, so a box may stick out of it.
    widest = std::max(widest, pen);
    return {widest, height};
}

}  // namespace engine
