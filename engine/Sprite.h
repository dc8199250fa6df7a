#pragma once
// A node showing a rectangle of a texture. The rectangle is in node units with its origin
// at the picture's top-left; it may run past the texture (tiling under a repeat wrap).
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite: no texture, size 0 × 0, draws nothing.
    static Sprite* create();
    // Null (and a log line) when the picture or frame is missing.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithFrameName(const std::string& frameName);
    static Sprite* createWithFrame(SpriteFrame* frame);
    // For screens that would rather show nothing than fail: a missing picture gives a logged,
    // empty 0 × 0 sprite instead of null.
    static Sprite* createOrEmpty(const std::string& file);

    Sprite();
    bool init() override;
    // False (logged) when the picture cannot be loaded, so subclasses' create() gives null.
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture* texture);
    virtual bool initWithTexture(Texture* texture, const Rect& rect);
    virtual bool initWithFrameName(const std::string& frameName);
    virtual bool initWithFrame(SpriteFrame* frame);

    Texture* texture() const { return texture_.get(); }
    // Also resets the rectangle to the whole new texture.
    virtual void setTexture(Texture* texture);
    // Node units, origin at the picture's top-left; sets the content size.
    const Rect& textureRect() const { return rect_; }
    virtual void setTextureRect(const Rect& rect);

    void showFrame(SpriteFrame* frame);
    bool isShowingFrame(const SpriteFrame* frame) const;
    SpriteFrame* shownFrame() const { return frame_.get(); }

    // Mirror the own quad only: children, anchor and content size stay.
    void setFlipX(bool flip) override { flipX_ = flip; }
    void setFlipY(bool flip) override { flipY_ = flip; }
    bool isFlipX() const override { return flipX_; }
    bool isFlipY() const override { return flipY_; }

    void setBlendAdditive(bool additive) { additive_ = additive; }
    bool isBlendAdditive() const { return additive_; }

    // For tests and node queries: "" when none.
    std::string textureName() const;
    std::string frameName() const;

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    bool additive_ = false;
    TexturedQuad quad_;
};

}  // namespace engine
