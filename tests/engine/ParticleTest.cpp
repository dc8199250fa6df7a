// Particle systems: emission, lifetimes, motion, finishing, drawing.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace engine::test;

namespace {

class ParticleTest : public MediaTest {
protected:
    // The base SetUp has to come first, and the image must exist before a test loads it by name.
    void SetUp() override {
        MediaTest::SetUp();
        assets.writePng("Raindrop.png", 32, 32);
    }
    size_t quadsDrawn() { return drawn(0).size(); }
};

}  // namespace

TEST_F(ParticleTest, RainPresetFallsAndRateIsTotalOverLife) {
    ParticleSystem* rain = ParticleSystem::createRain(1000);
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->duration(), ParticleSystem::kForever);
    EXPECT_EQ(rain->angle(), -90);
    EXPECT_EQ(rain->angleVar(), 5);
    EXPECT_EQ(rain->speed(), 130);
    EXPECT_EQ(rain->gravity(), Vec2(10, -10));
    // The rate is the total divided by the life: 1000 particles over 4.5 s give about 222.2 per
    // second.
    EXPECT_FLOAT_EQ(rain->emissionRate(), 1000 / 4.5f);
    EXPECT_FLOAT_EQ(rain->endColor().a, 0.5f);
    EXPECT_EQ(rain->anchorPoint(), Vec2(0, 0));

    // This system never joins the scene. Only the preset's settings are read.
    ParticleSystem* sun = ParticleSystem::createSun(30);
    EXPECT_TRUE(sun->isBlendAdditive());
    EXPECT_EQ(sun->angleVar(), 360);

    rain->setPositionType(ParticleSystem::PositionType::Grouped);
    scene->addChild(rain);
    headless().runFor(1.0f);
    // 222.2 per second, fractions carried: 222 after one second.
    EXPECT_NEAR(double(rain->particleCount()), 222, 1);
    // Emission points down at -90 degrees with a spread of 5, and gravity pulls down as well, so
    // no particle may move up.
    for (const auto& p : rain->particles()) EXPECT_LT(p.velocity.y, 0);
    float lowest = 0;
    for (const auto& p : rain->particles()) lowest = std::min(lowest, p.pos.y);
    // At speed 130 for one second, plus 5 from gravity, the oldest particles fall about 135, which
    // leaves some room above the limit of -100.
    EXPECT_LT(lowest, -100);
}

TEST_F(ParticleTest, TotalCapsTheLiveCountAndLivesEnd) {
    ParticleSystem* system = ParticleSystem::create(10);
    system->setLife(0.5f);
    system->setEmissionRate(100);
    scene->addChild(system);
    // At 100 per second, 0.3 s would give about 30 particles, but the total of 10 caps them. None
    // has reached the end of its 0.5 s life yet.
    headless().runFor(0.3f);
    EXPECT_EQ(system->particleCount(), 10u);
    system->stopSystem();
    // Stopping only ends emission. The particles already out live on, and 0.6 s is longer than the
    // 0.5 s life, so all are gone afterwards.
    headless().runFor(0.6f);
    EXPECT_EQ(system->particleCount(), 0u);
    EXPECT_EQ(system->parent(), scene);  // no auto-remove asked
}

TEST_F(ParticleTest, FinishedSystemRemovesItselfWhenAsked) {
    ParticleSystem* burst = ParticleSystem::create(30);
    burst->setDuration(0.2f);
    burst->setLife(0.3f);
    burst->setEmissionRate(150);
    burst->setAutoRemoveOnFinish(true);
    scene->addChild(burst);
    // Emission ends at 0.2 s, but particles live for 0.3 s. At 0.25 s the system is therefore
    // inactive with particles still alive, and it must stay in the scene until they are gone.
    headless().runFor(0.25f);
    EXPECT_FALSE(burst->isActive());
    EXPECT_GT(burst->particleCount(), 0u);
    EXPECT_EQ(burst->parent(), scene);
    headless().runFor(0.5f);
    // Asks the scene and not burst, because the removal may have freed the system.
    EXPECT_EQ(scene->childrenCount(), 0u);
}

TEST_F(ParticleTest, GroupedParticlesMoveWithTheSystemFreeOnesStay) {
    for (auto type : {ParticleSystem::PositionType::Grouped, ParticleSystem::PositionType::Free}) {
        ParticleSystem* system = ParticleSystem::create(5);
        ASSERT_TRUE(system->setTextureFile("Raindrop.png"));
        system->setPositionType(type);
        // The life is far longer than the test and the total is 5, so the same five particles are
        // there before and after the move.
        system->setLife(10);
        system->setEmissionRate(100);
        system->setStartSize(4);
        system->setPosition(Vec2(100, 100));
        scene->addChild(system);
        // 0.05 s at 100 per second emits exactly the 5 particles that the total allows.
        headless().runFor(0.05f);
        ASSERT_EQ(system->particleCount(), 5u);
        system->setPosition(Vec2(200, 100));
        // A step of zero time draws again without moving the particles, so a change of place can
        // only come from setPosition.
        headless().step(0);
        const auto commands = headless().renderer().commands();
        ASSERT_EQ(commands.size(), 5u);
        // The mean x of two opposite corners is the centre. After the move from 100 to 200 it
        // reads 200 for Grouped and still 100 for Free.
        float centreX = (commands[0].quad.corners[0].x + commands[0].quad.corners[2].x) / 2;
        bool grouped = type == ParticleSystem::PositionType::Grouped;
        EXPECT_NEAR(centreX, grouped ? 200 : 100, 0.5) << "grouped " << grouped;
        // The quad is 4 wide, the start size, and not 32 as the image is.
        EXPECT_NEAR(commands[0].quad.corners[2].x - commands[0].quad.corners[0].x, 4, 1e-3);
        // The system must go before the next pass, which expects five draw commands of its own.
        system->removeFromParent();
    }
}

TEST_F(ParticleTest, DrawsOneTexturedQuadPerLiveParticle) {
    ParticleSystem* sun = ParticleSystem::createSun(20);
    ASSERT_TRUE(sun->setTextureFile("Raindrop.png"));
    scene->addChild(sun);
    EXPECT_EQ(quadsDrawn(), 0u);
    headless().runFor(0.2f);
    size_t live = sun->particleCount();
    ASSERT_GT(live, 0u);
    EXPECT_EQ(quadsDrawn(), live);
    const auto& quad = headless().renderer().commands()[0].quad;
    EXPECT_EQ(quad.textureName, "Raindrop.png");
    EXPECT_TRUE(quad.additive);
    EXPECT_EQ(quad.texCoords[2], Vec2(1, 0));

    LogLines log;
    // A failed load returns false and leaves the texture that was set before in place.
    EXPECT_FALSE(sun->setTextureFile("missing.png"));
    EXPECT_EQ(sun->texture()->name(), "Raindrop.png");
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    // Both runs build a new system with the same seed and the same steps, so the positions must
    // agree exactly and need no tolerance.
    auto run = [&] {
        ParticleSystem* system = ParticleSystem::createSun(50);
        system->setRandomSeed(99);
        scene->addChild(system);
        headless().runFor(0.5f);
        std::vector<float> xs;
        for (const auto& p : system->particles()) xs.push_back(p.pos.x);
        system->removeFromParent();
        return xs;
    };
    auto first = run();
    // Two empty lists would also compare equal, so the first run must have produced something.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(run(), first);
}

TEST_F(ParticleTest, HeldWhileNotInARunningScene) {
    // Without a parent the system needs this reference to outlive the pool drains.
    RefPtr<ParticleSystem> offstage(ParticleSystem::createRain(100));
    headless().runFor(0.5f);
    EXPECT_EQ(offstage->particleCount(), 0u);
    offstage->update(0.5f);  // tests may step it by hand
    EXPECT_GT(offstage->particleCount(), 0u);
}
