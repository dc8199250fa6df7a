/*
 * Builds lists of sprite frames and plays them on a sprite over an action's progress. A run begins
 * in startWithTarget, which notes what the sprite shows if a restore was asked for; update then
 * turns progress into a frame index, and stop puts the noted picture back. Targets that are not
 * sprites are left alone.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delay) {
    return createWith<Animation>(frames, delay);
}

Animation* Animation::createWithFrameNames(const std::vector<std::string>& names, float delay) {
    Animation* animation = create({}, delay);
    for (const auto& name : names) animation->addFrameWithName(name);
    return animation;
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delay) {
    // A negative or NaN delay fails the comparison and becomes 0.
    delay_ = delay > 0 ? delay : 0;
    for (SpriteFrame* frame : frames) addFrame(frame);
    return true;
}

void Animation::addFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

void Animation::addFrameWithName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().frame(name);
    if (!frame) {
        log("animation: no frame \"%s\"", name.c_str());
        return;
    }
    addFrame(frame);
}

PlayAnimation* PlayAnimation::create(Animation* animation, bool restoreOriginalFrame) {
    return createWith<PlayAnimation>(animation, restoreOriginalFrame);
}

bool PlayAnimation::init(Animation* animation, bool restoreOriginalFrame) {
    if (!animation) {
        log("animation: PlayAnimation without an animation");
        return false;
    }
    animation_ = animation;
    restore_ = restoreOriginalFrame;
    // The duration is read here, but update reads the frame count anew, so frames added later
    // share the old duration.
    return initWithDuration(animation->duration());
}

void PlayAnimation::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update of a run shows its frame.
    shown_ = -1;
    originalFrame_ = nullptr;
    originalTexture_ = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!restore_ || !sprite) return;
    SpriteFrame* frame = sprite->shownFrame();
    // A frame the sprite no longer matches is not kept; stop then falls back to the texture and
    // rectangle.
    if (frame && sprite->isShowingFrame(frame)) originalFrame_ = frame;
    originalTexture_ = sprite->texture();
    originalRect_ = sprite->textureRect();
}

void PlayAnimation::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target());
    size_t n = animation_->frameCount();
    if (!sprite || n == 0) return;
    float scaled = std::floor(t * float(n));
    // With 4 frames, t = 0.6 gives 2.4 and so index 2; t = 1 gives 4, which is held at 3.
    int index = scaled < 0 ? 0 : scaled >= float(n - 1) ? int(n - 1) : int(scaled);
    // The sprite is asked too, since other code may have changed its picture since the last step.
    if (index == shown_ && sprite->isShowingFrame(animation_->frames()[size_t(index)].get())) return;
    shown_ = index;
    sprite->showFrame(animation_->frames()[size_t(index)].get());
}

void PlayAnimation::stop() {
    auto* sprite = dynamic_cast<Sprite*>(target());
    if (restore_ && sprite) {
        if (originalFrame_) {
            sprite->showFrame(originalFrame_.get());
        } else if (originalTexture_) {
            sprite->setTexture(originalTexture_.get());
            sprite->setTextureRect(originalRect_);
        }
    }
    originalFrame_ = nullptr;
    originalTexture_ = nullptr;
    ActionInterval::stop();
}

}  // namespace engine
