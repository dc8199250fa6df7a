#pragma once
// Every kind of action nodes run. create(...) returns an autoreleased action or null.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

class Array;

// ---- movement and shape ----

// From the position at start to `to`.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& to);
    bool init(float duration, const Vec2& to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, end_;
};

// start + delta·t, start being the position when this run (or repeat round) began.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, delta_;
};

// From the current scales to the given ones.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// start + degrees·t, clockwise.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0, degrees_ = 0;
};

// ---- opacity and visibility ----

// From the opacity at start to `to`: round(start + (to − start)·t).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t to);
    bool init(float duration, uint8_t to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t start_ = 255, end_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
};

// `times` blinks: visible exactly when fmod(t, 1/times) > 1/(2·times). The visibility
// the node had at start comes back at the end and on stop().
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    bool init(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    int times_ = 1;
    bool startVisible_ = true;
    bool active_ = false;  // between start and the end or stop
};

// Horizontal mirror on or off (pictures only; plain nodes ignore it).
class Flip : public ActionInstant {
public:
    static Flip* create(bool flipped);
    bool init(bool flipped);
    void update(float t) override;

private:
    bool flipped_ = false;
};

// Waits.
class Delay : public ActionInterval {
public:
    static Delay* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
};

// ---- composites ----

// Holds the children of a sequence or spawn (one reference each).
class ActionGroup : public ActionInterval {
public:
    ~ActionGroup() override;
    void prepare() override;
    void collectCallObjects(std::vector<Ref*>& out) const override;

protected:
    // Null children are logged and left out.
    void adopt(const std::vector<FiniteTimeAction*>& actions, const char* kind);
    std::vector<FiniteTimeAction*> children_;
};

// Children in turn; a finished child hands its surplus time to the next in the same
// step. Each child captures its start values when reached. d = sum of the children.
class Sequence : public ActionGroup {
public:
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More*... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Elements that are not finite-time actions are logged and left out.
    static Sequence* create(const Array* actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void stop() override;

private:
    size_t index_ = 0;
};

// Children together; d = the longest. Shorter children finish and hold.
class Spawn : public ActionGroup {
public:
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More*... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void stop() override;
};

// The call objects of a repeated subtree, kept for a whole run, so that a call firing in
// one round (and letting go of its object) cannot free what the next round calls.
class RoundKeeper {
public:
    RoundKeeper() = default;
    RoundKeeper(const RoundKeeper&) = delete;
    RoundKeeper& operator=(const RoundKeeper&) = delete;
    ~RoundKeeper() { drop(); }
    void keep(const FiniteTimeAction* inner);
    void drop();

private:
    std::vector<Ref*> objects_;
};

// Holds the inner action of a repeat (one reference).
class RepeatingAction : public ActionInterval {
public:
    ~RepeatingAction() override;
    void stop() override;
    void prepare() override;
    void collectCallObjects(std::vector<Ref*>& out) const override;

protected:
    // False, with a log line, without an action.
    bool adopt(FiniteTimeAction* action, const char* kind);
    FiniteTimeAction* inner_ = nullptr;
    RoundKeeper keeper_;
};

// `times` rounds of the inner action, d = times·d(inner). Each round starts the inner
// action afresh; surplus carries into the next round, as many rounds per step as the
// time covers (a zero-length inner action completes every round in one step).
class Repeat : public RepeatingAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    double advance(double dt) override;

    unsigned times() const { return times_; }
    unsigned roundsDone() const { return rounds_; }

private:
    unsigned times_ = 0;
    unsigned rounds_ = 0;
};

// Rounds without end; never done. At most one round per step when the inner action
// lasts (practically) no time, so a zero-length round cannot spin a step for ever.
class RepeatForever : public RepeatingAction {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    double advance(double dt) override;
};

// ---- calls ----

// Shared by the call actions: the object whose method is called is retained while the
// call is pending (from creation, or from the start of a run that will reach it, until
// it fired or was stopped; in a repeat, until the repeat ends), and during the call.
class CallAction : public ActionInstant {
public:
    ~CallAction() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void prepare() override;
    void collectCallObjects(std::vector<Ref*>& out) const override;

protected:
    bool initWithObject(Ref* object);
    virtual void invoke() = 0;

private:
    void hold();
    void letGo();

    Ref* object_ = nullptr;
    bool held_ = false;
};

// Calls fn() once.
class Call : public CallAction {
public:
    static Call* create(std::function<void()> fn);
    // `object` stays alive while the call is pending (null: nothing to keep).
    static Call* create(Ref* object, std::function<void()> fn);
    template <typename T>
    static Call* create(T* object, void (T::*method)()) {
        return create(object, [object, method] { (object->*method)(); });
    }
    bool init(Ref* object, std::function<void()> fn);

protected:
    void invoke() override;

private:
    std::function<void()> fn_;
};

// Calls fn(the action's node) once.
class CallWithNode : public CallAction {
public:
    using Fn = std::function<void(Node*)>;
    static CallWithNode* create(Fn fn);
    static CallWithNode* create(Ref* object, Fn fn);
    template <typename T>
    static CallWithNode* create(T* object, void (T::*method)(Node*)) {
        return create(object, [object, method](Node* node) { (object->*method)(node); });
    }
    bool init(Ref* object, Fn fn);

protected:
    void invoke() override;

private:
    Fn fn_;
};

// Calls fn(the action's node, data) once.
class CallWithNodeAndData : public CallAction {
public:
    using Fn = std::function<void(Node*, void*)>;
    static CallWithNodeAndData* create(Fn fn, void* data);
    static CallWithNodeAndData* create(Ref* object, Fn fn, void* data);
    template <typename T>
    static CallWithNodeAndData* create(T* object, void (T::*method)(Node*, void*), void* data) {
        return create(object, [object, method](Node* node, void* d) { (object->*method)(node, d); },
                      data);
    }
    bool init(Ref* object, Fn fn, void* data);

protected:
    void invoke() override;

private:
    Fn fn_;
    void* data_ = nullptr;
};

// Removes its node from the parent, with cleanup.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;
};

}  // namespace engine
