#pragma once
// The action family's base classes: timing, carry-over of surplus time, restarts.
#include <cstddef>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class ActionManager;
class Node;

// Something a node runs over time. One run goes startWithTarget(), step() per action step
// until isDone(), then stop(). A stopped or finished action may be started again.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Binds the target and captures start values; resets the action to t = 0.
    virtual void startWithTarget(Node* target);
    // One action step of dt seconds.
    virtual void step(float dt);
    virtual bool isDone() const;
    // Ends the run where it stands; fires no callback.
    virtual void stop();
    // Applies progress t in 0..1.
    virtual void update(float t);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The node of the current run; null before the first start and after stop().
    Node* target() const { return target_; }

protected:
    Action() = default;
    // Changes on every start and stop. Composites compare it around a child's step, since
    // a callback inside the child may restart or stop the composite itself.
    unsigned runId() const { return runId_; }

private:
    friend class ActionManager;
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
    unsigned runId_ = 0;
    // The manager's bookkeeping: which manager runs this action, and in which slot.
    ActionManager* manager_ = nullptr;
    size_t managerSlot_ = 0;
};

// An action of known length.
class FiniteTimeAction : public Action {
public:
    // An action counts as finished once it is this close to its end, so that n frames
    // of 1/60 s reach n/60 s despite rounding.
    static constexpr double kTolerance = 1e-6;

    float duration() const { return static_cast<float>(duration_); }
    double exactDuration() const { return duration_; }
    // Negative lengths count as 0.
    void setDuration(float seconds);

    // Advances by dt seconds. When this call brings the action to its end it returns the
    // time left past the end (a hair below zero when the end was reached within the
    // tolerance), which the owner hands on to whatever follows. Otherwise returns 0.
    virtual double advance(double dt) = 0;
    void step(float dt) override;

    // Called when an enclosing run starts that will reach this action later, so that it
    // can take hold of what it needs while pending (see the call actions).
    virtual void prepare() {}
    // Appends the objects whose methods the call actions in this subtree call.
    virtual void collectCallObjects(std::vector<Ref*>& out) const { (void)out; }

protected:
    double duration_ = 0;
};

// Runs over a duration: progress t = min(1, elapsed / d), 1 when d is 0; linear.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds);

    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    double advance(double dt) override;

    double elapsed() const { return elapsed_; }

protected:
    // Overrides of advance() in composites use these directly.
    double elapsed_ = 0;
    bool done_ = false;
};

// Acts once, at its first step (in a sequence: in the step the preceding child ends).
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    // Acts through update(1); all of dt is left over.
    double advance(double dt) override;

protected:
    bool done_ = false;
};

}  // namespace engine
