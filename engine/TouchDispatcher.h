#pragma once
// Delivers touch events: targeted delegates before standard ones, lower priority first,
// equal priority in registration order. Delegates are retained while registered.
#include <map>
#include <vector>

#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

// Single-touch delegate: claims a touch at began; later phases go only to the claimer.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) = 0;
    virtual void touchEnded(Touch* touch) = 0;
    virtual void touchCancelled(Touch* touch) = 0;
};

// Multi-touch delegate: each phase gets the touches no swallowing claimer took.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const std::vector<Touch*>& touches) = 0;
    virtual void touchesMoved(const std::vector<Touch*>& touches) = 0;
    virtual void touchesEnded(const std::vector<Touch*>& touches) = 0;
    virtual void touchesCancelled(const std::vector<Touch*>& touches) = 0;
};

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // The delegate must also be a Ref (it is retained). Adding one already there does nothing.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallows);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeDelegate(StandardTouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const TargetedTouchDelegate* delegate) const;
    bool hasDelegate(const StandardTouchDelegate* delegate) const;

    // One event. Began, Ended, Cancelled list the changing touches; a Moved event carries
    // every touch that is down (the listed ones with their new locations).
    void dispatch(TouchPhase phase, const std::vector<TouchPoint>& points);

    // Off: events are dropped and the touches that are down get cancelled (after a
    // dispatch in progress).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Cancels every touch that is down.
    void cancelAllTouches();
    size_t touchesDown() const { return down_.size(); }

private:
    struct Handler;
    // A queued change: an add when handler is set, else a removal of `ref`.
    struct Change {
        Handler* handler;
        const Ref* ref;
    };
    void addHandler(TargetedTouchDelegate* targeted, StandardTouchDelegate* standard, Ref* ref,
                    int priority, bool swallows);
    void removeHandler(const Ref* ref);
    bool hasRef(const Ref* ref) const;
    void apply(const Change& change);
    void applyPending();
    void deliver(TouchPhase phase, std::vector<Touch*> touches);

    std::vector<Handler*> targeted_;
    std::vector<Handler*> standard_;
    std::vector<Change> pending_;
    std::map<int, Touch*> down_;  // retained, by ascending id
    int dispatching_ = 0;
    bool enabled_ = true;
    bool cancelPending_ = false;
};

}  // namespace engine
