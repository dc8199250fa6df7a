/*
 * Changes a node's position, scale, rotation, opacity and visibility over time, chains, groups and
 * repeats such actions, and calls functions along the way. The gradual actions capture the node's
 * state at their start and write values derived from it in update(). Composites override
 * advance(): Sequence and the repeats pass a child's surplus time on to the next child or round,
 * while Spawn gives its children the same dt. After a child's advance() or stop() they compare
 * runId(), because a callback may have stopped or restarted the composite. Call actions hold a
 * reference to their object while pending, and RoundKeeper holds these objects across the rounds
 * of a repeat.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Array.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

// ---- movement and shape ----

MoveTo* MoveTo::create(float duration, const Vec2& to) { return createWith<MoveTo>(duration, to); }

bool MoveTo::init(float duration, const Vec2& to) {
    end_ = to;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->position();
}

void MoveTo::update(float t) {
    if (!target()) return;
    // The end point is assigned as given, because start_ + (end_ - start_) can round to a value
    // slightly off it.
    target()->setPosition(t >= 1 ? end_ : start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createWith<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->position();
}

void MoveBy::update(float t) {
    // Computed from the captured start, not added to the current position: changes others make
    // during the run are overwritten, and of two such moves on one node the last to update wins.
    if (target()) target()->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createWith<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createWith<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    if (!target()) return;
    if (t >= 1) {
        target()->setScaleX(endX_);
        target()->setScaleY(endY_);
        return;
    }
    target()->setScaleX(startX_ + (endX_ - startX_) * t);
    target()->setScaleY(startY_ + (endY_ - startY_) * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createWith<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    degrees_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->rotation();
}

void RotateBy::update(float t) {
    if (target()) target()->setRotation(start_ + degrees_ * t);
}

// ---- opacity and visibility ----

FadeTo* FadeTo::create(float duration, uint8_t to) { return createWith<FadeTo>(duration, to); }

bool FadeTo::init(float duration, uint8_t to) {
    end_ = to;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->opacity();
}

void FadeTo::update(float t) {
    if (!target()) return;
    // Fading from 255 to 0 gives 127.5 at t = 0.5, which is stored as 128; a plain cast would cut
    // it to 127. The clamp keeps a t outside 0..1 from wrapping around in the 8-bit opacity.
    const double value = start_ + (static_cast<double>(end_) - start_) * t;
    target()->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))));
}

FadeIn* FadeIn::create(float duration) { return createWith<FadeIn>(duration); }

FadeOut* FadeOut::create(float duration) { return createWith<FadeOut>(duration); }

Blink* Blink::create(float duration, int times) { return createWith<Blink>(duration, times); }

bool Blink::init(float duration, int times) {
    times_ = times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // active_ means the node's original visibility is still to be restored. The final update() or
    // stop(), whichever comes first, does so and clears the flag, so a later stop() leaves
    // visibility set since then alone.
    active_ = target != nullptr;
    if (target) startVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!active_ || !target()) return;
    if (t >= 1) {
        target()->setVisible(startVisible_);
        active_ = false;
        return;
    }
    // Without blinks the node stays as it is, and the division below never sees zero.
    if (times_ <= 0) return;
    const double slice = 1.0 / times_;
    // Each blink is hidden first, then shown. With times_ = 2 a slice is 0.5: hidden up to t =
    // 0.25, visible until just before 0.5, then hidden again.
    target()->setVisible(std::fmod(static_cast<double>(t), slice) > slice / 2);
}

void Blink::stop() {
    // Has to run before ActionInterval::stop(), which clears the target.
    if (active_ && target()) target()->setVisible(startVisible_);
    active_ = false;
    ActionInterval::stop();
}

Flip* Flip::create(bool flipped) { return createWith<Flip>(flipped); }

bool Flip::init(bool flipped) {
    flipped_ = flipped;
    return true;
}

void Flip::update(float) {
    if (target()) target()->setFlipX(flipped_);
}

Delay* Delay::create(float duration) { return createWith<Delay>(duration); }

// ---- composites ----

ActionGroup::~ActionGroup() {
    for (FiniteTimeAction* child : children_) child->release();
}

// Takes one reference per entry, released in the destructor. Nulls are left out here, so the loops
// over children_ need no check.
void ActionGroup::adopt(const std::vector<FiniteTimeAction*>& actions, const char* kind) {
    children_.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("%s: skipping a null action", kind);
            continue;
        }
        action->retain();
        children_.push_back(action);
    }
}

void ActionGroup::prepare() {
    for (FiniteTimeAction* child : children_) child->prepare();
}

void ActionGroup::collectCallObjects(std::vector<Ref*>& out) const {
    for (const FiniteTimeAction* child : children_) child->collectCallObjects(out);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createWith<Sequence>(actions);
}

// A null array gives an empty sequence, which finishes at its first step and passes on all of dt.
Sequence* Sequence::create(const Array* actions) {
    std::vector<FiniteTimeAction*> list;
    if (actions) {
        for (Ref* element : *actions) {
            auto* action = dynamic_cast<FiniteTimeAction*>(element);
            if (action) {
                list.push_back(action);
            } else {
                log("Sequence: skipping an array element that is not a timed action");
            }
        }
    }
    return create(list);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    adopt(actions, "Sequence");
    duration_ = 0;
    // Summed from the double lengths, since duration() would round each child to float first.
    for (FiniteTimeAction* child : children_) duration_ += child->exactDuration();
    return true;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    index_ = 0;
    // Lets calls further down the sequence take hold of their objects now, so these are still
    // alive when their turn comes.
    prepare();
    if (!children_.empty()) children_[0]->startWithTarget(target);
}

// The run ends when the last child is done, not when elapsed_ reaches a limit. With children of
// 0.1 and 0.2 s and dt = 0.15, the first returns 0.05 and the second is started and advanced by
// that within the same step.
double Sequence::advance(double dt) {
    if (done_) return dt;
    const unsigned run = runId();
    elapsed_ += dt;
    double left = dt;
    while (index_ < children_.size()) {
        FiniteTimeAction* child = children_[index_];
        left = child->advance(left);
        if (runId() != run || !child->isDone()) return 0;
        child->stop();
        // A child's stop() can release the last reference to an object, whose destructor may stop
        // or restart this sequence; index_ would then belong to another run.
        if (runId() != run) return 0;
        if (++index_ < children_.size()) children_[index_]->startWithTarget(target());
    }
    done_ = true;
    return left;
}

void Sequence::stop() {
    // The children not reached yet are stopped too, so pending calls let go.
    if (!done_) {
        // Children before index_ were already stopped by advance() as they finished.
        for (size_t i = index_; i < children_.size(); ++i) children_[i]->stop();
    }
    ActionInterval::stop();
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createWith<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    adopt(actions, "Spawn");
    duration_ = 0;
    for (FiniteTimeAction* child : children_) duration_ = std::max(duration_, child->exactDuration());
    return true;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (FiniteTimeAction* child : children_) child->startWithTarget(target);
}

double Spawn::advance(double dt) {
    if (done_) return dt;
    const unsigned run = runId();
    elapsed_ += dt;
    bool all = true;
    for (FiniteTimeAction* child : children_) {
        // A finished child is not stepped again, so it holds its end values.
        if (child->isDone()) continue;
        // The child's surplus is ignored, since the group may still be waiting for a longer child;
        // the group works out its own below.
        child->advance(dt);
        if (runId() != run) return 0;
        if (!child->isDone()) {
            all = false;
            continue;
        }
        child->stop();
        if (runId() != run) return 0;
    }
    if (!all) return 0;
    done_ = true;
    // Measured against the longest child: with children of 0.2 and 0.5 s and elapsed_ at 0.52,
    // 0.02 is left over.
    return elapsed_ - duration_;
}

void Spawn::stop() {
    if (!done_) {
        for (FiniteTimeAction* child : children_) {
            if (!child->isDone()) child->stop();
        }
    }
    ActionInterval::stop();
}

// A call gives up its hold when it fires and takes a new one at its next start; the references
// taken here keep the object alive in between. An object used by several calls is listed, retained
// and released once for each.
void RoundKeeper::keep(const FiniteTimeAction* inner) {
    // Take the new holds before letting go of the old ones, which may be the same objects.
    std::vector<Ref*> objects;
    inner->collectCallObjects(objects);
    for (Ref* object : objects) object->retain();
    objects_.swap(objects);
    for (Ref* object : objects) object->release();
}

void RoundKeeper::drop() {
    // Releasing may run destructors that start or stop actions; work on a detached list.
    std::vector<Ref*> objects;
    objects.swap(objects_);
    for (Ref* object : objects) object->release();
}

RepeatingAction::~RepeatingAction() {
    if (inner_) inner_->release();
}

bool RepeatingAction::adopt(FiniteTimeAction* action, const char* kind) {
    if (!action) {
        log("%s: no action to repeat", kind);
        return false;
    }
    action->retain();
    inner_ = action;
    return true;
}

void RepeatingAction::stop() {
    // The inner action stops while the keeper still holds its objects, so they outlive that stop.
    // After a finished run the inner action has already been stopped.
    if (!done_ && inner_) inner_->stop();
    keeper_.drop();
    ActionInterval::stop();
}

void RepeatingAction::prepare() {
    if (inner_) inner_->prepare();
}

void RepeatingAction::collectCallObjects(std::vector<Ref*>& out) const {
    if (inner_) inner_->collectCallObjects(out);
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createWith<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!adopt(action, "Repeat")) return false;
    times_ = times;
    // Zero rounds are a case of their own because 0 times the infinite length of a RepeatForever
    // would be NaN.
    duration_ = times == 0 ? 0.0 : times * action->exactDuration();
    return true;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rounds_ = 0;
    // A single round needs no keeper, as each call's own hold lasts until it fires.
    if (times_ > 1) keeper_.keep(inner_);
    if (times_ > 0) inner_->startWithTarget(target);
}

// With a 0.1 s action, three rounds and dt = 0.25, two rounds end in this step and the third
// starts with the remaining 0.05. With times_ = 0 the first step finishes the action and returns
// all of dt.
double Repeat::advance(double dt) {
    if (done_) return dt;
    const unsigned run = runId();
    elapsed_ += dt;
    double left = dt;
    while (rounds_ < times_) {
        left = inner_->advance(left);
        if (runId() != run || !inner_->isDone()) return 0;
        inner_->stop();
        if (runId() != run) return 0;
        // Each round starts afresh, capturing its start values where the last one ended.
        if (++rounds_ < times_) inner_->startWithTarget(target());
    }
    done_ = true;
    // done_ is set first, so a stop() set off by these releases does not stop the inner action a
    // second time.
    keeper_.drop();
    return left;
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createWith<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!adopt(action, "RepeatForever")) return false;
    // Enclosing sequences and groups become endless too. advance() never sets done_, so only
    // stop() ends a run.
    duration_ = std::numeric_limits<double>::infinity();
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    keeper_.keep(inner_);
    inner_->startWithTarget(target);
}

double RepeatForever::advance(double dt) {
    const unsigned run = runId();
    elapsed_ += dt;
    double left = dt;
    for (;;) {
        const double surplus = inner_->advance(left);
        if (runId() != run || !inner_->isDone()) return 0;
        inner_->stop();
        if (runId() != run) return 0;
        inner_->startWithTarget(target());
        // A round that takes no time would repeat without end: one per step.
        if (inner_->exactDuration() < kTolerance || !(surplus < left)) return 0;
        // Rounds that fit into the step are played in full: with a 0.3 s action and dt = 0.7, left
        // goes from 0.7 to 0.4 to 0.1, and the third round receives the last 0.1.
        left = surplus;
    }
}

// ---- calls ----

CallAction::~CallAction() { letGo(); }

bool CallAction::initWithObject(Ref* object) {
    object_ = object;
    hold();
    return true;
}

// prepare() and startWithTarget() may both come here in one run; held_ limits them to one
// reference, which a single release balances.
void CallAction::hold() {
    if (object_ && !held_) {
        object_->retain();
        held_ = true;
    }
}

void CallAction::letGo() {
    if (!held_) return;
    // Cleared before the release, whose destructors may lead back here and would otherwise release
    // twice.
    held_ = false;
    object_->release();
}

void CallAction::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    hold();
}

void CallAction::prepare() { hold(); }

void CallAction::collectCallObjects(std::vector<Ref*>& out) const {
    if (object_) out.push_back(object_);
}

void CallAction::update(float) {
    // The pending hold becomes the hold for the call itself, which may remove the node,
    // stop this action or drop every other reference to the object.
    Ref* keep = object_;
    if (keep && !held_) keep->retain();
    // Cleared before invoke(), so a stop() from the callback cannot release the reference this
    // call relies on, while a restart from the callback takes a fresh one.
    held_ = false;
    invoke();
    if (keep) keep->release();
}

// object_ keeps its address after the hold is gone, so starting again requires that something else
// has kept the object alive.
void CallAction::stop() {
    letGo();
    ActionInstant::stop();
}

Call* Call::create(std::function<void()> fn) {
    return createWith<Call>(static_cast<Ref*>(nullptr), std::move(fn));
}

Call* Call::create(Ref* object, std::function<void()> fn) {
    return createWith<Call>(object, std::move(fn));
}

bool Call::init(Ref* object, std::function<void()> fn) {
    fn_ = std::move(fn);
    return initWithObject(object);
}

void Call::invoke() {
    // An empty function is allowed and does nothing.
    if (fn_) fn_();
}

CallWithNode* CallWithNode::create(Fn fn) {
    return createWith<CallWithNode>(static_cast<Ref*>(nullptr), std::move(fn));
}

CallWithNode* CallWithNode::create(Ref* object, Fn fn) {
    return createWith<CallWithNode>(object, std::move(fn));
}

bool CallWithNode::init(Ref* object, Fn fn) {
    fn_ = std::move(fn);
    return initWithObject(object);
}

void CallWithNode::invoke() {
    if (fn_) fn_(target());
}

CallWithNodeAndData* CallWithNodeAndData::create(Fn fn, void* data) {
    return createWith<CallWithNodeAndData>(static_cast<Ref*>(nullptr), std::move(fn), data);
}

CallWithNodeAndData* CallWithNodeAndData::create(Ref* object, Fn fn, void* data) {
    return createWith<CallWithNodeAndData>(object, std::move(fn), data);
}

bool CallWithNodeAndData::init(Ref* object, Fn fn, void* data) {
    fn_ = std::move(fn);
    // Kept as a bare pointer that is neither copied nor freed here, so what it points to must stay
    // valid for as long as the action can fire.
    data_ = data;
    return initWithObject(object);
}

void CallWithNodeAndData::invoke() {
    if (fn_) fn_(target(), data_);
}

RemoveSelf* RemoveSelf::create() { return createWith<RemoveSelf>(); }

void RemoveSelf::update(float) {
    // The manager holds the node and the outermost action while stepping, so both survive a
    // removal made from here until the step returns.
    if (target()) target()->removeFromParentAndCleanup(true);
}

}  // namespace engine
