#pragma once
// Frame updates and interval timers. Not an owner: nodes unschedule on cleanup and when destroyed.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // target->update(dt) once per frame, in scheduling order. Scheduling twice does nothing.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // Fires in the first frame in which the time since scheduling or the last firing reaches
    // the interval (1 µs tolerance); the surplus is kept, but it fires at most once a frame.
    // The key is per target (target may be null); a repeat key replaces the old timer.
    void schedule(std::function<void(float)> callback, Node* target, float interval,
                  const std::string& key);
    void unschedule(const std::string& key, const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void unscheduleAllForTarget(const Node* target);
    // Everything about a target that is going away, its pause included.
    void removeTarget(const Node* target);
    void removeAll();

    // A paused target's updates and timers neither run nor accumulate time.
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    // Marks the start of a frame's work (before the action step): whatever is scheduled
    // from here to the end of update() waits for the next frame.
    void beginFrame();
    // Every frame update, then every timer. Work added during the frame waits for the next
    // one; work removed meanwhile is not called again.
    void update(float dt);

private:
    struct Entry;
    void compact();

    std::vector<std::shared_ptr<Entry>> updates_;
    std::vector<std::shared_ptr<Entry>> timers_;
    std::unordered_set<const Node*> paused_;
    int updating_ = 0;
    bool inFrame_ = false;
    bool dirty_ = false;
};

}  // namespace engine
