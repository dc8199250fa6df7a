#pragma once
// Textures by name. A name is looked up under the asset root; repeats of the same name are
// hits. Cleared when the asset root changes.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Ref.h"

namespace engine {

class Texture;

class TextureCache {
public:
    static TextureCache& instance();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture, or null when the file is missing or not a picture (logged once per name).
    // The cache holds the texture; callers that keep it retain it.
    Texture* add(const std::string& name);
    // Cached texture or null; never loads.
    Texture* get(const std::string& name) const;
    void remove(const std::string& name);
    // Re-reads every texture from its file; a file that no longer decodes keeps the old pixels.
    void reloadAll();
    void removeAll();
    // Drops textures nobody else holds.
    void removeUnused();
    size_t count() const { return textures_.size(); }

private:
    TextureCache();
    ~TextureCache();
    Texture* load(const std::string& name, bool logFailure);

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> failed_;  // names already logged
    int listener_ = 0;
};

}  // namespace engine
