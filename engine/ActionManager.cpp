#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAll(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: ignoring an action without %s", action ? "a target" : "an action");
        return;
    }
    // Take the new reference first: leaving its old slot may drop the last other one.
    action->retain();
    // A restart stops and starts at once; the objects its calls hold must outlive the stop.
    RoundKeeper callObjects;
    if (auto* timed = dynamic_cast<FiniteTimeAction*>(action); timed && action->manager_) {
        callObjects.keep(timed);
    }
    if (action->manager_ == this) {
        // Already running: restart it, as if started now.
        removeSlot(action->managerSlot_);
    } else if (action->manager_) {
        action->manager_->removeAction(action);
    }
    auto [it, inserted] = targets_.try_emplace(target);
    TargetInfo& info = it->second;
    if (inserted) info.paused = paused;
    info.slots.push_back(slots_.size());
    slots_.push_back(Slot{action, target, &info});
    action->manager_ = this;
    action->managerSlot_ = slots_.size() - 1;
    action->startWithTarget(target);
}

void ActionManager::removeSlot(size_t index) {
    if (index >= slots_.size()) return;
    Slot slot = slots_[index];
    if (!slot.action) return;
    slots_[index].action = nullptr;
    ++holes_;
    slot.action->manager_ = nullptr;
    std::vector<size_t>& own = slot.info->slots;
    auto mine = std::find(own.begin(), own.end(), index);
    if (mine != own.end()) own.erase(mine);
    forgetIfUnused(slot.target);
    // stop() and the release may run destructors that call back into the manager; the
    // slot is already gone, and the list is not compacted while busy.
    ++busy_;
    slot.action->stop();
    slot.action->release();
    --busy_;
}

void ActionManager::forgetIfUnused(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second.slots.empty() && !it->second.paused) targets_.erase(it);
}

void ActionManager::compact() {
    if (busy_ > 0 || holes_ == 0) return;
    for (auto& entry : targets_) entry.second.slots.clear();
    size_t out = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].action) continue;
        slots_[i].action->managerSlot_ = out;
        slots_[i].info->slots.push_back(out);
        slots_[out++] = slots_[i];
    }
    slots_.resize(out);
    holes_ = 0;
}

void ActionManager::removeAction(Action* action) {
    if (!action || action->manager_ != this) return;
    removeSlot(action->managerSlot_);
    if (holes_ * 2 > slots_.size()) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = actionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second.slots.empty()) return;
    // A copy: each removal edits the target's list, and may even drop the entry.
    const std::vector<size_t> own = it->second.slots;
    ++busy_;
    for (size_t index : own) removeSlot(index);
    --busy_;
    if (holes_ * 2 > slots_.size()) compact();
}

void ActionManager::removeAll() {
    ++busy_;
    for (size_t i = 0; i < slots_.size(); ++i) removeSlot(i);
    --busy_;
    targets_.clear();
    compact();
}

Action* ActionManager::actionByTag(int tag, Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (size_t index : it->second.slots) {
        if (slots_[index].action->tag() == tag) return slots_[index].action;
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.slots.size();
}

void ActionManager::pauseTarget(Node* target) {
    if (target) targets_[target].paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    it->second.paused = false;
    forgetIfUnused(target);
}

bool ActionManager::isTargetPaused(Node* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager: update() called from inside an action step; ignored");
        return;
    }
    updating_ = true;
    ++busy_;
    // Slots added during this walk lie past `count` and first step next time.
    const size_t count = slots_.size();
    for (size_t i = 0; i < count; ++i) {
        const Slot slot = slots_[i];
        if (!slot.action || slot.info->paused) continue;
        RefPtr<Action> keepAction(slot.action);
        RefPtr<Node> keepTarget(slot.target);
        slot.action->step(dt);
        // Still in the same slot means neither stopped nor restarted by its own callbacks.
        if (slot.action->manager_ == this && slot.action->managerSlot_ == i && slot.action->isDone()) {
            removeSlot(i);
        }
    }
    --busy_;
    updating_ = false;
    compact();
}

}  // namespace engine
