#include "engine/SpriteFrameCache.h"

#include <charconv>
#include <cmath>

#include "engine/Dictionary.h"
#include "engine/FileUtils.h"
#include "engine/FrameTimings.h"
#include "engine/Log.h"
#include "engine/RefUtil.h"
#include "engine/Plist.h"
#include "engine/String.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// Reads the numbers of a brace-and-comma text; every other character must be a brace,
// a comma or a blank, and the braces must balance.
bool readNumbers(const std::string& text, float* out, size_t want) {
    // Out may be partly filled when this returns false. Only the balance of the braces counts, not
    // their places: for four numbers, "{{1,2},{3,4}}" and "1 2 3 4" both pass.
    size_t n = 0;
    int depth = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        char c = *p;
        if (c == '{') {
            ++depth;
            ++p;
        } else if (c == '}') {
            // Catches a closing brace ahead of its opener, as in "}{", which would still balance
            // at the end.
            if (--depth < 0) return false;
            ++p;
        } else if (c == ',' || c == ' ' || c == '\t') {
            ++p;
        } else {
            // One number too many would be written past the end of out.
            if (n == want) return false;
            float value = 0;
            auto result = std::from_chars(p, end, value);
            // from_chars accepts "inf" and "nan", so the finite test is needed as well. Any other
            // stray letter fails with an error code, and a success moves p forward, so the loop
            // ends.
            if (result.ec != std::errc() || !std::isfinite(value)) return false;
            out[n++] = value;
            p = result.ptr;
        }
    }
    return depth == 0 && n == want;
}

std::string directoryOf(const std::string& name) {
    // The slash is kept so that a file name can be appended directly: "sheets/hero.plist" gives
    // "sheets/", and a name without a slash gives "".
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

std::optional<Rect> parseRectText(const std::string& text) {
    float v[4];
    if (!readNumbers(text, v, 4)) return std::nullopt;
    return Rect(v[0], v[1], v[2], v[3]);
}

std::optional<Vec2> parsePointText(const std::string& text) {
    float v[2];
    if (!readNumbers(text, v, 2)) return std::nullopt;
    return Vec2(v[0], v[1]);
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

SpriteFrameCache::SpriteFrameCache() {
    // The listener keeps a bare this, which works because the private constructor leaves
    // instance() as the only maker of a cache, and that one lasts until the program exits.
    FileUtils::instance().addRootChangedListener([this] { removeAll(); });
}

int SpriteFrameCache::addSheet(const std::string& plist) {
    TimedSection timed("sheet_load");
    std::string path = FileUtils::instance().fullPath(plist);
    if (path.empty() || !FileUtils::fileExists(path)) {
        log("frames: no sheet \"%s\"", plist.c_str());
        return 0;
    }
    Dictionary* sheet = dictionaryFromPlist(path);
    auto* frames = sheet->objectForKeyAs<Dictionary>("frames");
    if (!frames) {
        log("frames: sheet \"%s\" has no frames", plist.c_str());
        return 0;
    }

    std::string textureName;
    if (auto* meta = sheet->objectForKeyAs<Dictionary>("metadata"))
        textureName = meta->valueForKey("textureFileName")->str();
    if (textureName.empty()) {
        textureName = plist;
        size_t dot = textureName.rfind('.');
        if (dot != std::string::npos && textureName.find('/', dot) == std::string::npos)
            textureName.erase(dot);
        textureName += ".png";
    } else {
        textureName = directoryOf(plist) + textureName;
    }

    // Skip the texture when every frame is already known (a sheet added again).
    bool anyNew = false;
    for (auto element : *frames)
        if (!contains(element.key)) anyNew = true;
    if (!anyNew) return 0;

    Texture* texture = TextureCache::instance().add(textureName);
    if (!texture) {
        log("frames: sheet \"%s\" names missing texture \"%s\"", plist.c_str(), textureName.c_str());
        return 0;
    }
    Rect bounds(0, 0, float(texture->pixelsWide()), float(texture->pixelsHigh()));

    int added = 0;
    for (auto element : *frames) {
        const std::string& name = element.key;
        if (contains(name)) continue;
        auto* entry = dynamic_cast<Dictionary*>(element.object);
        if (!entry) {
            log("frames: \"%s\" in \"%s\" is not a dictionary", name.c_str(), plist.c_str());
            continue;
        }
        std::string frameText = entry->valueForKey("frame")->str();
        if (frameText.empty()) frameText = entry->valueForKey("textureRect")->str();
        auto rect = parseRectText(frameText);
        if (!rect || rect->size.width <= 0 || rect->size.height <= 0) {
            log("frames: \"%s\" in \"%s\" has a bad frame \"%s\"", name.c_str(), plist.c_str(),
                frameText.c_str());
            continue;
        }
        if (rect->minX() < 0 || rect->minY() < 0 || rect->maxX() > bounds.maxX() ||
            rect->maxY() > bounds.maxY()) {
            log("frames: \"%s\" in \"%s\" lies outside its %ux%u texture", name.c_str(),
                plist.c_str(), texture->pixelsWide(), texture->pixelsHigh());
            continue;
        }
        // Rotated or trimmed frames would need an offset quad; our sheets have none, so we
        // refuse them rather than draw them wrong.
        if (entry->valueForKey("rotated")->boolValue() || entry->valueForKey("textureRotated")->boolValue()) {
            log("frames: \"%s\" in \"%s\" is rotated; not supported", name.c_str(), plist.c_str());
            continue;
        }
        bool trimmed = false;
        std::string offsetText = entry->valueForKey("offset")->str();
        if (!offsetText.empty()) {
            auto offset = parsePointText(offsetText);
            trimmed = !offset || offset->x != 0 || offset->y != 0;
        }
        std::string sourceText = entry->valueForKey("sourceSize")->str();
        if (!sourceText.empty()) {
            auto source = parsePointText(sourceText);
            trimmed = trimmed || !source || source->x != rect->size.width || source->y != rect->size.height;
        }
        if (trimmed) {
            log("frames: \"%s\" in \"%s\" is trimmed; not supported", name.c_str(), plist.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, *rect, name);
        if (!frame) continue;
        frames_[name] = frame;
        missingLogged_.erase(name);
        ++added;
    }
    return added;
}

void SpriteFrameCache::addFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || contains(name)) return;
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::frame(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    if (missingLogged_.insert(name).second) log("frames: no frame \"%s\"", name.c_str());
    return nullptr;
}

void SpriteFrameCache::removeUnusedFrames() { eraseUnshared(frames_); }

void SpriteFrameCache::removeAll() {
    // This releases only the cache's references; a frame held by a sprite lives on but can no
    // longer be found by name.
    frames_.clear();
    missingLogged_.clear();
}

}  // namespace engine
