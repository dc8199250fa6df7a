#pragma once
// One finger on the screen. Locations are window points (origin bottom-left, y up).
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One entry of an incoming event, in window points.
struct TouchPoint {
    int id = 0;
    float x = 0, y = 0;
};

class Touch : public Ref {
public:
    Touch(int id, const Vec2& location) : id_(id), location_(location), previous_(location) {}

    int id() const { return id_; }
    const Vec2& location() const { return location_; }
    const Vec2& previousLocation() const { return previous_; }
    // The same point in view pixels (origin top-left).
    Vec2 locationInView() const;
    Vec2 previousLocationInView() const;

    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
};

}  // namespace engine
