#pragma once
// Small helpers around Ref: create() for classes whose init variants have other names.
#include <new>

#include "engine/Ref.h"

namespace engine {

// Takes a fresh object (null when its allocation failed): autoreleased when `init(object)`
// succeeds, else deleted and null. For an object made with constructor arguments.
template <typename T, typename Init>
T* keepIfInit(T* object, Init init) {
    if (!object) return nullptr;
    if (!init(object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// new(nothrow) T, then `init(object)`; null when it fails, else autoreleased. For classes
// whose init variants have different names.
template <typename T, typename Init>
T* createVia(Init init) {
    return keepIfInit(new (std::nothrow) T(), init);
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
