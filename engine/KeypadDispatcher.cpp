/*
 * Sends a back-key press to the registered delegates. The list stores plain pointers, and each
 * entry carries one reference, taken on adding and given back on removal or destruction. Dispatch
 * walks a retained copy of the list, so handlers may add or remove delegates while it runs.
 */
#include "engine/KeypadDispatcher.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Ref.h"

namespace engine {

KeypadDispatcher::~KeypadDispatcher() { removeAllDelegates(); }

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    Ref* ref = dynamic_cast<Ref*>(delegate);
    if (!ref) {
        log("KeypadDispatcher: a delegate must be a Ref; not added");
        return;
    }
    if (hasDelegate(delegate)) return;
    ref->retain();
    delegates_.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    auto it = std::find(delegates_.begin(), delegates_.end(), delegate);
    if (it == delegates_.end()) return;
    // The entry goes first, because the release may destroy the delegate.
    delegates_.erase(it);
    dynamic_cast<Ref*>(delegate)->release();
}

void KeypadDispatcher::removeAllDelegates() {
    // Swapping empties the list before the first release, so a delegate's destructor that calls
    // back here finds nothing registered.
    std::vector<KeypadDelegate*> all;
    all.swap(delegates_);
    for (KeypadDelegate* delegate : all) dynamic_cast<Ref*>(delegate)->release();
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

void KeypadDispatcher::dispatchBackClicked() {
    if (!enabled_) return;
    // The snapshot holds its own references, so a delegate removed by an earlier one
    // stays alive; it is skipped once it is no longer registered.
    std::vector<KeypadDelegate*> snapshot = delegates_;
    for (KeypadDelegate* delegate : snapshot) dynamic_cast<Ref*>(delegate)->retain();
    for (KeypadDelegate* delegate : snapshot)
        if (hasDelegate(delegate)) delegate->keyBackClicked();
    for (KeypadDelegate* delegate : snapshot) dynamic_cast<Ref*>(delegate)->release();
}

}  // namespace engine
