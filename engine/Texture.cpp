#include "engine/Texture.h"

#include "engine/DecodePool.h"
#include "engine/Director.h"
#include "engine/FrameTimings.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PngStructure.h"

namespace engine {

Texture* Texture::createFromPng(const std::string& name, const uint8_t* bytes, size_t size,
                                std::string* error) {
    Image image;
    if (!image.decodePng(bytes, size, error)) return nullptr;
    uint32_t w = image.width(), h = image.height();
    return createFromPixels(name, w, h, image.takePixels());
}

Texture* Texture::createDecodingLater(const std::string& name, std::vector<uint8_t> bytes, std::string* error) {
    uint32_t w = 0, h = 0;
    if (!checkPngStructure(bytes.data(), bytes.size(), w, h, error)) return nullptr;
    auto* texture = new Texture();
    texture->name_ = name;
    texture->width_ = w;
    texture->height_ = h;
    texture->pending_ = DecodePool::instance().decode(std::move(bytes));
    texture->autorelease();
    return texture;
}

void Texture::takeDecoded() const {
    TimedSection timed("picture_wait");
    DecodedPicture decoded = pending_.get();
    if (!decoded.error.empty() || decoded.image.width() != width_ || decoded.image.height() != height_) {
        log("texture: cannot load \"%s\" (%s)", name_.c_str(),
            decoded.error.empty() ? "its size is not the one its header gave" : decoded.error.c_str());
        return;
    }
    pixels_ = decoded.image.takePixels();
}

Texture* Texture::createFromPixels(const std::string& name, uint32_t width, uint32_t height,
                                   std::vector<uint8_t> rgba) {
    // A 2 × 2 picture must bring exactly 16 bytes.
    if (rgba.size() != size_t(width) * height * 4) return nullptr;
    auto* texture = new Texture();
    texture->name_ = name;
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(rgba);
    texture->autorelease();
    return texture;
}

float contentScale() {
    float csf = Director::instance().contentScaleFactor();
    return csf > 0 ? csf : 1.f;
}

Size Texture::contentSize() const {
    // At a scale factor of 2, 200 texels span 100 node units.
    float csf = contentScale();
    return {width_ / csf, height_ / csf};
}

void Texture::setAntiAliased(bool on) {
    TexParams p = params_;
    p.minFilter = p.magFilter = on ? TexFilter::Linear : TexFilter::Nearest;
    setParams(p);
}

void Texture::replacePixels(uint32_t width, uint32_t height, std::vector<uint8_t> rgba) {
    if (rgba.size() != size_t(width) * height * 4) return;
    // A decode still under way is given up, not waited for: these pixels take its place.
    pending_ = {};
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++generation_;
}

}  // namespace engine
