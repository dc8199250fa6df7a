#pragma once
// Every named frame of the loaded sheets (one cache for all sheets; names are unique).
// Cleared when the asset root changes.
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Reads a sheet property list (name under the asset root). Its texture is
    // metadata.textureFileName beside the plist, else the plist's name with ".png".
    // Frames already known by name keep the existing frame. Returns the number of frames
    // added; broken entries are logged and skipped.
    int addSheet(const std::string& plist);
    // Keeps an existing frame of that name.
    void addFrame(SpriteFrame* frame, const std::string& name);
    // The frame, or null (logged once per name).
    SpriteFrame* frame(const std::string& name);
    bool contains(const std::string& name) const { return frames_.count(name) != 0; }
    // Drops the frames only this cache holds; frames shown by sprites or listed in
    // animations stay findable.
    void removeUnusedFrames();
    void removeAll();
    size_t count() const { return frames_.size(); }

private:
    SpriteFrameCache();

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_set<std::string> missingLogged_;
};

// "{{x,y},{w,h}}" and "{x,y}"; nothing when the text is not that shape.
std::optional<Rect> parseRectText(const std::string& text);
std::optional<Vec2> parsePointText(const std::string& text);

}  // namespace engine
