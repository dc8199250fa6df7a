/*
 * Turns raw touch points into calls on registered delegates. dispatch() matches the points against
 * the touches that are down and passes a retained list to deliver(), which offers it to targeted
 * handlers first and gives standard handlers what is left. Adds and removals go through a queue,
 * applied at once when idle but otherwise only after the outermost dispatch, so the handler lists
 * stay fixed during callbacks. Cancelling during a dispatch is put off in the same way.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <set>

#include "engine/Log.h"

namespace engine {

// One registration. Either targeted or standard is set, and that decides which list it joins.
struct TouchDispatcher::Handler {
    TargetedTouchDelegate* targeted = nullptr;
    StandardTouchDelegate* standard = nullptr;
    Ref* ref = nullptr;  // retained
    int priority = 0;
    bool swallows = false;
    bool removed = false;  // gets no more calls; freed after the dispatch
    // Ids of the touches this targeted handler accepted at began and that have not yet ended or
    // been cancelled.
    std::set<int> claimed;
};

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    // A zero depth makes the removal below apply at once, which releases the delegates and frees
    // their handlers.
    dispatching_ = 0;
    removeAllDelegates();
    for (auto& [id, touch] : down_) touch->release();
    down_.clear();
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallows) {
    // The cast goes across from the delegate interface to Ref and gives null when the object is
    // not one; addHandler then refuses it.
    addHandler(delegate, nullptr, dynamic_cast<Ref*>(delegate), priority, swallows);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    addHandler(nullptr, delegate, dynamic_cast<Ref*>(delegate), priority, false);
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    if (const Ref* ref = dynamic_cast<const Ref*>(delegate)) removeHandler(ref);
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate) {
    if (const Ref* ref = dynamic_cast<const Ref*>(delegate)) removeHandler(ref);
}

bool TouchDispatcher::hasDelegate(const TargetedTouchDelegate* delegate) const {
    return hasRef(dynamic_cast<const Ref*>(delegate));
}

bool TouchDispatcher::hasDelegate(const StandardTouchDelegate* delegate) const {
    return hasRef(dynamic_cast<const Ref*>(delegate));
}

bool TouchDispatcher::hasRef(const Ref* ref) const {
    if (!ref) return false;
    // Starts from the lists and replays the queue in order, so the last queued change decides: an
    // add followed by a removal gives false.
    bool found = false;
    for (const auto* list : {&targeted_, &standard_})
        for (const Handler* h : *list)
            if (h->ref == ref && !h->removed) found = true;
    for (const Change& change : pending_) {
        if (change.handler && change.handler->ref == ref) found = true;
        if (!change.handler && change.ref == ref) found = false;
    }
    return found;
}

void TouchDispatcher::removeAllDelegates() {
    // Queued adds are in neither list yet, so they are flagged here; apply() then frees them
    // instead of inserting them.
    for (const Change& change : pending_)
        if (change.handler) change.handler->removed = true;
    for (auto* list : {&targeted_, &standard_})
        for (Handler* h : *list) {
            h->removed = true;
            pending_.push_back({nullptr, h->ref});
        }
    if (!dispatching_) applyPending();
}

void TouchDispatcher::addHandler(TargetedTouchDelegate* targeted, StandardTouchDelegate* standard,
                                 Ref* ref, int priority, bool swallows) {
    if (!ref) {
        log("TouchDispatcher: a touch delegate must be a Ref; not added");
        return;
    }
    auto* handler = new Handler;
    handler->targeted = targeted;
    handler->standard = standard;
    handler->ref = ref;
    handler->priority = priority;
    handler->swallows = swallows;
    // This reference belongs to the handler from now on, while queued as well as when listed, and
    // is released where the handler is deleted.
    ref->retain();
    pending_.push_back({handler, ref});
    if (!dispatching_) applyPending();
}

void TouchDispatcher::removeHandler(const Ref* ref) {
    // Effective at once for calls; the lists change after the dispatch.
    for (auto* list : {&targeted_, &standard_})
        for (Handler* h : *list)
            if (h->ref == ref) h->removed = true;
    // A queued add of the same ref is not flagged above, but this entry comes after it in the
    // queue and takes it out again.
    pending_.push_back({nullptr, ref});
    if (!dispatching_) applyPending();
}

void TouchDispatcher::apply(const Change& change) {
    if (change.handler) {
        Handler* handler = change.handler;
        auto& list = handler->targeted ? targeted_ : standard_;
        bool present = std::any_of(list.begin(), list.end(), [&](const Handler* h) {
            return h->ref == handler->ref && !h->removed;
        });
        // A duplicate add is dropped with its reference, so the first registration keeps its
        // priority and swallowing.
        if (present || handler->removed) {
            handler->ref->release();
            delete handler;
            return;
        }
        // Equal priorities keep registration order.
        auto at = std::upper_bound(list.begin(), list.end(), handler->priority,
                                   [](int p, const Handler* h) { return p < h->priority; });
        // With priorities 0, 5, 5, 10 in the list, a new 5 goes in just before the 10.
        list.insert(at, handler);
        return;
    }
    // Matching by ref over both lists means an object registered as targeted and as standard loses
    // both registrations.
    for (auto* list : {&targeted_, &standard_}) {
        for (auto it = list->begin(); it != list->end();) {
            if ((*it)->ref == change.ref) {
                Handler* h = *it;
                // The entry leaves the list before the release, which may destroy the delegate.
                it = list->erase(it);
                h->ref->release();
                delete h;
            } else {
                ++it;
            }
        }
    }
}

void TouchDispatcher::applyPending() {
    // Applying may release a delegate whose destructor unregisters again; take the queue first.
    while (!pending_.empty()) {
        std::vector<Change> changes;
        changes.swap(pending_);
        for (const Change& change : changes) apply(change);
    }
}

void TouchDispatcher::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) cancelAllTouches();
}

void TouchDispatcher::cancelAllTouches() {
    if (dispatching_) {
        // dispatch() acts on this flag once its depth is back to zero.
        cancelPending_ = true;
        return;
    }
    cancelPending_ = false;
    if (down_.empty()) return;
    std::vector<Touch*> touches;
    for (auto& [id, touch] : down_) touches.push_back(touch);
    // Emptied before the callbacks, so they already see no touches down. The references now belong
    // to the local list and are released after delivery.
    down_.clear();
    ++dispatching_;
    deliver(TouchPhase::Cancelled, touches);
    --dispatching_;
    for (Touch* touch : touches) touch->release();
    applyPending();
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<TouchPoint>& points) {
    if (!enabled_) return;
    std::vector<TouchPoint> sorted = points;
    // Being stable, the sort keeps the event order of entries with the same id, so for two moves
    // of id 3 the later position wins.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TouchPoint& a, const TouchPoint& b) { return a.id < b.id; });

    std::vector<Touch*> touches;  // each retained for the dispatch
    switch (phase) {
    case TouchPhase::Began:
        for (const TouchPoint& p : sorted) {
            if (down_.count(p.id)) continue;  // already down: a repeated began is ignored
            auto* touch = new Touch(p.id, {p.x, p.y});
            down_[p.id] = touch;
            // down_ holds the first reference; this one is for the local list.
            touch->retain();
            touches.push_back(touch);
        }
        break;
    case TouchPhase::Moved: {
        bool any = false;
        for (const TouchPoint& p : sorted) {
            auto it = down_.find(p.id);
            if (it == down_.end()) continue;
            it->second->moveTo({p.x, p.y});
            any = true;
        }
        // Touches not listed are sent too, with both their locations unchanged. If none of the
        // listed ids is down, the event is dropped.
        if (any)
            for (auto& [id, touch] : down_) {
                touch->retain();
                touches.push_back(touch);
            }
        break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        for (const TouchPoint& p : sorted) {
            auto it = down_.find(p.id);
            if (it == down_.end()) continue;
            Touch* touch = it->second;
            touch->moveTo({p.x, p.y});
            touches.push_back(touch);  // the down_ reference moves to this list
            down_.erase(it);
        }
        break;
    }
    if (touches.empty()) return;

    ++dispatching_;
    deliver(phase, touches);
    --dispatching_;
    for (Touch* touch : touches) touch->release();
    // A dispatch made from inside a callback leaves the queue alone, because the outer deliver()
    // is still walking the lists.
    if (!dispatching_) {
        applyPending();
        if (cancelPending_) cancelAllTouches();
    }
}

// The list is taken by value since swallowing erases from it, while the caller needs its full list
// for the releases. If touches 1 and 2 begin and a swallowing handler claims 1, later handlers see
// only 2.
void TouchDispatcher::deliver(TouchPhase phase, std::vector<Touch*> remaining) {
    // Index loops: the lists only change after the dispatch, and removed handlers are skipped.
    for (size_t i = 0; i < targeted_.size() && !remaining.empty(); ++i) {
        Handler* h = targeted_[i];
        // Iterates over a copy, because remaining shrinks inside the loop.
        std::vector<Touch*> current = remaining;
        for (Touch* touch : current) {
            if (h->removed) break;
            bool passOn = true;
            if (phase == TouchPhase::Began) {
                bool claimed = h->targeted->touchBegan(touch);
                // A delegate that unregisters during touchBegan gets no claim, and the touch
                // passes on to the next handler.
                if (claimed && !h->removed) {
                    h->claimed.insert(touch->id());
                    passOn = !h->swallows;
                }
            } else if (h->claimed.count(touch->id())) {
                // The claim ends with the touch, so a later touch reusing the id has to be claimed
                // afresh.
                if (phase != TouchPhase::Moved) h->claimed.erase(touch->id());
                passOn = !h->swallows;
                if (phase == TouchPhase::Moved) h->targeted->touchMoved(touch);
                else if (phase == TouchPhase::Ended) h->targeted->touchEnded(touch);
                else h->targeted->touchCancelled(touch);
            }
            if (!passOn) remaining.erase(std::find(remaining.begin(), remaining.end(), touch));
        }
    }
    for (size_t i = 0; i < standard_.size() && !remaining.empty(); ++i) {
        Handler* h = standard_[i];
        if (h->removed) continue;
        switch (phase) {
        case TouchPhase::Began: h->standard->touchesBegan(remaining); break;
        case TouchPhase::Moved: h->standard->touchesMoved(remaining); break;
        case TouchPhase::Ended: h->standard->touchesEnded(remaining); break;
        case TouchPhase::Cancelled: h->standard->touchesCancelled(remaining); break;
        }
    }
}

}  // namespace engine
