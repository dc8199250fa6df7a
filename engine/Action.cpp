/*
 * Keeps the clock of one run: starting and stopping change the run number, step() feeds advance(),
 * and advance() turns elapsed time into progress for update() and returns the surplus past the
 * end.
 */
#include "engine/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    ++runId_;
}

void Action::step(float) {}

bool Action::isDone() const { return true; }

void Action::stop() {
    target_ = nullptr;
    ++runId_;
}

void Action::update(float) {}

void FiniteTimeAction::setDuration(float seconds) { duration_ = seconds > 0 ? seconds : 0.0; }

void FiniteTimeAction::step(float dt) { advance(dt); }

bool ActionInterval::initWithDuration(float seconds) {
    setDuration(seconds);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

double ActionInterval::advance(double dt) {
    if (done_) return dt;
    const unsigned run = runId();
    elapsed_ += dt;
    const bool reached = elapsed_ >= duration_ - kTolerance;
    double t = 1;
    // A preceding action may hand on a surplus just below zero, so elapsed_ can start slightly
    // negative; the clamp keeps t in 0..1.
    if (!reached) t = std::clamp(elapsed_ / duration_, 0.0, 1.0);
    update(static_cast<float>(t));
    // update() may have restarted this action; setting done_ now would end the new run.
    if (runId() != run) return 0;
    done_ = reached;
    return reached ? elapsed_ - duration_ : 0;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

double ActionInstant::advance(double dt) {
    if (done_) return dt;
    done_ = true;
    update(1);
    return dt;
}

}  // namespace engine
