// Map mode: entering at half size inside the level's bounds, the one-finger drag with its
// edges, what freezes, and leaving back to the stored zoom.
#include "engine/Actions.h"
#include "engine/Touch.h"
#include "level/LevelHudTags.h"
#include "tests/level/PlayExtrasTestSupport.h"

namespace level_test {
namespace {

using engine::TouchPhase;
using engine::Vec2;

// The tests switch the mode with onMap or toggleMap, and drag either through moveMap directly or
// with touches sent through the whole screen.
class MapModeTest : public PlayExtrasTest {
protected:
    // A 2000 x 1000 level at scale 1 with the layer at (-800, -300).
    LevelScene* wideLevel() {
        LevelScene* level = playable(2000, 1000);
        // A fixed zoom and position give every test the same start, from which the map's position
        // is worked out.
        level->setScale(1);
        level->setPosition({-800, -300});
        return level;
    }
    // Hands moveMap a touch that has moved once, so the drag is the difference of the two points
    // and no touch has to begin on the screen first.
    void dragMap(LevelScene* level, Vec2 from, Vec2 to) {
        engine::Touch touch(0, from);
        touch.moveTo(to);
        level->moveMap(&touch);
    }
};

TEST_F(MapModeTest, EnteringHalvesTheViewAndHoldsThePlay) {
    LevelScene* level = wideLevel();
    level->onMap(nullptr);
    EXPECT_TRUE(level->mapMode);
    EXPECT_TRUE(level->paused);
    EXPECT_FLOAT_EQ(level->scale(), 0.5f);
    EXPECT_EQ(level->position(), Vec2(-400, -150));

    for (int tag : {kTagMapSprite, kTagMapMenu, kTagPauseSprite, kTagPauseMenu, kTagWeapon1, kTagWeaponMenu,
                    kTagShieldMenu, kTagShieldSprite, kTagHudScore, kTagHudAcorns, kTagHudHealth,
                    kTagHudLevel, kTagHudKeys, kTagHudEnemies, kTagThrowsLabel, kTagHeart, kTagAcornIcon,
                    kTagKeyIcon, kTagEnemyIcon, kTagShieldCount, kTagShieldBubble, kTagThrowsBubble})
        EXPECT_FALSE(shown(tag)) << tag;
    EXPECT_TRUE(shown(kTagResumeSprite));
    EXPECT_TRUE(shown(kTagResumeMenu));
    ASSERT_TRUE(shown(kTagMapModeLabel));
    EXPECT_EQ(hud(kTagMapModeLabel)->opacity(), 120);

    const double clock = level->elapsed;
    step(60);
    EXPECT_EQ(level->elapsed, clock);
    EXPECT_GT(hud(kTagMapModeLabel)->opacity(), 0);
    step(61);
    EXPECT_EQ(hud(kTagMapModeLabel)->opacity(), 0);
}

TEST_F(MapModeTest, EnteringKeepsTheLevelsEdgesInView) {
    struct Case {
        int width, height;
        Vec2 before, after;
    };
    // The window is 480 x 320. At half size the first level is 1000 x 500, so the lowest position
    // is 480 - 1000 = -520 and 320 - 500 = -180; halving alone would give (-750, -300). The second
    // is only 300 wide, so its x is held at 0.
    const Case cases[] = {
        {2000, 1000, {-1500, -600}, {-520, -180}},  // halved past the right and top edges
        {600, 1000, {-100, -300}, {0, -150}},       // narrower than the window at half size
    };
    LevelScene* level = playable(2000, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The bounds are taken from the game data on entering, so one level can serve both sizes.
        GameData.LevelWidth = static_cast<float>(c.width);
        GameData.LevelHeight = static_cast<float>(c.height);
        // The case before left the map open. It is closed first, so that the toggle below enters,
        // and before the scale is set, because leaving changes the scale.
        if (level->mapMode) level->toggleMap();
        level->setScale(1);
        level->setPosition(c.before);
        level->toggleMap();
        EXPECT_EQ(level->position(), c.after);
    }
}

TEST_F(MapModeTest, DragMovesTheMapWithinTheLevel) {
    struct Case {
        Vec2 start, delta, end;
    };
    // Half size: x from -760 (exclusive) to 0, the right edge at -520; y down to -180.
    const Case cases[] = {
        {{-400, -150}, {50, 20}, {-350, -130}},
        {{-400, -150}, {500, 0}, {-400, -150}},    // would pass the left edge: dropped
        {{-400, -150}, {0, 200}, {-400, -150}},    // would pass the bottom edge: dropped
        {{-400, -150}, {-150, 0}, {-520, -150}},   // overshoots the right edge: stops there
        {{-400, -150}, {0, -40}, {-400, -180}},    // overshoots the top edge: stops there
        {{-400, -150}, {-400, 0}, {-400, -150}},   // far past the right edge: dropped
        {{-100, -50}, {100, 50}, {-100, -50}},     // reaching 0 is dropped too
    };
    LevelScene* level = wideLevel();
    level->toggleMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta.x << "," << c.delta.y);
        // Each case starts from its own position, so a dropped drag cannot hide behind the one
        // before.
        level->setPosition(c.start);
        dragMap(level, {200, 100}, {200 + c.delta.x, 100 + c.delta.y});
        EXPECT_EQ(level->position(), c.end);
    }
}

TEST_F(MapModeTest, OneFingerDragThroughTheScreen) {
    LevelScene* level = wideLevel();
    level->toggleMap();
    headless().touches(TouchPhase::Began, {{0, 200, 100}});
    headless().touches(TouchPhase::Moved, {{0, 230, 110}});
    EXPECT_EQ(level->position(), Vec2(-370, -140));
    // Each move counts from the previous point and not from where the finger came down: 250 - 230
    // = 20 gives -350, while counting from 200 would give -320.
    headless().touches(TouchPhase::Moved, {{0, 250, 110}});
    EXPECT_EQ(level->position(), Vec2(-350, -140));
    headless().touches(TouchPhase::Ended, {{0, 250, 110}});
    EXPECT_EQ(level->position(), Vec2(-350, -140));
}

TEST_F(MapModeTest, NarrowMapCannotBeDraggedSideways) {
    LevelScene* level = playable(600, 1000);
    level->setPosition({-100, -300});
    level->toggleMap();
    // Entering has already moved the map from -100 to 0, the only x allowed when half the level is
    // narrower than the window.
    ASSERT_EQ(level->position().x, 0);
    for (float dx : {-60.f, 60.f}) {
        dragMap(level, {200, 100}, {200 + dx, 100});
        EXPECT_EQ(level->position().x, 0) << dx;
    }
}

TEST_F(MapModeTest, BirdsAndSpidersFreezeWhileOtherAnimationsGoOn) {
    LevelScene* level = wideLevel();
    // Plain nodes are enough, because the freeze goes by tag.
    engine::Node* bird = engine::Node::create();
    engine::Node* spider = engine::Node::create();
    engine::Node* bee = engine::Node::create();
    level->addChild(bird, 1, eTagBird);
    level->addChild(spider, 1, eTagSpider);
    level->addChild(bee, 1, eTagBee);
    // Ten seconds of movement, so no action ends by itself within the two seconds stepped here.
    for (engine::Node* n : {bird, spider, bee}) n->runAction(engine::MoveBy::create(10, {100, 0}));

    level->toggleMap();
    step(60);
    EXPECT_EQ(bird->position().x, 0);
    EXPECT_EQ(spider->position().x, 0);
    EXPECT_GT(bee->position().x, 0);

    // The frozen actions are held and not removed: they go on once the map is left.
    level->toggleMap();
    step(60);
    EXPECT_GT(bird->position().x, 0);
    EXPECT_GT(spider->position().x, 0);
}

TEST_F(MapModeTest, LeavingRestoresTheStoredZoomAndTheHud) {
    LevelScene* level = wideLevel();
    GameData.Weapon = eWeaponDouble;
    level->toggleMap();
    hud(kTagWeapon2)->setVisible(false);
    GameData.Database->SetVarAsFloat("scale", 0.8f);
    level->squirrel->walkRequested = true;
    level->squirrel->walking = true;
    step(30);

    level->onMap(nullptr);
    EXPECT_FALSE(level->mapMode);
    EXPECT_FALSE(level->paused);
    EXPECT_FLOAT_EQ(level->scale(), 0.8f);
    EXPECT_FLOAT_EQ(level->farHillsLayer->scale(), 0.8f);
    EXPECT_FLOAT_EQ(level->nearHillsLayer->scale(), 0.8f);
    EXPECT_FALSE(level->squirrel->walkRequested);
    EXPECT_FALSE(level->squirrel->walking);
    EXPECT_FALSE(shown(kTagResumeSprite));
    EXPECT_FALSE(shown(kTagResumeMenu));
    // Left before its fade ended: the title stops and goes.
    EXPECT_FALSE(shown(kTagMapModeLabel));
    EXPECT_EQ(hud(kTagMapModeLabel)->numberOfRunningActions(), 0u);
    EXPECT_TRUE(shown(kTagWeapon2));
    EXPECT_FALSE(shown(kTagWeapon1));
    for (int tag : {kTagMapSprite, kTagMapMenu, kTagPauseSprite, kTagPauseMenu, kTagWeaponMenu,
                    kTagShieldMenu, kTagShieldSprite, kTagShieldCount, kTagShieldBubble, kTagHudScore,
                    kTagHudAcorns, kTagHudHealth, kTagHudLevel, kTagHudKeys, kTagHudEnemies, kTagThrowsLabel,
                    kTagThrowsBubble, kTagHeart, kTagAcornIcon, kTagKeyIcon, kTagEnemyIcon})
        EXPECT_TRUE(shown(tag)) << tag;

    const double clock = level->elapsed;
    step(5);
    EXPECT_GT(level->elapsed, clock);
}

TEST_F(MapModeTest, BackKeyOnTheMapLeavesTheLevel) {
    LevelScene* level = wideLevel();
    level->toggleMap();
    headless().backKey();
    EXPECT_EQ(hud(kTagDimmer), nullptr);
    EXPECT_NE(headless().director().pendingScene(), nullptr);
}

TEST_F(MapModeTest, NothingHappensAfterTheEnd) {
    LevelScene* level = wideLevel();
    GameData.LevelEnding = true;
    // The level notices the ending during a frame, so one step is needed before it counts as
    // ended.
    step();
    ASSERT_TRUE(level->levelEnded);
    const float k = level->scale();
    level->onMap(nullptr);
    EXPECT_FALSE(level->mapMode);
    EXPECT_FLOAT_EQ(level->scale(), k);
    // The pause belongs to the end of the level, and the ignored button must not lift it.
    EXPECT_TRUE(level->paused);
}

TEST_F(MapModeTest, LevelWithoutSquirrelEntersAndLeaves) {
    // Started directly from a file, so no squirrel is added. Leaving normally clears the
    // squirrel's walking, and must cope without one.
    LevelScene* level = startLevelText(levelXml("", 5, 2000, 1000));
    ASSERT_EQ(level->squirrel, nullptr);
    level->toggleMap();
    level->toggleMap();
    EXPECT_FALSE(level->mapMode);
}

}  // namespace
}  // namespace level_test
