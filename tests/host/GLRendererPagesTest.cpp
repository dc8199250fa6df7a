// How the GL renderer fills its texture pages: a new scene starts on clean pages, and the
// calls a frame takes do not depend on the order pictures were made in memory or let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Scene.h"
#include "tests/host/GLRendererFixture.h"

namespace engine {
namespace {

// Pages of 256 texels: four pictures of 100 × 100 (104 with their edges) fill most of one.
class GLRendererPagesTest : public GLRendererTest {
protected:
    void SetUp() override {
        GLRendererTest::SetUp();
        if (!IsSkipped()) renderer_ = std::make_unique<GLRenderer>(256);
    }

    static Color4B colourOf(int i) { return {uint8_t(40 + i * 50), uint8_t(250 - i * 40), uint8_t(i % 2 * 255), 255}; }

    // A 100 × 100 picture of one colour, shown 10 pixels wide at one of six places.
    static Sprite* tile(Texture* t, int place) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setScale(0.1f);
        s->setPosition(8.f + float(place % 3) * 20, 8.f + float(place / 3) * 20);
        return s;
    }
    static Vec2 centreOf(int place) { return {8.f + float(place % 3) * 20, 8.f + float(place / 3) * 20}; }
};

TEST_F(GLRendererPagesTest, ANewSceneStartsOnACleanPageInTheOrderItDraws) {
    std::vector<RefPtr<Texture>> old, fresh;
    for (int i = 0; i < 4; ++i) {
        old.push_back(makeTexture("old" + std::to_string(i), 100, 100, [i](uint32_t, uint32_t) { return colourOf(i); }));
    }
    for (int i = 0; i < 2; ++i) {
        fresh.push_back(makeTexture("new" + std::to_string(i), 100, 100,
                                    [i](uint32_t, uint32_t) { return colourOf(4 + i); }));
    }
    // The first scene's pictures take most of the first page, and stay held.
    RefPtr<Scene> first = Scene::create();
    for (int i = 0; i < 4; ++i) first->addChild(tile(old[size_t(i)].get(), i));
    draw(first.get());
    ASSERT_EQ(renderer_->drawCallsLastFrame(), 1);

    // The next shows two new pictures between two old ones. After the first scene's leftovers
    // the new ones would go to a second page and every picture would take a call of its own.
    RefPtr<Scene> second = Scene::create();
    const Texture* order[] = {fresh[0].get(), old[0].get(), fresh[1].get(), old[1].get()};
    for (int i = 0; i < 4; ++i) second->addChild(tile(const_cast<Texture*>(order[i]), i));
    draw(second.get());
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 1);
    const int colourIndex[] = {4, 0, 5, 1};
    for (int i = 0; i < 4; ++i) {
        const Vec2 c = centreOf(i);
        EXPECT_TRUE(near(at(int(c.x), int(c.y)), colourOf(colourIndex[i]))) << "picture " << i;
    }
    // Further frames of the same scene keep their places: nothing is written again.
    const long uploads = renderer_->uploadCount();
    draw(second.get());
    EXPECT_EQ(renderer_->drawCallsLastFrame(), 1);
    EXPECT_EQ(renderer_->uploadCount(), uploads);
}

TEST_F(GLRendererPagesTest, CallsDoNotDependOnTheOrderPicturesWereMadeOrLetGo) {
    // Within one scene: a dozen small pictures come and go (labels, say), made in an order
    // and among other allocations that change with the seed, so their addresses do too;
    // then four large ones need the whole page the small ones left.
    const uint32_t widths[] = {20, 36, 52, 28, 60, 44, 24, 56, 32, 48, 40, 64};
    const uint32_t heights[] = {20, 28, 36, 44, 24, 32, 40, 48, 20, 36, 28, 44};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        renderer_ = std::make_unique<GLRenderer>(256);
        std::mt19937 rng(seed);
        RefPtr<Scene> scene = Scene::create();
        std::vector<int> making(12);
        std::iota(making.begin(), making.end(), 0);
        std::shuffle(making.begin(), making.end(), rng);
        std::vector<RefPtr<Texture>> small(12);
        std::vector<std::unique_ptr<char[]>> junk;
        for (int i : making) {
            junk.push_back(std::make_unique<char[]>(16 + rng() % 4096));
            small[size_t(i)] = makeTexture("label" + std::to_string(i), widths[i], heights[i],
                                           [i](uint32_t, uint32_t) { return colourOf(i % 6); });
        }
        for (int i = 0; i < 12; ++i) {
            Sprite* s = Sprite::createWithTexture(small[size_t(i)].get());
            s->setPosition(32, 32);
            scene->addChild(s);
        }
        draw(scene.get());
        scene->removeAllChildren();
        for (int i : making) small[size_t(i)] = nullptr;
        AutoreleasePool::instance().drain();
        draw(scene.get());  // lets go of the small ones after the frame

        std::vector<RefPtr<Texture>> large;
        for (int i = 0; i < 4; ++i) {
            large.push_back(makeTexture("large" + std::to_string(i), 100, 100,
                                        [i](uint32_t, uint32_t) { return colourOf(i); }));
            scene->addChild(tile(large.back().get(), i));
        }
        draw(scene.get());
        EXPECT_EQ(renderer_->drawCallsLastFrame(), 1);
        EXPECT_EQ(renderer_->pageCount(), 1u);
    }
}

}  // namespace
}  // namespace engine
