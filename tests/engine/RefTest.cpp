/*
 * Uses the count of live objects to check that an object goes away exactly when its last reference
 * does.
 */
#include <gtest/gtest.h>

#include "engine/Ref.h"

namespace {

struct Probe : engine::Ref {
    // createWith passes its argument here, and the result decides between an object and null.
    bool init(bool ok) { return ok; }
};

TEST(Ref, CountsAndPoolReleaseInOrder) {
    long before = engine::Ref::liveObjects();
    auto* a = new Probe;
    EXPECT_EQ(a->referenceCount(), 1u);
    a->retain();
    a->autorelease();
    a->autorelease();
    EXPECT_EQ(engine::Ref::liveObjects(), before + 1);
    engine::AutoreleasePool::instance().drain();  // two pending releases, count was 2
    EXPECT_EQ(engine::Ref::liveObjects(), before);
}

TEST(Ref, CreateReturnsNullWhenInitFails) {
    long before = engine::Ref::liveObjects();
    EXPECT_EQ(engine::createWith<Probe>(false), nullptr);
    // The object whose init failed is destroyed at once, without waiting for a drain.
    EXPECT_EQ(engine::Ref::liveObjects(), before);
    Probe* p = engine::createWith<Probe>(true);
    ASSERT_NE(p, nullptr);
    // The new object's only reference belongs to the pool, so draining frees it.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(engine::Ref::liveObjects(), before);
}

}  // namespace
