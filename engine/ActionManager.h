#pragma once
// Runs every node's actions, once per frame, in the order they were started.
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Owns the running actions (one reference each). Targets are not owned, but each is kept
// alive while its action steps, so an action may remove its own node. Callbacks may add,
// stop and restart actions anywhere while update() runs: removed work is never called
// again, and work added during update() first steps in the next one.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target (capturing its start values now). An action already
    // running is restarted from t = 0; one running on another node moves to this one.
    // `paused` applies when the target has no pause state yet.
    void addAction(Action* action, Node* target, bool paused);
    // Stops the action without firing anything; unknown actions are ignored.
    void removeAction(Action* action);
    // The first action with this tag on the target, in the order started.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    // Stops everything and forgets every pause state.
    void removeAll();

    Action* actionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // The frame's action step.
    void update(float dt);

private:
    struct TargetInfo {
        bool paused = false;
        std::vector<size_t> slots;  // this target's live slots, in started order
    };
    struct Slot {
        Action* action = nullptr;  // null once removed
        Node* target = nullptr;
        TargetInfo* info = nullptr;
    };

    void removeSlot(size_t index);
    void forgetIfUnused(Node* target);
    void compact();

    std::vector<Slot> slots_;
    // Element references stay valid while the map grows, so slots may point into it; an
    // entry is dropped only when no slot uses it and it holds no pause.
    std::unordered_map<Node*, TargetInfo> targets_;
    size_t holes_ = 0;
    // Depth of update() and removal walks; the slot list is compacted only at depth 0.
    int busy_ = 0;
    bool updating_ = false;
};

}  // namespace engine
