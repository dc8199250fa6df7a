#pragma once
// Layers: window-sized, layer-like nodes that can take touches and the back key.
#include <vector>

#include "engine/KeypadDispatcher.h"
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace engine {

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate,
              public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    bool ignoresAnchorForPosition() const override { return true; }

    // Registers at onEnter (at once when running), unregisters at onExit.
    // Both may be called in a constructor.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    // Default: a standard (multi-touch) delegate at priority 0.
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void touchesBegan(const std::vector<Touch*>& touches) override;
    void touchesMoved(const std::vector<Touch*>& touches) override;
    void touchesEnded(const std::vector<Touch*>& touches) override;
    void touchesCancelled(const std::vector<Touch*>& touches) override;
    void keyBackClicked() override;

private:
    void unregisterTouches();

    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

// A flat rectangle of one colour; opacity is the colour's alpha. Takes no touches.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(const Color4B& color);  // window size
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool init(const Color4B& color);
    virtual bool init(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize({width, contentSize().height}); }
    void changeHeight(float height) { setContentSize({contentSize().width, height}); }

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

protected:
    // The four vertex colours in corner order (bottom-left, bottom-right, top-right, top-left).
    virtual void vertexColors(Color4B out[4]) const;
};

// A vertical gradient: start colour along the top edge, end colour along the bottom.
// Each end's alpha is its vertex alpha, scaled by the layer's opacity.
class GradientLayer : public ColorLayer {
public:
    static GradientLayer* create(const Color4B& start, const Color4B& end);
    using ColorLayer::init;
    bool init(const Color4B& start, const Color4B& end);

    Color3B startColor() const { return {start_.r, start_.g, start_.b}; }
    Color3B endColor() const { return {end_.r, end_.g, end_.b}; }
    uint8_t startOpacity() const { return start_.a; }
    uint8_t endOpacity() const { return end_.a; }
    void setStartColor(const Color3B& c) { start_ = {c.r, c.g, c.b, start_.a}; }
    void setEndColor(const Color3B& c) { end_ = {c.r, c.g, c.b, end_.a}; }
    void setStartOpacity(uint8_t a) { start_.a = a; }
    void setEndOpacity(uint8_t a) { end_.a = a; }

protected:
    void vertexColors(Color4B out[4]) const override;

private:
    Color4B start_;
    Color4B end_;
};

}  // namespace engine
