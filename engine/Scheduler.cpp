/*
 * Keeps two lists, per-frame updates and interval timers, and walks them in that order once per
 * frame. Removal only marks an entry dead; compact() erases the dead ones once no update() is
 * running, so indices stay valid while callbacks add and remove work. Entries made between
 * beginFrame() and the end of update() are marked fresh and skipped until the next beginFrame()
 * clears the mark. Targets are raw pointers, so a node must be removed before it is destroyed.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

namespace {
// Timers fire when the accumulated time is within this of the interval, so that
// 1/60-second steps summing to an interval do not miss it by rounding.
constexpr float kTolerance = 1e-6f;
}  // namespace

struct Scheduler::Entry {
    Node* target = nullptr;
    std::function<void(float)> callback;  // empty for frame updates
    std::string key;
    float interval = 0;
    float elapsed = 0;
    bool dead = false;
    bool fresh = false;  // added during this frame: waits for the next one
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Node* target) {
    if (!target || isUpdateScheduled(target)) return;
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    // Without this mark the index loop in update() would reach the new entry in the same frame.
    entry->fresh = inFrame_;
    updates_.push_back(std::move(entry));
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& entry : updates_) {
        if (entry->target == target && !entry->dead) {
            entry->dead = true;
            dirty_ = true;
        }
    }
    if (!updating_) compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [&](const auto& e) { return e->target == target && !e->dead; });
}

void Scheduler::schedule(std::function<void(float)> callback, Node* target, float interval,
                         const std::string& key) {
    if (!callback) return;
    // The old timer goes first, so a repeat key starts again from zero elapsed time.
    unschedule(key, target);
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->callback = std::move(callback);
    entry->key = key;
    entry->interval = std::max(0.0f, interval);
    entry->fresh = inFrame_;
    timers_.push_back(std::move(entry));
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    for (auto& entry : timers_) {
        if (entry->target == target && entry->key == key && !entry->dead) {
            entry->dead = true;
            dirty_ = true;
        }
    }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& e) {
        return e->target == target && e->key == key && !e->dead;
    });
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    for (auto* list : {&updates_, &timers_}) {
        for (auto& entry : *list) {
            if (entry->target == target && !entry->dead) {
                entry->dead = true;
                dirty_ = true;
            }
        }
    }
    if (!updating_) compact();
}

// The pause goes too: paused_ compares addresses only, so a later node at the same address would
// start out paused.
void Scheduler::removeTarget(const Node* target) {
    unscheduleAllForTarget(target);
    paused_.erase(target);
}

void Scheduler::removeAll() {
    for (auto* list : {&updates_, &timers_})
        for (auto& entry : *list) entry->dead = true;
    dirty_ = true;
    paused_.clear();
    if (!updating_) compact();
}

void Scheduler::pauseTarget(const Node* target) {
    if (target) paused_.insert(target);
}

void Scheduler::resumeTarget(const Node* target) { paused_.erase(target); }

bool Scheduler::isTargetPaused(const Node* target) const {
    return target && paused_.count(target) != 0;
}

void Scheduler::beginFrame() {
    for (auto* list : {&updates_, &timers_})
        for (auto& entry : *list) entry->fresh = false;
    inFrame_ = true;
}

void Scheduler::update(float dt) {
    // A caller may skip beginFrame(); without this, entries added during the last frame would stay
    // fresh and never run.
    if (!inFrame_) beginFrame();
    ++updating_;

    // Index loops: callbacks may append. The shared_ptr copy keeps a running callback
    // alive even if it unschedules itself.
    for (size_t i = 0; i < updates_.size(); ++i) {
        std::shared_ptr<Entry> entry = updates_[i];
        if (entry->dead || entry->fresh || isTargetPaused(entry->target)) continue;
        // The update may drop the last outside reference to its target; this one keeps the node
        // alive until the call returns.
        RefPtr<Node> hold(entry->target);
        entry->target->update(dt);
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        std::shared_ptr<Entry> entry = timers_[i];
        if (entry->dead || entry->fresh || isTargetPaused(entry->target)) continue;
        entry->elapsed += dt;
        if (entry->elapsed + kTolerance < entry->interval) continue;
        // With interval 0.5 and steps of 0.3, the second step reaches 0.6, passes 0.6 to the
        // callback and leaves 0.1. The clamp covers a firing just inside the tolerance, where the
        // difference is slightly negative.
        float since = entry->elapsed;
        entry->elapsed = std::max(0.0f, entry->elapsed - entry->interval);
        RefPtr<Node> hold(entry->target);
        entry->callback(since);
    }
    // A counter rather than a flag, so a nested update() leaves erasing to the outermost one.
    --updating_;
    inFrame_ = false;
    if (!updating_) compact();
}

void Scheduler::compact() {
    if (!dirty_) return;
    for (auto* list : {&updates_, &timers_})
        list->erase(std::remove_if(list->begin(), list->end(), [](const auto& e) { return e->dead; }),
                    list->end());
    dirty_ = false;
}

}  // namespace engine
