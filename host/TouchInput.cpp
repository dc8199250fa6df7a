/*
 * Three sources, ids from scripts, the mouse and SDL fingers, feed one map of fingers and their
 * last positions. Events are built from that map and passed to the sink.
 */
#include "host/TouchInput.h"

namespace host {

using engine::TouchPhase;

// Every id must still be in the map, or at() throws; callers therefore remove fingers only after
// sending.
void TouchInput::send(TouchPhase phase, const std::vector<int>& ids) {
    TouchEvent e{phase, {}, {}, {}};
    for (int id : ids) {
        const Point& p = down_.at(id);
        e.ids.push_back(id);
        e.xs.push_back(p.x);
        e.ys.push_back(p.y);
    }
    if (sink_ && !e.ids.empty()) sink_(e);
}

void TouchInput::sendMoved() {
    std::vector<int> ids;
    for (const auto& [id, p] : down_) ids.push_back(id);
    send(TouchPhase::Moved, ids);
}

// Starts at 1 because 0 belongs to the mouse; with 0, 1 and 3 down it gives 2.
int TouchInput::freeId() const {
    int id = 1;
    while (down_.count(id)) ++id;
    return id;
}

void TouchInput::down(int id, float x, float y) {
    if (down_.count(id)) {
        move(id, x, y);
        return;
    }
    down_[id] = {x, y};
    send(TouchPhase::Began, {id});
}

void TouchInput::move(int id, float x, float y) {
    auto it = down_.find(id);
    if (it == down_.end()) return;
    it->second = {x, y};
    sendMoved();
}

void TouchInput::up(int id, float x, float y) {
    auto it = down_.find(id);
    if (it == down_.end()) return;
    it->second = {x, y};
    send(TouchPhase::Ended, {id});
    down_.erase(id);
}

// Forgetting the mouse and SDL state as well makes a later release of a cancelled touch do
// nothing.
void TouchInput::cancelAll() {
    std::vector<int> ids;
    for (const auto& [id, p] : down_) ids.push_back(id);
    send(TouchPhase::Cancelled, ids);
    down_.clear();
    fingerIds_.clear();
    mouseDown_ = false;
    mirrorId_ = -1;
}

void TouchInput::mouseDown(float x, float y, bool secondFinger) {
    if (mouseDown_) return;
    mouseDown_ = true;
    down(0, x, y);
    if (secondFinger) {
        mirrorId_ = freeId();
        // In a 960 by 640 view, (100, 200) mirrors to (860, 440).
        const Point m = mirrored(x, y);
        down(mirrorId_, m.x, m.y);
    }
}

void TouchInput::mouseMove(float x, float y) {
    if (!mouseDown_ || !down_.count(0)) return;
    // Both positions are stored before one send, so a pinch step arrives as a single move, not
    // two.
    down_[0] = {x, y};
    if (mirrorId_ >= 0 && down_.count(mirrorId_)) down_[mirrorId_] = mirrored(x, y);
    sendMoved();
}

void TouchInput::mouseUp(float x, float y) {
    if (!mouseDown_) return;
    if (mirrorId_ >= 0) {
        const Point m = mirrored(x, y);
        up(mirrorId_, m.x, m.y);
        mirrorId_ = -1;
    }
    up(0, x, y);
    mouseDown_ = false;
}

void TouchInput::fingerDown(long long sdlFinger, float x, float y) {
    if (fingerIds_.count(sdlFinger)) {
        fingerMove(sdlFinger, x, y);
        return;
    }
    const int id = freeId();
    fingerIds_[sdlFinger] = id;
    down(id, x, y);
}

void TouchInput::fingerMove(long long sdlFinger, float x, float y) {
    auto it = fingerIds_.find(sdlFinger);
    if (it != fingerIds_.end()) move(it->second, x, y);
}

// The mapping is dropped last because it supplies the id; the freed number can then serve a new
// finger.
void TouchInput::fingerUp(long long sdlFinger, float x, float y) {
    auto it = fingerIds_.find(sdlFinger);
    if (it == fingerIds_.end()) return;
    up(it->second, x, y);
    fingerIds_.erase(it);
}

}  // namespace host
