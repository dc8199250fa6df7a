#pragma once
// The back key: keyBackClicked() on every registered delegate, in registration order.
#include <cstddef>
#include <vector>

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
};

class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    // The delegate must also be a Ref (it is retained while registered).
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const KeypadDelegate* delegate) const;
    size_t delegateCount() const { return delegates_.size(); }

    // Over a snapshot: delegates added meanwhile wait, removed ones get no call.
    void dispatchBackClicked();

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    std::vector<KeypadDelegate*> delegates_;
    bool enabled_ = true;
};

}  // namespace engine
