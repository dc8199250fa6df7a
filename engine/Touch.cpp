/*
 * Flips y to a top-left origin: in a 480-high window, y 100 becomes 380.
 */
#include "engine/Touch.h"

#include "engine/Director.h"

namespace engine {

Vec2 Touch::locationInView() const {
    return {location_.x, Director::instance().windowSize().height - location_.y};
}

Vec2 Touch::previousLocationInView() const {
    return {previous_.x, Director::instance().windowSize().height - previous_.y};
}

}  // namespace engine
