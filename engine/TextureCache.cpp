#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/FrameTimings.h"
#include "engine/Log.h"
#include "engine/RefUtil.h"
#include "engine/Texture.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() {
    listener_ = FileUtils::instance().addRootChangedListener([this] { removeAll(); });
}

TextureCache::~TextureCache() = default;

Texture* TextureCache::load(const std::string& name, bool logFailure) {
    TimedSection timed("picture_load");
    std::string path = FileUtils::instance().fullPath(name);
    std::string error = "missing";
    Texture* texture = nullptr;
    if (!path.empty()) {
        // Decoded on a worker: the pictures a screen asks for one after another decode side
        // by side while it goes on building.
        if (auto bytes = FileUtils::readFile(path)) texture = Texture::createDecodingLater(name, std::move(*bytes), &error);
    }
    if (!texture && logFailure && failed_.insert(name).second)
        log("texture: cannot load \"%s\" (%s)", name.c_str(), error.c_str());
    return texture;
}

Texture* TextureCache::add(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.get();
    Texture* texture = load(name, true);
    if (!texture) return nullptr;
    // The map's reference keeps the autoreleased texture alive.
    textures_[name] = texture;
    return texture;
}

Texture* TextureCache::get(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::remove(const std::string& name) { textures_.erase(name); }

void TextureCache::reloadAll() {
    for (auto& [name, texture] : textures_) {
        std::string path = FileUtils::instance().fullPath(name);
        auto bytes = path.empty() ? std::nullopt : FileUtils::readFile(path);
        Texture* fresh = bytes ? Texture::createFromPng(name, bytes->data(), bytes->size()) : nullptr;
        if (!fresh) {
            log("texture: cannot reload \"%s\", keeping the old pixels", name.c_str());
            continue;
        }
        std::vector<uint8_t> pixels(fresh->data(), fresh->data() + fresh->dataSize());
        // The pixels go into the existing object, so holders of the pointer see the new picture
        // without fetching it again.
        texture->replacePixels(fresh->pixelsWide(), fresh->pixelsHigh(), std::move(pixels));
    }
}

void TextureCache::removeAll() {
    textures_.clear();
    failed_.clear();
}

void TextureCache::removeUnused() { eraseUnshared(textures_); }

}  // namespace engine
