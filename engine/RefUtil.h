#pragma once
// Small helpers around Ref for the media classes.
#include <new>

#include "engine/Ref.h"

namespace engine {

// new(nothrow) T, then `init(object)`; null when it fails, else autoreleased. For classes
// whose init variants have different names.
template <typename T, typename Init>
T* createVia(Init init) {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (!init(object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Drops the entries of a name → RefPtr map that nobody but the map holds.
template <typename Map>
void eraseUnshared(Map& map) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second->referenceCount() == 1)
            it = map.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
