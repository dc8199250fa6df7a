/*
 * Keeps one flat list of registrations and runs the matching callbacks before a post returns.
 * Entries sit behind shared pointers so that a running post can hold on to them while callbacks
 * add or remove registrations. Removal therefore does two things: it takes the entry off the list
 * for later posts and clears its active flag for posts already under way. Nothing here locks, so
 * calls must not overlap across threads.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name,
                                     Callback callback, Ref* sender) {
    if (!observer || !callback) return;
    // The sender is not part of the key: registering the same pair again with another sender keeps
    // the first entry and its filter.
    if (hasObserver(observer, name)) return;
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    entry->name = name;
    entry->callback = std::move(callback);
    entry->sender = sender;
    entries_.push_back(std::move(entry));
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if ((*it)->observer == observer && (*it)->name == name) {
            (*it)->active = false;
            entries_.erase(it);
            // One match is enough because addObserver keeps pairs unique; erase has also
            // invalidated the iterator.
            return;
        }
    }
}

size_t NotificationCenter::removeAllObservers(const void* observer) {
    size_t before = entries_.size();
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [observer](const std::shared_ptr<Entry>& e) {
                                      if (e->observer != observer) return false;
                                      e->active = false;
                                      return true;
                                  }),
                   entries_.end());
    return before - entries_.size();
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    if (recording_) posted_.push_back(name);
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (const auto& e : entries_) {
        if (e->name == name && (!e->sender || e->sender == object)) snapshot.push_back(e);
    }
    // The snapshot's shared pointers keep each callback alive even if its observer
    // unregisters from inside it.
    for (const auto& e : snapshot) {
        // Tested right before each call, since an earlier callback in this loop may have removed
        // the entry.
        if (e->active) e->callback(object);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const auto& e) { return e->name == name; }));
}

bool NotificationCenter::hasObserver(const void* observer, const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->observer == observer && e->name == name;
    });
}

void NotificationCenter::setRecording(bool on) {
    recording_ = on;
    if (!on) posted_.clear();
}

void NotificationCenter::reset() {
    // Clearing the flags stops a post in progress from reaching its remaining callbacks.
    for (auto& e : entries_) e->active = false;
    entries_.clear();
    posted_.clear();
}

}  // namespace engine
