/*
 * Stores object pointers in a vector where each entry owns one reference, taken on insertion and
 * given back on removal. The same object may be added twice; it then holds two references and
 * needs two removals.
 */
#include "engine/Array.h"

#include <algorithm>

namespace engine {

Array* Array::create() { return createWith<Array>(); }

Array* Array::createWithCapacity(size_t capacity) {
    Array* array = createWith<Array>();
    if (array) array->initWithCapacity(capacity);
    return array;
}

Array::~Array() { removeAll(); }

bool Array::initWithCapacity(size_t capacity) {
    // A hint only; a silly number must not throw.
    items_.reserve(std::min<size_t>(capacity, 4096));
    return true;
}

void Array::add(Ref* object) {
    if (!object) return;
    object->retain();
    items_.push_back(object);
}

void Array::insert(Ref* object, size_t index) {
    if (!object) return;
    object->retain();
    if (index >= items_.size()) {
        items_.push_back(object);
    } else {
        // Later elements move up by one: inserting X at 1 in A, B gives A, X, B.
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
}

Ref* Array::at(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }

size_t Array::indexOf(const Ref* object) const {
    auto it = std::find(items_.begin(), items_.end(), object);
    return it == items_.end() ? npos : static_cast<size_t>(it - items_.begin());
}

void Array::removeAt(size_t index) {
    if (index >= items_.size()) return;
    Ref* object = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    // Released after the array is consistent: the destructor may look at it.
    object->release();
}

// For an absent object indexOf returns npos, which removeAt rejects as out of range.
void Array::remove(Ref* object) { removeAt(indexOf(object)); }

void Array::removeAll() {
    // Emptying the array first means a destructor run by the releases sees no stale entries, and
    // anything it adds stays.
    std::vector<Ref*> old;
    old.swap(items_);
    for (Ref* o : old) o->release();
}

}  // namespace engine
