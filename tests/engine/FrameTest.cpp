// Sprite sheets, the frame cache and frame animations.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/ActionManager.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace engine::test;

namespace {

// Writes a five-frame sheet to the asset folder without loading it, so each test decides when the
// cache first sees it.
class FrameTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Five 44 × 40 frames in a row with 2 px gaps, as the asset tools lay them out.
        std::vector<AssetTree::Frame> frames;
        // The x origins are 2, 48, 94, 140 and 186. The last frame ends at 230, inside the 234 px
        // texture, and 2 + 40 + 2 gives its height of 44.
        for (int i = 0; i < 5; ++i)
            frames.push_back({"sqrl1_" + std::to_string(i + 1) + ".png", Rect(2 + 46.f * i, 2, 44, 40)});
        assets.writeSheet("Band/squirrel1.plist", "squirrel1.png", 234, 44, frames);
    }

    SpriteFrameCache& cache() { return SpriteFrameCache::instance(); }
};

}  // namespace

TEST(FrameText, RectAndPointTexts) {
    // The text must match completely: a missing brace, a missing number or an extra one all fail.
    // Blanks around numbers are allowed, and 1e400 is refused for being out of range instead of
    // turning into infinity.
    struct Case {
        const char* text;
        bool ok;
        Rect rect;
    } cases[] = {
        {"{{2,2},{126,94}}", true, {2, 2, 126, 94}},
        {"{{ 0, 1.5 }, { 3 , 4 }}", true, {0, 1.5f, 3, 4}},
        {"{{-1,2},{3,4}}", true, {-1, 2, 3, 4}},
        {"{{2,2},{126}}", false, {}},
        {"{{2,2},{126,94,5}}", false, {}},
        {"{{2,2},{126,94}", false, {}},
        {"{{a,2},{126,94}}", false, {}},
        {"{{1e400,2},{1,1}}", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto rect = parseRectText(c.text);
        ASSERT_EQ(rect.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*rect, c.rect);
        }
    }
    EXPECT_EQ(parsePointText("{3,-4}"), Vec2(3, -4));
    EXPECT_FALSE(parsePointText("{3}").has_value());
}

TEST_F(FrameTest, SheetFramesKeepTheirTexelRects) {
    // addSheet returns how many frames it newly added, not how many the sheet lists.
    EXPECT_EQ(cache().addSheet("Band/squirrel1.plist"), 5);
    SpriteFrame* third = cache().frame("sqrl1_3.png");
    ASSERT_NE(third, nullptr);
    // The third frame has index 2, so its x is 2 + 46 × 2 = 94.
    EXPECT_EQ(third->texelRect(), Rect(94, 2, 44, 40));
    EXPECT_EQ(third->texture()->name(), "Band/squirrel1.png");  // beside the plist

    // The factor divides the sprite's size, 44 × 40 texels giving 22 × 20, while the frame's texel
    // rect is left as it is.
    Director::instance().setContentScaleFactor(2);
    Sprite* sprite = Sprite::createWithFrameName("sqrl1_3.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->contentSize(), Size(22, 20));
    EXPECT_EQ(sprite->frameName(), "sqrl1_3.png");
    EXPECT_TRUE(sprite->isShowingFrame(third));
    EXPECT_FALSE(sprite->isShowingFrame(cache().frame("sqrl1_1.png")));
}

TEST_F(FrameTest, ReaddingASheetOrANameKeepsTheExistingFrame) {
    ASSERT_EQ(cache().addSheet("Band/squirrel1.plist"), 5);
    SpriteFrame* first = cache().frame("sqrl1_1.png");
    // All five names are already known, so nothing is added and pointers handed out earlier still
    // match the cache.
    EXPECT_EQ(cache().addSheet("Band/squirrel1.plist"), 0);
    EXPECT_EQ(cache().frame("sqrl1_1.png"), first);
    // Another sheet with a clashing name does not replace it.
    assets.writeSheet("other.plist", "other.png", 50, 50, {{"sqrl1_1.png", Rect(0, 0, 10, 10)}});
    EXPECT_EQ(cache().addSheet("other.plist"), 0);
    EXPECT_EQ(cache().frame("sqrl1_1.png"), first);
    EXPECT_EQ(first->texelRect(), Rect(2, 2, 44, 40));
}

TEST_F(FrameTest, BrokenSheetsAreLoggedAndSkipped) {
    struct Case {
        const char* what;
        std::vector<AssetTree::Frame> frames;
        uint32_t textureSide;  // 0: no texture written
        // A bad frame is skipped by itself and does not reject its sheet. In "frame outside",
        // b.png would reach x 34 on a 32 px texture, yet a.png is still added, giving 1.
        int added;
        const char* logged;
    } cases[] = {
        {"missing texture", {{"a.png", Rect(0, 0, 4, 4)}}, 0, 0, "missing texture"},
        {"frame outside", {{"a.png", Rect(0, 0, 4, 4)}, {"b.png", Rect(30, 0, 4, 4)}}, 32, 1, "outside"},
        {"negative origin", {{"a.png", Rect(-1, 0, 4, 4)}}, 32, 0, "outside"},
        {"zero size", {{"a.png", Rect(0, 0, 0, 4)}}, 32, 0, "bad frame"},
        {"rotated", {{"a.png", Rect(0, 0, 4, 4), true}}, 32, 0, "rotated"},
        {"trimmed offset", {{"a.png", Rect(0, 0, 4, 4), false, {1, 0}}}, 32, 0, "trimmed"},
        {"trimmed source", {{"a.png", Rect(0, 0, 4, 4), false, {}, {6, 6}}}, 32, 0, "trimmed"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Most cases reuse the name a.png, and a frame left from an earlier round would win over
        // the new one.
        cache().removeAll();
        // Each round uses new file names, so nothing remembered about an earlier file can affect
        // it. n rises between the two uses: broken0.plist goes with t1.png.
        std::string plist = "broken" + std::to_string(n++) + ".plist";
        assets.writeSheet(plist, "t" + std::to_string(n) + ".png", c.textureSide, c.textureSide, c.frames);
        LogLines log;
        EXPECT_EQ(cache().addSheet(plist), c.added);
        EXPECT_TRUE(log.contains(c.logged));
    }
    LogLines log;
    cache().removeAll();
    EXPECT_EQ(cache().addSheet("no-such.plist"), 0);
    assets.write("text.plist", "not a plist");
    EXPECT_EQ(cache().addSheet("text.plist"), 0);
    EXPECT_TRUE(log.contains("no sheet"));
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(FrameTest, UnknownFrameIsNullAndLoggedOnce) {
    LogLines log;
    EXPECT_EQ(cache().frame("ghost.png"), nullptr);
    EXPECT_EQ(cache().frame("ghost.png"), nullptr);
    // The second lookup also returns null but adds no line, so code that asks again and again does
    // not flood the log.
    EXPECT_EQ(log.count("no frame \"ghost.png\""), 1u);
}

TEST_F(FrameTest, RemoveUnusedFramesKeepsFramesHeldBySpritesAndAnimations) {
    ASSERT_EQ(cache().addSheet("Band/squirrel1.plist"), 5);
    RefPtr<Sprite> standing(Sprite::createWithFrameName("sqrl1_1.png"));
    RefPtr<Animation> walk(Animation::createWithFrameNames({"sqrl1_4.png", "sqrl1_5.png"}, 0.1f));
    // Clears the pending releases from creation, leaving the two RefPtrs as the owners of the
    // sprite and the animation. Without this the later assignments of null would not free them.
    AutoreleasePool::instance().drain();

    // The sprite holds frame 1 and the animation frames 4 and 5. Frames 2 and 3 have no holder
    // besides the cache, so the sweep drops them.
    cache().removeUnusedFrames();
    EXPECT_NE(cache().frame("sqrl1_1.png"), nullptr);
    EXPECT_NE(cache().frame("sqrl1_4.png"), nullptr);
    EXPECT_NE(cache().frame("sqrl1_5.png"), nullptr);
    EXPECT_FALSE(cache().contains("sqrl1_2.png"));
    EXPECT_FALSE(cache().contains("sqrl1_3.png"));

    // The creature died: its sprite is gone, its standing frame is still found by name
    // while the animation holds... and once both go, the next sweep drops them.
    standing = nullptr;
    walk = nullptr;
    cache().removeUnusedFrames();
    EXPECT_EQ(cache().count(), 0u);
    // Adding the sheet again brings them all back.
    EXPECT_EQ(cache().addSheet("Band/squirrel1.plist"), 5);
}

TEST_F(FrameTest, SheetReaderSurvivesRandomBytes) {
    assets.writePng("fuzz.png", 64, 64);
    // The side of 0 means no texture is written, so the sheet uses the 64 × 64 one made above.
    assets.writeSheet("good.plist", "fuzz.png", 0, 0, {{"f1.png", Rect(0, 0, 8, 8)}, {"f2.png", Rect(8, 0, 8, 8)}});
    std::ifstream in(assets.root() + "/good.plist", std::ios::binary);
    std::string valid((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto inputs = randomByteStrings(150, 400, 21);
    // Altered copies of a valid sheet get further into the reader than random bytes, most of which
    // fail at the start.
    for (auto& m : mutations(valid, 250, 23)) inputs.push_back(std::move(m));
    LogLines quiet;
    for (const auto& bytes : inputs) {
        cache().removeAll();
        assets.write("fuzz.plist", bytes);
        int added = cache().addSheet("fuzz.plist");
        EXPECT_GE(added, 0);
        // The valid sheet has two frames, and damaging it must not produce more.
        EXPECT_LE(added, 2);
        for (const char* name : {"f1.png", "f2.png"}) {
            // Either frame may be lost to the damage, but one that is accepted must not reach past
            // the texture's right or bottom edge.
            if (SpriteFrame* f = cache().frame(name)) {
                EXPECT_LE(f->texelRect().maxX(), 64);
                EXPECT_LE(f->texelRect().maxY(), 64);
            }
        }
    }
}

class AnimationTest : public FrameTest {
protected:
    // The base SetUp comes first because it writes the sheet that is loaded here.
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_EQ(cache().addSheet("Band/squirrel1.plist"), 5);
    }
};

TEST_F(AnimationTest, ShowsFrameFloorOfProgressTimesCount) {
    Animation* anim = Animation::createWithFrameNames(
        {"sqrl1_2.png", "sqrl1_3.png", "sqrl1_4.png", "sqrl1_5.png"}, 0.1f);
    ASSERT_EQ(anim->frameCount(), 4u);
    EXPECT_FLOAT_EQ(anim->duration(), 0.4f);
    Sprite* sprite = Sprite::createWithFrameName("sqrl1_1.png");
    scene->addChild(sprite);
    PlayAnimation* play = PlayAnimation::create(anim);
    // The action is driven by hand, so update receives exact progress values and no frame time is
    // involved.
    play->startWithTarget(sprite);
    // With four frames, 0.249 × 4 = 0.996 still shows index 0 and 0.25 × 4 = 1 moves to the next.
    // Progress 1 would give index 4, past the end, so the last frame stays.
    struct Case {
        float t;
        const char* frame;
    } cases[] = {{0, "sqrl1_2.png"},    {0.249f, "sqrl1_2.png"}, {0.25f, "sqrl1_3.png"},
                 {0.5f, "sqrl1_4.png"}, {0.99f, "sqrl1_5.png"},  {1, "sqrl1_5.png"}};
    for (const auto& c : cases) {
        play->update(c.t);
        EXPECT_EQ(sprite->frameName(), c.frame) << "t " << c.t;
    }
}

TEST_F(AnimationTest, RunsOverItsDurationAndRestoresOnlyWhenAsked) {
    // Held by a RefPtr because the steps drain the pool, and the second round needs the same
    // animation.
    RefPtr<Animation> anim(Animation::createWithFrameNames({"sqrl1_2.png", "sqrl1_3.png"}, 0.1f));
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore);
        Sprite* sprite = Sprite::createWithFrameName("sqrl1_1.png");
        scene->addChild(sprite);
        PlayAnimation* play = PlayAnimation::create(anim.get(), restore);
        // Two frames over 0.35 s get 0.175 s each. At 0.1 s the index is floor(0.57) = 0, at 0.2 s
        // floor(1.14) = 1, and the last step passes the end at 0.4 s.
        play->setDuration(0.35f);  // spread evenly
        sprite->runAction(play);
        headless().step(0.1f);
        EXPECT_EQ(sprite->frameName(), "sqrl1_2.png");
        headless().step(0.1f);
        EXPECT_EQ(sprite->frameName(), "sqrl1_3.png");
        headless().step(0.2f);
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
        EXPECT_EQ(sprite->frameName(), restore ? "sqrl1_1.png" : "sqrl1_3.png");
    }
}

TEST_F(AnimationTest, RestoresAPlainTextureToo) {
    // This sprite shows a whole texture and has no frame, so restoring must bring back the
    // texture, its 10 × 10 size and the empty frame name.
    assets.writePng("still.png", 10, 10);
    Sprite* sprite = Sprite::create("still.png");
    scene->addChild(sprite);
    Animation* anim = Animation::createWithFrameNames({"sqrl1_2.png"}, 0.1f);
    PlayAnimation* play = PlayAnimation::create(anim, true);
    sprite->runAction(play);
    headless().step(0.05f);
    EXPECT_EQ(sprite->frameName(), "sqrl1_2.png");
    // Stopped at 0.05 s of 0.1 s: the old look returns on an early stop too, not only when the
    // animation runs out.
    sprite->stopAllActions();
    EXPECT_EQ(sprite->textureName(), "still.png");
    EXPECT_EQ(sprite->contentSize(), Size(10, 10));
    EXPECT_EQ(sprite->frameName(), "");
}
