#pragma once
// Frames shown in turn, `delay` seconds each; and the action that plays them on a sprite.
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    // Autoreleased. Null frames are left out.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delay);
    // Frames by name from the frame cache; missing names are logged and left out.
    static Animation* createWithFrameNames(const std::vector<std::string>& names, float delay);
    bool init(const std::vector<SpriteFrame*>& frames, float delay);

    void addFrame(SpriteFrame* frame);
    void addFrameWithName(const std::string& name);
    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }
    size_t frameCount() const { return frames_.size(); }
    float delay() const { return delay_; }
    void setDelay(float delay) { delay_ = delay; }
    float duration() const { return delay_ * float(frames_.size()); }

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
};

// Shows frame ⌊t·n⌋ (at most n − 1) at progress t. Lasts the animation's duration unless
// set otherwise (the frames then spread evenly). Puts back the sprite's original frame at
// the end only when asked.
class PlayAnimation : public ActionInterval {
public:
    static PlayAnimation* create(Animation* animation, bool restoreOriginalFrame = false);
    bool init(Animation* animation, bool restoreOriginalFrame);

    Animation* animation() const { return animation_.get(); }
    bool restoresOriginalFrame() const { return restore_; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    RefPtr<Animation> animation_;
    bool restore_ = false;
    int shown_ = -1;
    // What the sprite showed at the start, for the restore.
    RefPtr<SpriteFrame> originalFrame_;
    RefPtr<Texture> originalTexture_;
    Rect originalRect_;
};

}  // namespace engine
