// Sky and weather of a level: the effect element's rain and stars, the sun and the clouds.
#include <algorithm>

#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "tests/level/PlayExtrasTestSupport.h"

namespace level_test {
namespace {

// Builds levels whose text carries sky or weather elements and checks the nodes that come out of
// them. Rain is looked up among the level's own children, while stars, moon, sun and clouds are
// found on its sky layer by picture name. Two tests call addRain and addStars directly and reuse
// one level over their rounds; the tests that build a new level in each round let go of the old
// one first. Window size and GameData.Scale have to be set before a level is built, because counts
// and positions follow from them.
class SkyWeatherTest : public PlayExtrasTest {
protected:
    LevelScene* withSky(const std::string& elements, int width = 1920, int height = 960) {
        return startLevelText(levelXml(elements, 5, width, height));
    }
    // Keeps the order of the child list, which lets a test take back() as the system it has just
    // added.
    std::vector<engine::ParticleSystem*> rains() const {
        std::vector<engine::ParticleSystem*> out;
        for (engine::Node* child : level_->children())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) out.push_back(p);
        return out;
    }
    // Matches part of the texture name, so the folder in front of the picture does not matter.
    std::vector<engine::Sprite*> skySprites(const std::string& picture) const {
        std::vector<engine::Sprite*> out;
        for (engine::Node* child : level_->skyLayer->children())
            if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->textureName().find(picture) != std::string::npos)
                out.push_back(s);
        return out;
    }
};

// Angle, speed and rate are read only for rows with rain. A star count of 0 also means that no
// moon is expected.
struct EffectCase {
    const char* type;
    bool rain;
    float angle, speed, rate;
    int stars;
    int brightness;
};

TEST_F(SkyWeatherTest, EffectElements) {
    // 1920 x 960: emission = rate x 4, life 6 s.
    const EffectCase cases[] = {
        {"Rain", true, -90, 100, 13 * 4, 0, 0},
        {"WindyRain", true, -60, 200, 17 * 4, 0, 0},
        {"StormyNight", true, -70, 150, 15 * 4, 0, 0},
        {"Stars", false, 0, 0, 0, 19, 255},
        {"DimStars", false, 0, 0, 0, 19, 150},
        {"Snow", false, 0, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0, 0},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.type);
        writeLevel("Adventures/3/level5", levelXml(string_format("<effect type=\"%s\"/>", c.type), 5, 1920, 960));
        // The scene is built but never run, so the stars still have their starting opacity when it
        // is compared.
        engine::Scene* scene = LevelScene::scene("Adventures/3/level5");
        level_ = dynamic_cast<LevelScene*>(scene->childByTag(1));
        ASSERT_NE(level_.get(), nullptr);

        const auto found = rains();
        ASSERT_EQ(found.size(), c.rain ? 1u : 0u);
        if (c.rain) {
            engine::ParticleSystem* rain = found.front();
            EXPECT_EQ(rain->zOrder(), 1);
            EXPECT_EQ(rain->totalParticles(), 1000);
            EXPECT_FLOAT_EQ(rain->angle(), c.angle);
            EXPECT_FLOAT_EQ(rain->angleVar(), 10);
            EXPECT_FLOAT_EQ(rain->speed(), c.speed);
            EXPECT_FLOAT_EQ(rain->emissionRate(), c.rate);
            EXPECT_FLOAT_EQ(rain->life(), 6);
            EXPECT_FLOAT_EQ(rain->startSize(), 10);
            EXPECT_FLOAT_EQ(rain->startSizeVar(), 2);
            EXPECT_FLOAT_EQ(rain->endSize(), 10);
            EXPECT_FLOAT_EQ(rain->endSizeVar(), 2);
            EXPECT_TRUE(rain->isAutoRemoveOnFinish());
            EXPECT_EQ(rain->positionType(), engine::ParticleSystem::PositionType::Grouped);
            // Centred on the level's top edge and spread 0.75 of the width to each side.
            EXPECT_EQ(rain->position(), engine::Vec2(960, 960));
            // 0.75 x 1920 = 1440, so drops start anywhere from x -480 to 2400, and slanting rain
            // still reaches both ends of the level.
            EXPECT_EQ(rain->posVar(), engine::Vec2(1440, 0));
            ASSERT_NE(rain->texture(), nullptr);
        }
        const auto stars = skySprites("star.png");
        EXPECT_EQ(stars.size(), static_cast<size_t>(c.stars));
        for (engine::Sprite* star : stars) {
            EXPECT_EQ(star->opacity(), c.brightness);
            EXPECT_EQ(star->zOrder(), 10);
        }
        EXPECT_EQ(skySprites("moon.png").size(), c.stars ? 1u : 0u);
        // Dropped before the pool drains, so that this round's level does not live on while the
        // next one is loaded.
        level_ = nullptr;
        engine::AutoreleasePool::instance().drain();
    }
}

TEST_F(SkyWeatherTest, RainFallsDownward) {
    for (int offset : {0, 30, 20}) {
        SCOPED_TRACE(offset);
        // Only the first round builds a level; later rounds add one more rain system to it.
        LevelScene* level = level_.get() ? level_.get() : withSky("", 1920, 960);
        level->addRain(offset, 150, 15, 0);
        engine::ParticleSystem* rain = rains().back();
        // About two seconds, less than the 6 s life, so the first drops are still there to be
        // measured.
        step(120);
        ASSERT_GT(rain->particleCount(), 0u);
        // The angle varies by 10 degrees: even the flattest rain, at -60, gets no flatter than
        // -50, which still points down.
        for (const auto& p : rain->particles()) ASSERT_LT(p.velocity.y, 0);
        // Starts at the emitter's own height, so it can rise only if a drop is above it.
        float top = 0;
        for (const auto& p : rain->particles()) top = std::max(top, p.pos.y);
        // Grouped: the drops live in the system's space and have left its spot downward.
        EXPECT_LE(top, 0);
    }
}

TEST_F(SkyWeatherTest, StarCountFollowsTheWindow) {
    engine::View::shared().setFrameSize(1024, 768);
    GameData.Scale = 1024.0f / 480;
    withSky("<effect type=\"Stars\"/>");
    EXPECT_EQ(skySprites("star.png").size(), 46u);
    ASSERT_EQ(skySprites("moon.png").size(), 1u);
    // The moon scales with the window: 330 x 1024 / 480 gives x 704.
    EXPECT_EQ(skySprites("moon.png")[0]->position(), engine::Vec2(330 * GameData.Scale, 250 * GameData.Scale));
}

TEST_F(SkyWeatherTest, StarsTwinkleBetweenSeventyPercentAndFull) {
    for (int brightness : {255, 150}) {
        SCOPED_TRACE(brightness);
        LevelScene* level = level_.get() ? level_.get() : withSky("");
        // Loops over a copy, because removeChild changes the list being walked. Without the
        // clearing, stars of the first brightness would be counted in the second round.
        for (engine::Node* child : std::vector<engine::Node*>(level->skyLayer->children()))
            if (dynamic_cast<engine::Sprite*>(child)) level->skyLayer->removeChild(child);
        level->addStars(brightness);
        const auto stars = skySprites("star.png");
        ASSERT_EQ(stars.size(), 19u);
        // Cut to a whole number as opacity is: 255 x 0.7 = 178.5 gives 178.
        const int floor = static_cast<int>(brightness * 0.7);
        // Each starts at the far end of the range, so the first star read replaces the lowest
        // value.
        int lowest = 255, highest = 0;
        // Looks at every frame, since a star touches its extremes only briefly. The values of all
        // stars are pooled, so it is enough that some star reaches each end.
        for (int frame = 0; frame < 60 * 7; ++frame) {
            step();
            for (engine::Sprite* star : stars) {
                lowest = std::min<int>(lowest, star->opacity());
                highest = std::max<int>(highest, star->opacity());
            }
        }
        EXPECT_EQ(lowest, floor);
        // Full opacity is the top for the dim stars too; their brightness lowers only the floor.
        EXPECT_EQ(highest, 255);
        for (engine::Sprite* star : stars) {
            EXPECT_GE(star->scale(), 0.4f);
            EXPECT_LE(star->scale(), 1.0f);
            // The ranges are the 480 x 320 window moved by 10 and 50: x from 10 to 490, y from 50
            // to 370.
            EXPECT_GE(star->position().x, 10);
            EXPECT_LT(star->position().x, 490);
            EXPECT_GE(star->position().y, 50);
            EXPECT_LT(star->position().y, 370);
        }
    }
}

TEST_F(SkyWeatherTest, SunAndCloudsOnTheSkyLayer) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        GameData.Scale = scale;
        withSky("<sun x=\"100\" y=\"300\" image=\"sun.png\"/><cloud x=\"50\" y=\"250\" image=\"cloud.png\"/>");
        const auto suns = skySprites("sun.png");
        ASSERT_EQ(suns.size(), 1u);
        EXPECT_EQ(suns[0]->zOrder(), 39);
        EXPECT_EQ(suns[0]->anchorPoint(), engine::Vec2(0, 0.99f));
        EXPECT_EQ(suns[0]->position(), engine::Vec2(100 * scale, 300 * scale));

        const auto clouds = skySprites("cloud.png");
        // One cloud element makes two sprites.
        ASSERT_EQ(clouds.size(), 2u);
        // A phone's cloud hangs from its top-left corner, elsewhere from its left middle.
        const engine::Vec2 anchor = scale == 1 ? engine::Vec2(0, 1) : engine::Vec2(0, 0.5f);
        // The second cloud starts 1.25 screen widths behind the first: 50 - 600 = -550 at scale 1,
        // and -1100 at scale 2.
        const float startX[] = {50 * scale, (50 - 1.25f * 480) * scale};
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(clouds[i]->zOrder(), 40);
            EXPECT_EQ(clouds[i]->opacity(), 180);
            EXPECT_EQ(clouds[i]->anchorPoint(), anchor);
            EXPECT_FLOAT_EQ(clouds[i]->position().x, startX[i]);
        }
        step(60);
        // Both drift right by 2 points a second times the scale, so their distance stays the same.
        // The tolerance allows for rounding over sixty small moves.
        for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(clouds[i]->position().x, startX[i] + 2 * scale, 1e-3);
        level_ = nullptr;
        // Clears the director's scene before the next round builds a level at another scale.
        engine::Director::instance().reset();
    }
}

}  // namespace
}  // namespace level_test
