#include "engine/Ref.h"

#include <atomic>
#include <new>

namespace engine {

namespace {
std::atomic<long> g_live{0};
}

Ref::Ref() { ++g_live; }
Ref::~Ref() { --g_live; }

void Ref::retain() { ++refCount_; }

void Ref::release() {
    if (refCount_ == 0) return;  // already on its way out; never delete twice
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

long Ref::liveObjects() { return g_live.load(); }

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may autorelease more objects; those wait for the next drain.
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* o : batch) o->release();
}

}  // namespace engine
