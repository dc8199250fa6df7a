// The game, its level bot and its level checker play by one set of rules: on a flat level the
// game's own squirrel jumps where the bot's jump model says it lands, its acorns fly where the
// shared throw rule the bot and the checker aim with says, and the checker's reach ends where
// the game's highest throw does. A rule changed in the game alone moves the game and fails here.
#include "entities/GameRules.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/Node.h"
#include "entities/Acorn.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "tests/support/TempDir.h"
#include "tools/checker/LevelRules.h"
#include "tools/levelbot/BotSession.h"
#include "tools/levelbot/JumpModel.h"

namespace {

namespace fs = std::filesystem;
namespace rules = game_rules;
using levelbot::Point;

const std::string kAssets = BRAMBLESHOT_ASSETS_DIR;
constexpr double kPtm = rules::kPointsPerMetre;
constexpr double kLevelHeight = 1400;

// The generated asset root with one level of its own in place of the adventures: open ground,
// the squirrel in the middle, nothing to land on but the ground.
class FlatLevel : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kAssets + "/Adventures/1/level0.xml"))
            GTEST_SKIP() << "no generated assets in " << kAssets;
        const fs::path root = fs::path(root_.path()) / "assets";
        fs::create_directories(root / "Adventures/1");
        for (const fs::directory_entry& e : fs::directory_iterator(kAssets))
            if (e.path().filename() != "Adventures")
                fs::create_symlink(e.path(), root / e.path().filename());
        std::ofstream(root / "Adventures/1/level10.xml")
            << "<levelfile>\n"
               "  <level number=\"10\" music=\"FluffingADuck.mp3\" next=\"11\" width=\"2400\" height=\""
            << kLevelHeight << "\"/>\n"
               "  <color location=\"top\" r=\"30\" g=\"156\" b=\"215\"/>\n"
               "  <color location=\"middle\" r=\"150\" g=\"200\" b=\"230\"/>\n"
               "  <color location=\"bottom\" r=\"244\" g=\"250\" b=\"253\"/>\n"
               "  <squirrel x=\"1200\" y=\"53\"/>\n"
               "  <super_acorn x=\"2300\" y=\"60\" angle=\"0\" image=\"acorn_gold.png\"/>\n"
               "</levelfile>\n";
        session_.emplace(root.string(), root_.path(), 20270103);
        ASSERT_TRUE(session_->start(10));
        ASSERT_TRUE(settle());
    }

    void TearDown() override { session_.reset(); }

    bool settle()
    {
        for (int i = 0; i < 240; ++i) {
            session_->step();
            const Point v = session_->velocity();
            if (session_->standing() && std::hypot(v.x, v.y) < 0.05)
                return true;
        }
        return false;
    }

    // The thrown acorn in flight, if any.
    Acorn* thrownAcorn() const
    {
        LevelScene* level = session_->level();
        if (!level)
            return nullptr;
        for (engine::Node* child : level->children())
            if (auto* acorn = dynamic_cast<Acorn*>(child); acorn && acorn->thrown && acorn->body)
                return acorn;
        return nullptr;
    }

    Point acornAt(const Acorn* acorn) const { return {acorn->body->GetPosition().x * kPtm, acorn->body->GetPosition().y * kPtm}; }

    // Drags from the squirrel to `offset` from its centre and lets go.
    Acorn* throwTo(Point offset)
    {
        session_->level()->acornAmmo = 10;
        const Point c = session_->centre();
        session_->touch(engine::TouchPhase::Began, session_->toWindow(c));
        session_->step();
        const Point w = session_->toWindow({c.x + offset.x, c.y + offset.y});
        session_->touch(engine::TouchPhase::Moved, w);
        session_->step();
        session_->touch(engine::TouchPhase::Ended, w);
        return thrownAcorn();
    }

    engine::test::TempDir root_{"game-rules"};
    std::optional<levelbot::BotSession> session_;
};

TEST_F(FlatLevel, TheSquirrelStandsAsTheRulesSay)
{
    const Squirrel* s = session_->squirrel();
    ASSERT_NE(s, nullptr);
    // The generated frames are the picture the body sizes are fractions of.
    EXPECT_EQ(s->textureRect().size.width, rules::kSquirrelPictureWidth);
    EXPECT_EQ(s->textureRect().size.height, rules::kSquirrelPictureHeight);
    const double ground = session_->ledges().front().y;
    // Box2D keeps a skin round every polygon.
    EXPECT_NEAR(session_->centre().y - ground, levelcheck::kStandHeight + 2 * b2_polygonRadius * kPtm, 0.25);
}

TEST_F(FlatLevel, JumpsLandWhereTheBotsModelSays)
{
    struct Case {
        const char* what;
        Point tap;  // from the body centre, level points
    };
    const Case cases[] = {
        {"short hop right", {95, 20}},   {"short hop left", {-95, 20}},   {"long jump right", {200, 60}},
        {"long jump left", {-200, 60}},  {"high jump right", {120, 200}}, {"steep jump left", {-40, 230}},
        {"flat leap right", {230, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(session_->start(10));
        ASSERT_TRUE(settle());
        const Point from = session_->centre();
        const Point tap{from.x + c.tap.x, from.y + c.tap.y};
        ASSERT_TRUE(levelbot::BotSession::touchable(session_->toWindow(tap)));
        // Nearer, the touch would start an aim.
        const double aimRadius = rules::kAimStartReach * rules::kAimFactor * session_->squirrel()->aimRing->contentSize().width;
        ASSERT_GT(std::hypot(c.tap.x, c.tap.y), aimRadius);
        const levelbot::Landing predicted = levelbot::JumpModel(session_->ledges(), session_->levelWidth()).predict(from, tap);
        ASSERT_EQ(predicted.ledge, 0);

        session_->touch(engine::TouchPhase::Began, session_->toWindow(tap));
        session_->touch(engine::TouchPhase::Ended, session_->toWindow(tap));
        session_->step(3);
        ASSERT_TRUE(settle());
        // The model's foot and tilt approximate the game's box (a point or two); the rules are
        // the same, so a rule of the game's own would move the landing by many more.
        EXPECT_NEAR(session_->centre().x, predicted.x, 3);
    }
}

TEST_F(FlatLevel, AcornsFlyAsTheSharedThrowRuleSays)
{
    struct Case {
        const char* what;
        Point to;  // from the acorn's release place, level points
        double seconds;
    };
    const Case cases[] = {
        {"up and right", {160, 120}, 0.5}, {"far left", {-300, 40}, 0.6}, {"lob", {80, 260}, 0.9},
        {"quick flat", {120, 10}, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(session_->start(10));
        ASSERT_TRUE(settle());
        const rules::Velocity<double> release = rules::throwOffset(rules::ballisticVelocity(c.to.x / kPtm, c.to.y / kPtm, c.seconds));
        Acorn* acorn = throwTo({release.x * kPtm, release.y * kPtm});
        ASSERT_NE(acorn, nullptr) << "nothing thrown";
        // The acorn leaves from the aim ring's edge, not the centre: measure from there.
        const Point start = acornAt(acorn);
        session_->step(int(std::lround(c.seconds * 60)));
        ASSERT_EQ(thrownAcorn(), acorn);
        const Point at = acornAt(acorn);
        // Box2D steps the flight in frames: gravity's pull per frame comes a little early.
        const double stepping = rules::kGravity * c.seconds / 60 / 2 * kPtm;
        EXPECT_NEAR(at.x - start.x, c.to.x, 1);
        EXPECT_NEAR(at.y - start.y, c.to.y - stepping, 1);

        // The checker agrees that the point is in reach from where the squirrel stands.
        const Point from = session_->centre();
        EXPECT_TRUE(levelcheck::throwReaches(from.x, from.y, start.x + c.to.x, start.y + c.to.y, kLevelHeight));
    }
}

TEST_F(FlatLevel, TheCheckersReachEndsWhereTheGamesHighestThrowDoes)
{
    const Point from = session_->centre();
    Acorn* acorn = throwTo({0, rules::kThrowReachUp});
    ASSERT_NE(acorn, nullptr) << "nothing thrown";
    double top = acornAt(acorn).y;
    for (int i = 0; i < 120 && thrownAcorn() == acorn; ++i) {
        session_->step();
        top = std::max(top, acornAt(acorn).y);
    }
    const double rise = top - from.y;
    EXPECT_TRUE(levelcheck::throwReaches(from.x, from.y, from.x, from.y + 0.95 * rise, kLevelHeight));
    EXPECT_FALSE(levelcheck::throwReaches(from.x, from.y, from.x, from.y + 1.05 * rise, kLevelHeight));
}

} // namespace
