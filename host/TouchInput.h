#pragma once
// Turns mouse buttons, SDL fingers and script lines into touch events the way the phone
// reports them: a finger that goes down or up is an event of its own; a move carries every
// finger that is down, in ascending id order.
#include <functional>
#include <map>
#include <vector>

#include "engine/Touch.h"

namespace host {

struct TouchEvent {
    engine::TouchPhase phase;
    std::vector<int> ids;
    std::vector<float> xs, ys;  // view pixels, origin top-left
};

class TouchInput {
public:
    using Sink = std::function<void(const TouchEvent&)>;
    explicit TouchInput(Sink sink) : sink_(std::move(sink)) {}

    void setViewSize(float width, float height) { width_ = width; height_ = height; }

    // ---- fingers by id (scripts) ----
    void down(int id, float x, float y);
    void move(int id, float x, float y);
    void up(int id, float x, float y);
    // Every finger down is cancelled (focus loss); nothing is sent when none is.
    void cancelAll();

    // ---- mouse: touch 0, with a mirrored second finger for pinching ----
    void mouseDown(float x, float y, bool secondFinger);
    void mouseMove(float x, float y);
    void mouseUp(float x, float y);

    // ---- touch screens: SDL finger ids become touches 1 and up ----
    void fingerDown(long long sdlFinger, float x, float y);
    void fingerMove(long long sdlFinger, float x, float y);
    void fingerUp(long long sdlFinger, float x, float y);

    size_t fingersDown() const { return down_.size(); }

private:
    struct Point {
        float x, y;
    };
    int freeId() const;
    void sendMoved();
    void send(engine::TouchPhase phase, const std::vector<int>& ids);
    Point mirrored(float x, float y) const { return {width_ - x, height_ - y}; }

    Sink sink_;
    float width_ = 0, height_ = 0;
    std::map<int, Point> down_;
    bool mouseDown_ = false;
    int mirrorId_ = -1;  // the mirrored finger's id while the pinch lasts
    std::map<long long, int> fingerIds_;
};

}  // namespace host
