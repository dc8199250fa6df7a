/*
 * Connects a scene node to touch and back-key input, and draws flat or gradient rectangles on top
 * of that. The enable flags record what a layer wants: onEnter and onExit apply them, and the
 * setters act at once only on a running layer. ColorLayer's draw transforms the four corners and
 * takes their colours from the virtual vertexColors, which GradientLayer overrides.
 */
#include "engine/Layer.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

// ---- Layer ----

Layer* Layer::create() { return createWith<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    // A layer's position ignores the anchor, so this only makes its centre the pivot for rotation
    // and scaling.
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().windowSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // onEnter reads the flag when the layer starts running, so there is nothing to register or
    // remove yet.
    if (!isRunning()) return;
    if (enabled) registerWithTouchDispatcher();
    else unregisterTouches();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) Director::instance().keypadDispatcher().addDelegate(this);
    else Director::instance().keypadDispatcher().removeDelegate(this);
}

void Layer::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addStandardDelegate(this, 0);
}

// An override of registerWithTouchDispatcher may pick either kind of delegate, as Menu picks the
// targeted one, so both are removed. The casts say which base is meant, since a Layer is both.
void Layer::unregisterTouches() {
    TouchDispatcher& touches = Director::instance().touchDispatcher();
    touches.removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    touches.removeDelegate(static_cast<StandardTouchDelegate*>(this));
}

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    // Registering ahead of Node::onEnter places this layer before the children that enter with it
    // in back-key order.
    if (keypadEnabled_) Director::instance().keypadDispatcher().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) unregisterTouches();
    if (keypadEnabled_) Director::instance().keypadDispatcher().removeDelegate(this);
    Node::onExit();
}

bool Layer::touchBegan(Touch*) { return false; }
void Layer::touchMoved(Touch*) {}
void Layer::touchEnded(Touch*) {}
void Layer::touchCancelled(Touch*) {}
void Layer::touchesBegan(const std::vector<Touch*>&) {}
void Layer::touchesMoved(const std::vector<Touch*>&) {}
void Layer::touchesEnded(const std::vector<Touch*>&) {}
void Layer::touchesCancelled(const std::vector<Touch*>&) {}
void Layer::keyBackClicked() {}

// ---- ColorLayer ----

ColorLayer* ColorLayer::create(const Color4B& color) { return createWith<ColorLayer>(color); }

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    return createWith<ColorLayer>(color, width, height);
}

bool ColorLayer::init() { return init(Color4B(0, 0, 0, 0)); }

bool ColorLayer::init(const Color4B& color) {
    Size window = Director::instance().windowSize();
    return init(color, window.width, window.height);
}

bool ColorLayer::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Replaces the window size that Layer::init has just set.
    setContentSize({width, height});
    return true;
}

void ColorLayer::vertexColors(Color4B out[4]) const {
    Color3B c = color();
    for (int i = 0; i < 4; ++i) out[i] = {c.r, c.g, c.b, opacity()};
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& toWorld) {
    const Size& size = contentSize();
    Vec2 corners[4] = {toWorld.apply({0, 0}), toWorld.apply({size.width, 0}),
                       toWorld.apply({size.width, size.height}), toWorld.apply({0, size.height})};
    // Filled in the same order as the corners above; a different order would put colours on the
    // wrong corners.
    Color4B colors[4];
    vertexColors(colors);
    renderer.drawColorQuad(corners, colors);
}

// ---- GradientLayer ----

GradientLayer* GradientLayer::create(const Color4B& start, const Color4B& end) {
    return createWith<GradientLayer>(start, end);
}

bool GradientLayer::init(const Color4B& start, const Color4B& end) {
    start_ = start;
    end_ = end;
    // The layer's own colour stays white and its opacity full: both only scale the ends.
    return ColorLayer::init(Color4B(255, 255, 255, 255));
}

// Integer scaling rounds down: a channel of 200 under a tint of 128 gives 200 * 128 / 255 = 100,
// while a tint of 255 leaves it unchanged. The products are computed as int, so they don't wrap at
// 255 before the division.
void GradientLayer::vertexColors(Color4B out[4]) const {
    Color3B tint = color();
    auto shade = [&](const Color4B& c) {
        return Color4B(static_cast<uint8_t>(c.r * tint.r / 255), static_cast<uint8_t>(c.g * tint.g / 255),
                       static_cast<uint8_t>(c.b * tint.b / 255),
                       static_cast<uint8_t>(c.a * opacity() / 255));
    };
    out[0] = out[1] = shade(end_);    // bottom edge
    out[2] = out[3] = shade(start_);  // top edge
}

}  // namespace engine
