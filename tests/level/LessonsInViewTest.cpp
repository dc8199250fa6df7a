// The first lessons in view: the tutorial's, 1.1's and 1.2's demos as the game runs them, on
// the generated levels and pictures, at a window of every device band. For the whole demo the
// squirrel, its aim ring and arrows, the demo hand and the enemy the demo destroys lie inside
// the window and between the light box's two bars.
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/AffineTransform.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/String.h"
#include "entities/Character.h"
#include "entities/EntityTypes.h"
#include "entities/SpriteEX.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "state/GameData.h"
#include "state/SQLiteDatabase.h"
#include "tests/support/GameTestSupport.h"
#include "tests/support/Headless.h"
#include "tests/support/TempDir.h"

namespace level_test {
namespace {

const std::string kGenerated = std::string(BRAMBLESHOT_BUILD_DIR) + "/assets";

// One window of each device band, with the pictures, fonts, scale and content scale the game
// picks for it.
struct Window {
    float width, height;
    const char* folder;
    int fonts[3];
    float scale, contentScale;
};
const Window kWindows[] = {
    {480, 320, "IPhone/", {1, 3, 4}, 1.0f, 1.0f},
    {960, 640, "IPad/", {4, 5, 6}, 2.0f, 1.066667f},
    {1024, 768, "IPad/", {4, 5, 6}, 2.133333f, 1.0f},
    {2048, 1536, "IPadHD/", {6, 7, 8}, 4.266667f, 1.0f},
};

struct Box {
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    bool seen() const { return left <= right; }
    void add(const engine::Rect& r) {
        add({r.origin.x, r.origin.y});
        add({r.origin.x + r.size.width, r.origin.y + r.size.height});
    }
    void add(engine::Vec2 p) {
        left = std::min(left, p.x);
        bottom = std::min(bottom, p.y);
        right = std::max(right, p.x);
        top = std::max(top, p.y);
    }
};

// What an aim ring draws, rather than its turned picture's corners: the ring fills the top
// square of its picture, centred on the squirrel, and its pointer reaches the bottom edge.
engine::Rect ringBox(const engine::Node* ring) {
    const engine::Size size = ring->contentSize();
    const engine::AffineTransform toWindow = ring->nodeToWorldTransform();
    const engine::Vec2 centre = toWindow.apply({size.width / 2, size.height - size.width / 2});
    const engine::Vec2 edge = toWindow.apply({size.width, size.height - size.width / 2});
    const float r = std::hypot(edge.x - centre.x, edge.y - centre.y);
    Box box;
    box.add(engine::Rect(centre.x - r, centre.y - r, 2 * r, 2 * r));
    box.add(toWindow.apply({size.width / 2, 0}));
    return {box.left, box.bottom, box.right - box.left, box.top - box.bottom};
}

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "x " << b.left << "-" << b.right << ", y " << b.bottom << "-" << b.top;
}

bool isEnemy(int tag) { return tag == eTagBird || tag == eTagSpider || tag == eTagEgg || tag == eTagBeehive; }

class LessonsInViewTest : public ::testing::TestWithParam<std::tuple<int, Window>> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kGenerated + "/Adventures/1/level0.xml"))
            GTEST_SKIP() << "no generated levels in " << kGenerated;
        const Window& w = std::get<1>(GetParam());
        headless_ = std::make_unique<engine::test::Headless>(engine::Size(w.width, w.height), w.contentScale);
        engine::FileUtils::instance().setAssetRoot(kGenerated);
        kept_.keep(GameData.ResourceFolder, GameData.Database, GameData.Scale, GameData.PtmRatio, GameData.WidthScale,
                   GameData.FontNumber[eFontSmall], GameData.FontNumber[eFontMedium], GameData.FontNumber[eFontLarge],
                   GameData.CurrentWorld, GameData.CurrentLevel, GameData.NextLevel, GameData.MusicOn,
                   GameData.SoundOn, GameData.PinchZoom, GameData.Achievements, GameData.LevelWidth,
                   GameData.LevelHeight, GameData.Score, GameData.EnemyCount, GameData.EnemiesKilled);
        store_ = std::make_unique<SQLiteDatabase>();
        ASSERT_TRUE(store_->InitWithPath(dir_.file("brambleshot.db")));
        GameData.Database = store_.get();
        GameData.ResourceFolder = engine::String::create(w.folder);
        GameData.FontNumber[eFontSmall] = w.fonts[0];
        GameData.FontNumber[eFontMedium] = w.fonts[1];
        GameData.FontNumber[eFontLarge] = w.fonts[2];
        GameData.Scale = w.scale;
        GameData.PtmRatio = 32 * w.scale;
        GameData.WidthScale = w.height / 320;
        GameData.MusicOn = GameData.SoundOn = false;
        GameData.PinchZoom = false;
        GameData.Achievements = nullptr;
    }
    void TearDown() override {
        level_ = nullptr;
        headless_.reset();
        kept_.restore();
        GameData.LockSprite = nullptr;
        GameData.LevelEnding = false;
    }

    LevelScene* start(int number) {
        GameData.CurrentWorld = 1;
        GameData.CurrentLevel = number;
        GameData.NextLevel = number + 1;
        engine::Scene* scene = LevelScene::scene("Adventures/1/level" + std::to_string(number));
        engine::Director::instance().run(scene);
        level_ = dynamic_cast<LevelScene*>(scene->childByTag(1));
        return level_.get();
    }

    engine::Sprite* demoHand() const {
        for (engine::Node* child : level_->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(child);
                s && s->zOrder() == 100 && s->textureName().find("hand.png") != std::string::npos)
                return s;
        return nullptr;
    }

    std::unique_ptr<engine::test::Headless> headless_;
    engine::test::TempDir dir_{"lessons-in-view"};
    std::unique_ptr<SQLiteDatabase> store_;
    game_test::KeptValues kept_;
    engine::RefPtr<LevelScene> level_;
};

TEST_P(LessonsInViewTest, DemoStaysBetweenTheBars) {
    const int number = std::get<0>(GetParam());
    const Window& w = std::get<1>(GetParam());
    LevelScene* level = start(number);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->squirrel, nullptr);
    ASSERT_TRUE(level->instructionShowing);
    engine::Node* scene = level->parent();
    const Box lower = [&] { Box b; b.add(engine::test::worldBoundingBox(scene->childByTag(303))); return b; }();
    const Box upper = [&] { Box b; b.add(engine::test::worldBoundingBox(scene->childByTag(304))); return b; }();
    ASSERT_TRUE(lower.seen() && upper.seen());
    engine::Sprite* hand = demoHand();
    ASSERT_NE(hand, nullptr);
    Squirrel* squirrel = level->squirrel;

    // Where each piece was drawn over the whole demo, the enemies' while they lived. The hand's
    // picture hangs right of and below its finger, and the walk demo's drag ends near the
    // window's right edge: across, the finger must show; up and down, the whole hand.
    std::map<std::string, Box> drawn;
    Box finger;
    std::map<SpriteEX*, Box> enemies;
    std::set<SpriteEX*> destroyed;
    auto add = [&](const std::string& what, engine::Node* node, bool ring = false) {
        if (node && node->isVisible() && node->opacity() > 0)
            drawn[what].add(ring ? ringBox(node) : engine::test::worldBoundingBox(node));
    };
    for (int frames = 0; level->instructionShowing && frames < 60 * 12; ++frames) {
        headless_->step();
        if (!level->instructionShowing) break;
        add("squirrel", squirrel);
        add("aim ring", squirrel->aimRing, true);
        add("red aim ring", squirrel->aimRingRed, true);
        for (engine::Sprite* arrow : squirrel->aimArrows) add("aim arrow", arrow);
        add("demo hand", hand);
        if (hand->opacity() > 0) finger.add(engine::test::worldPosition(hand));
        for (b2Body* b = level->world->GetBodyList(); b; b = b->GetNext()) {
            SpriteEX* e = bodyEntity(b);
            auto* c = dynamic_cast<Character*>(e);
            if (!c || !isEnemy(e->tag())) continue;
            if (c->health > 0 && c->lifeState != eLifeDead)
                enemies[e].add(engine::test::worldBoundingBox(e));
            else
                destroyed.insert(e);
        }
    }
    EXPECT_FALSE(level->instructionShowing) << "the demo did not end";
    ASSERT_TRUE(drawn.count("squirrel"));
    ASSERT_TRUE(drawn.count("demo hand"));
    if (number > 0) {
        EXPECT_TRUE(drawn.count("aim ring")) << "no aim shown";
        EXPECT_EQ(destroyed.size(), 1u) << "the demo destroys its target, and nothing else";
    }
    for (SpriteEX* e : destroyed) drawn["the demo's target"] = enemies[e];

    const float bandBottom = lower.top, bandTop = upper.bottom;
    auto where = [&](const std::string& what, const Box& box) {
        std::ostringstream out;
        out << what << " drawn at " << box << " in a " << w.width << " x " << w.height << " window, open band y "
            << bandBottom << "-" << bandTop;
        return out.str();
    };
    for (const auto& [what, box] : drawn) {
        EXPECT_GE(box.bottom, bandBottom) << where(what, box);
        EXPECT_LE(box.top, bandTop) << where(what, box);
        const bool hand = what == "demo hand";
        const Box& across = hand ? finger : box;
        EXPECT_GE(across.left, 0) << where(hand ? "the demo hand's finger" : what, across);
        EXPECT_LE(across.right, w.width) << where(hand ? "the demo hand's finger" : what, across);
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int, Window>>& info) {
    const Window& w = std::get<1>(info.param);
    return "Level" + std::to_string(std::get<0>(info.param)) + "At" + std::to_string(int(w.width)) + "x" +
           std::to_string(int(w.height));
}

INSTANTIATE_TEST_SUITE_P(EveryBand, LessonsInViewTest,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::ValuesIn(kWindows)), caseName);

}  // namespace
}  // namespace level_test
