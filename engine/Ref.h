#pragma once
// Reference counting and the per-frame autorelease pool.
#include <cstddef>
#include <vector>

namespace engine {

class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Adds one pending release to the pool; returns this for chaining.
    Ref* autorelease();
    unsigned referenceCount() const { return refCount_; }

    // Objects alive right now, for leak checks in tests.
    static long liveObjects();

private:
    unsigned refCount_ = 1;
};

// The one pool. Drained (releases in the order added) at the end of each frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    void drain();
    size_t pending() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// create() helper: new(nothrow) T, init(args...), null on failure, autoreleased on success.
template <typename T, typename... Args>
T* createWith(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Retain-on-assign holder for members that keep a reference.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(T* p) {
        if (p) p->retain();
        if (p_) p_->release();
        p_ = p;
        return *this;
    }
    RefPtr& operator=(const RefPtr& o) { return *this = o.p_; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            if (p_) p_->release();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* p) const { return p_ == p; }

private:
    T* p_ = nullptr;
};

}  // namespace engine
