/*
 * Builds sprites from a picture file, a texture or a frame, and turns each into one textured quad
 * when drawn. The file and frame-name initialisers look their object up and hand it to the texture
 * or frame initialisers, which end in setTextureRect, the one place that keeps the rectangle and
 * the content size equal. The rectangle stays in node units until draw scales it to texels. A
 * remembered frame counts as shown only while the texture and rectangle still match it.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/RefUtil.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TexturedQuadBuilder.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return createWith<Sprite>(); }

namespace {

// The picture from the texture cache, or null with a log line.
Texture* pictureFor(const std::string& file) {
    Texture* texture = TextureCache::instance().add(file);
    if (!texture) log("sprite: no picture \"%s\"", file.c_str());
    return texture;
}

}  // namespace

Sprite* Sprite::create(const std::string& file) {
    return createVia<Sprite>([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createVia<Sprite>([&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createVia<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    return createVia<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithFrameName(const std::string& frameName) {
    return createVia<Sprite>([&](Sprite* s) { return s->initWithFrameName(frameName); });
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
    return createVia<Sprite>([&](Sprite* s) { return s->initWithFrame(frame); });
}

Sprite* Sprite::createOrEmpty(const std::string& file) {
    if (Sprite* sprite = create(file)) return sprite;
    log("sprite: \"%s\" shown as an empty sprite", file.c_str());
    return create();
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = pictureFor(file);
    // The null test comes first, so a missing picture is logged by pictureFor alone and not a
    // second time by initWithTexture.
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture* texture = pictureFor(file);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) {
        log("sprite: no texture");
        return false;
    }
    Size size = texture->contentSize();
    return initWithTexture(texture, {0, 0, size.width, size.height});
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (!texture) {
        log("sprite: no texture");
        return false;
    }
    if (!init()) return false;
    texture_ = texture;
    frame_ = nullptr;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().frame(frameName);
    if (!frame) {
        log("sprite: no frame \"%s\"", frameName.c_str());
        return false;
    }
    return initWithFrame(frame);
}

bool Sprite::initWithFrame(SpriteFrame* frame) {
    if (!frame) {
        log("sprite: no frame");
        return false;
    }
    if (!init()) return false;
    showFrame(frame);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // A plain texture belongs to no frame, so shownFrame must not go on returning the old one.
    frame_ = nullptr;
    Size size = texture ? texture->contentSize() : Size();
    setTextureRect({0, 0, size.width, size.height});
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::showFrame(SpriteFrame* frame) {
    if (!frame) return;
    // setTextureRect is virtual, so an override could let go of the frame's last other owner
    // before frame_ takes its own reference below.
    RefPtr<SpriteFrame> keep(frame);
    // Assigned directly because setTexture would first reset the rectangle to the whole picture.
    texture_ = frame->texture();
    setTextureRect(frame->rect());
    frame_ = frame;
}

// Compares texture and rectangle, not the frame pointer, so two frames cutting out the same region
// both count as shown.
bool Sprite::isShowingFrame(const SpriteFrame* frame) const {
    if (!frame || !texture_) return false;
    return frame->texture() == texture_.get() && frame->rect() == rect_;
}

std::string Sprite::textureName() const { return texture_ ? texture_->name() : std::string(); }

std::string Sprite::frameName() const {
    // setTextureRect leaves frame_ in place, so the name is given only if the rectangle has not
    // moved off that frame since.
    return frame_ && isShowingFrame(frame_.get()) ? frame_->name() : std::string();
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    float csf = contentScale();
    // At a content scale of 2, a 50 × 20 rectangle at (10, 5) becomes 100 × 40 texels at (20, 10).
    // The quad's own corners stay in node units.
    Rect texels(rect_.origin.x * csf, rect_.origin.y * csf, rect_.size.width * csf,
                rect_.size.height * csf);
    Color3B c = color();
    buildTexturedQuad(quad_, toWorld, {0, 0, rect_.size.width, rect_.size.height}, texture_.get(),
                      texels, flipX_, flipY_, tintColor(c, opacity()));
    // quad_ is kept between draws, so the flag is written each time and switching it off takes
    // effect.
    quad_.additive = additive_;
    renderer.drawTexturedQuad(quad_);
}

}  // namespace engine
