#pragma once
// Named notifications, delivered at once on the calling (frame) thread. Observers are
// not retained: they must remove themselves before they go away.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter& instance();

    // A second registration of the same (observer, name) is ignored. With a sender, only
    // posts carrying that object are delivered; a null sender accepts any.
    void addObserver(const void* observer, const std::string& name, Callback callback,
                     Ref* sender = nullptr);
    template <typename T>
    void addObserver(T* observer, void (T::*method)(Ref*), const std::string& name,
                     Ref* sender = nullptr) {
        addObserver(static_cast<const void*>(observer), name,
                    [observer, method](Ref* object) { (observer->*method)(object); }, sender);
    }
    void removeObserver(const void* observer, const std::string& name);
    // Returns how many registrations were removed.
    size_t removeAllObservers(const void* observer);

    // Synchronous, in registration order, over the observers registered when the post
    // began; one removed meanwhile is skipped.
    void post(const std::string& name, Ref* object = nullptr);

    size_t observerCount(const std::string& name) const;
    bool hasObserver(const void* observer, const std::string& name) const;

    // Every posted name, in order, while recording is on (tests).
    void setRecording(bool on);
    const std::vector<std::string>& posted() const { return posted_; }
    void clearPosted() { posted_.clear(); }

    // Drops every registration (between tests).
    void reset();

private:
    struct Entry {
        const void* observer;
        std::string name;
        Callback callback;
        Ref* sender;
        bool active = true;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<std::string> posted_;
    bool recording_ = false;
};

}  // namespace engine
