// Reading level files: what each element builds, the walls and blocks, and bad files.
#include <cmath>

#include "engine/BitmapLabel.h"
#include "engine/Sprite.h"
#include "entities/EntityTypes.h"
#include "entities/MyContactListener.h"
#include "level/LevelHudTags.h"
#include "tests/level/LevelTestSupport.h"

namespace level_test {
namespace {

// Box2D puts each new body at the head of the world's list, so the result runs from the newest
// body to the oldest. A test that cares which entity comes first has to sort the result itself.
std::vector<SpriteEX*> entitiesTagged(LevelScene* level, int tag) {
    std::vector<SpriteEX*> found;
    // Bodies without an entity, such as the one carrying the walls, fail the null check before
    // their tag is read.
    for (b2Body* b = level->world->GetBodyList(); b; b = b->GetNext())
        if (SpriteEX* e = bodyEntity(b); e && e->tag() == tag) found.push_back(e);
    return found;
}

class LevelReaderTest : public LevelTest {};

TEST_F(LevelReaderTest, LevelElementSetsSizeMusicAndWalls) {
    // Both values differ from the fixture's 1 and 32, so an expectation holds only if the file's
    // size is multiplied by the scale (1000 × 2 = 2000) and the physics is then divided by this
    // ratio. TearDown puts both back.
    GameData.Scale = 2;
    GameData.PtmRatio = 64;
    LevelScene* level = startLevelText(levelXml("", 12, 1000, 600));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelNumber, 12);
    EXPECT_EQ(GameData.NextLevel, 13);
    EXPECT_EQ(GameData.LevelMusic, "Audio/song.mp3");
    EXPECT_FLOAT_EQ(GameData.LevelWidth, 2000);
    EXPECT_FLOAT_EQ(GameData.LevelHeight, 1200);
    EXPECT_FLOAT_EQ(GameData.GroundLevel, 88);
    EXPECT_FALSE(level->paused);

    // One wall body without entity: the ground edge first, then top, left and right.
    ASSERT_NE(level->groundFixture, nullptr);
    // The walls have no entity to be found by, so their body is reached through the ground
    // fixture.
    b2Body* walls = level->groundFixture->GetBody();
    EXPECT_EQ(bodyEntity(walls), nullptr);
    std::vector<b2Fixture*> edges;
    // Box2D also lists a body's newest fixture first. Inserting at the front turns the list back
    // into the order of creation, which the expected table and the last check rely on.
    for (b2Fixture* f = walls->GetFixtureList(); f; f = f->GetNext()) edges.insert(edges.begin(), f);
    ASSERT_EQ(edges.size(), 4u);
    struct Edge {
        b2Vec2 a, b;
        uint16_t mask;
        int code;
    };
    // Wall corners in metres: 2000 / 64 = 31.25, 1200 / 64 = 18.75 and 88 / 64 = 1.375.
    const float w = 2000 / 64.0f, h = 1200 / 64.0f, g = 88 / 64.0f;
    // The ground edge lies at the ground level rather than at 0, while both sides run from the top
    // all the way down to 0. Its mask 11 is 8 + 2 + 1 against 3 = 2 + 1 for the others, so it
    // meets one category more, and it alone carries a fixture code.
    const Edge expected[] = {{{0, g}, {w, g}, 11, eFixtureGroundEdge},
                             {{0, h}, {w, h}, 3, 0},
                             {{0, h}, {0, 0}, 3, 0},
                             {{w, h}, {w, 0}, 3, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The cast is unchecked and holds only as long as the walls are built from edge shapes.
        auto* edge = static_cast<b2EdgeShape*>(edges[i]->GetShape());
        EXPECT_NEAR(edge->m_vertex1.x, expected[i].a.x, 1e-4);
        EXPECT_NEAR(edge->m_vertex1.y, expected[i].a.y, 1e-4);
        EXPECT_NEAR(edge->m_vertex2.x, expected[i].b.x, 1e-4);
        EXPECT_NEAR(edge->m_vertex2.y, expected[i].b.y, 1e-4);
        EXPECT_EQ(edges[i]->GetFilterData().categoryBits, eCategoryWall);
        EXPECT_EQ(edges[i]->GetFilterData().maskBits, expected[i].mask);
        EXPECT_EQ(fixtureCode(edges[i]), expected[i].code);
    }
    EXPECT_EQ(edges[0], level->groundFixture);
}

// The default file name ends in level5, yet the number comes out as 0: it is taken from the
// element and not from the name.
TEST_F(LevelReaderTest, MissingAttributesReadAsEmpty) {
    // Has to exist before the level starts, because the messages are logged while the file is
    // read.
    engine::test::LogLines log;
    LevelScene* level = startLevelText("<levelfile><level width=\"500\" height=\"400\"/></levelfile>");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelNumber, 0);  // the tutorial's number
    EXPECT_EQ(GameData.LevelMusic, "Audio/FluffingADuck.mp3");
    EXPECT_TRUE(log.contains("XML missing attribute: number"));
    EXPECT_TRUE(log.contains("XML missing attribute: music"));
}

TEST_F(LevelReaderTest, ColoursEffectsAndUnknownElements) {
    // The trunk stands last on purpose: it is built only if the unknown elements, the nested pair
    // and the unknown sky location before it do not stop the reader. Its own surplus attribute
    // must not matter either.
    LevelScene* level = startLevelText(levelXml(
        "<color location=\"top\" r=\"10\" g=\"20\" b=\"30\"/>"
        "<color location=\"middle\" r=\"70\" g=\"70\" b=\"70\"/>"
        "<color location=\"side\" r=\"1\" g=\"2\" b=\"3\"/>"
        "<effect type=\"Snow\"/><dragon x=\"1\"/><outer><inner/></outer>"
        "<trunk x=\"100\" y=\"0\" image=\"trunk.png\" flipX=\"false\" colour=\"red\"/>"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->skyTop, engine::Color4B(10, 20, 30, 255));
    EXPECT_EQ(level->skyMiddle, engine::Color4B(70, 70, 70, 255));
    // The colour given for "side" must not end up here.
    EXPECT_EQ(level->skyBottom, engine::Color4B(255, 255, 255, 255));  // no element: white
    auto trunks = entitiesTagged(level, eTagTrunk);
    ASSERT_FALSE(trunks.empty());
    // A white picture under a (70, 70, 70) sky: (unsigned)(70 / 255 / 0.55 × 255) = 127.
    EXPECT_EQ(trunks[0]->color().r, 127);
}

// Of the three trunks only the first yields pieces. The second has y 1200 in a level 600 high, and
// the third names a picture that does not exist; a piece from either would break the count of 8 or
// the common x.
TEST_F(LevelReaderTest, TrunksRiseFromTheFloorAboveTheLevel) {
    LevelScene* level = startLevelText(levelXml(
        "<trunk x=\"0\" y=\"300\" image=\"trunk.png\" flipX=\"false\"/>"
        "<trunk x=\"400\" y=\"1200\" image=\"trunk.png\" flipX=\"false\"/>"
        "<trunk x=\"600\" y=\"0\" image=\"nothing.png\" flipX=\"false\"/>",
        5, 1000, 600));
    ASSERT_NE(level, nullptr);
    auto trunks = entitiesTagged(level, eTagTrunk);
    // 600 / 100 + 2 pieces of the one trunk that is made, at x = -2 (x 0 is moved).
    ASSERT_EQ(trunks.size(), 8u);
    float top = 0;
    for (SpriteEX* t : trunks) {
        b2Vec2 p = t->body->GetPosition();
        // Every piece shares one x, so the pieces form a single upright column.
        EXPECT_NEAR(p.x, -2 / 32.0f, 1e-5);
        // Metres back to pixels with the fixture's ratio of 32.
        top = std::max(top, p.y * 32);
        const b2Fixture* f = t->body->GetFixtureList();
        EXPECT_EQ(f->GetFilterData().categoryBits, eCategoryTrunk);
        // 21 is 16 + 4 + 1.
        EXPECT_EQ(f->GetFilterData().maskBits, 21);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.7f);
        EXPECT_EQ(t->body->GetType(), b2_staticBody);
    }
    // The file's y of 300 does not lift the column, and its last piece starts above the level's
    // height of 600.
    EXPECT_FLOAT_EQ(top, 700);  // pieces at 0, 100, ... 700
}

// Blocks: the box's top-left corner at the block point, half sizes width × height; after a
// flipped branch the block is mirrored across the branch picture and a left end becomes a
// right end.
struct BlockCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    bool flipped;
    // As written in the file: x and y count from the branch's point, the angle is in degrees.
    int x, y, width, height, angle, tag;
    // Left edge of the box in pixels; the test adds the half width to get the body's centre.
    float expectX;
    int expectAngle, expectTag;
};

class BlockGeometry : public LevelTest, public testing::WithParamInterface<BlockCase> {};

TEST_P(BlockGeometry, PlacedRelativeToTheLastBranch) {
    const BlockCase& c = GetParam();
    // The branch must come before the block, as a block is placed by the last branch read. Here
    // that is a picture 200 wide at (300, 200).
    std::string body = string_format(
        "<branch x=\"300\" y=\"200\" image=\"branch.png\" flipX=\"%s\"/>"
        "<block x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" angle=\"%d\" tag=\"%d\"/>",
        c.flipped ? "true" : "false", c.x, c.y, c.width, c.height, c.angle, c.tag);
    LevelScene* level = startLevelText(levelXml(body));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->lastBranchFlipped, c.flipped);
    EXPECT_EQ(level->lastBranchWidth, 200);
    // Searching by the expected tag also checks the swap of ends: a flipped left end that kept its
    // tag would give an empty list and stop the test here.
    auto blocks = entitiesTagged(level, c.expectTag);
    ASSERT_EQ(blocks.size(), 1u);
    SpriteEX* block = blocks[0];
    // Branches count from 1, so the only branch of the file has index 1.
    EXPECT_EQ(block->branchIndex, 1);
    EXPECT_EQ(block->opacity(), 0);
    // Flipping mirrors only x. The y offset is added the same way in both cases, for example 200 -
    // 6 = 194.
    const float by = 200.0f + c.y;
    b2Vec2 p = block->body->GetPosition();
    // A body's position is its centre. For "plain" that is 320 / 32 + 82 / 32 = 12.5625 across and
    // 194 / 32 - 4 / 32 = 5.9375 up.
    EXPECT_NEAR(p.x, c.expectX / 32 + c.width / 32.0f, 1e-4);
    EXPECT_NEAR(p.y, by / 32 - c.height / 32.0f, 1e-4);
    // The factor is pi / 180, from degrees to radians.
    EXPECT_NEAR(block->body->GetAngle(), c.expectAngle * 0.017453292f, 1e-5);
    const b2Fixture* f = block->body->GetFixtureList();
    auto* box = static_cast<const b2PolygonShape*>(f->GetShape());
    float hx = 0, hy = 0;
    // Vertices are stored relative to the body and before its rotation, so the largest absolute
    // coordinates are the half sizes even for a tilted block.
    for (int i = 0; i < box->m_count; ++i) {
        hx = std::max(hx, std::fabs(box->m_vertices[i].x));
        hy = std::max(hy, std::fabs(box->m_vertices[i].y));
    }
    EXPECT_NEAR(hx, c.width / 32.0f, 1e-5);
    EXPECT_NEAR(hy, c.height / 32.0f, 1e-5);
    EXPECT_EQ(f->GetFilterData().categoryBits, eCategoryBlock);
    EXPECT_EQ(f->GetFilterData().maskBits, 11);
}

// The file's width is a half size, so mirroring subtracts it twice: "flippedLeftEnd" starts at 300
// + 200 - 184 - 2 × 8 = 300 and "flippedPlain" at 300 + 200 - 20 - 2 × 82 = 316. The angle changes
// its sign with the flip, and a right end stays a right end.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockGeometry,
    testing::Values(BlockCase{"plain", false, 20, -6, 82, 4, 0, 2, 320, 0, eTagBlock},
                    BlockCase{"leftEnd", false, 184, -6, 8, 4, 15, 22, 484, 15, eTagLeftBlock},
                    BlockCase{"flippedLeftEnd", true, 184, -6, 8, 4, 15, 22, 300 + 200 - 184 - 16, -15,
                              eTagRightBlock},
                    BlockCase{"flippedRightEnd", true, 10, 0, 8, 4, 0, 23, 300 + 200 - 10 - 16, 0,
                              eTagRightBlock},
                    BlockCase{"flippedPlain", true, 20, -6, 82, 4, -10, 2, 300 + 200 - 20 - 164, 10,
                              eTagBlock}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// The third key has no picture. It must be left out of the total as well as out of the world, or
// the total would include a key that is not there.
TEST_F(LevelReaderTest, KeysCountAndSitOnStaticBodies) {
    LevelScene* level = startLevelText(levelXml(
        "<key x=\"100\" y=\"206\" image=\"key.png\" flipX=\"false\"/>"
        "<key x=\"100\" y=\"306\" image=\"key.png\" flipX=\"true\"/>"
        "<key x=\"100\" y=\"406\" image=\"missing.png\" flipX=\"false\"/>"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->keysTotal, 2);
    auto keys = entitiesTagged(level, eTagKey);
    ASSERT_EQ(keys.size(), 2u);
    // The world's list does not follow the file, so the keys are put in order of height: the one
    // at y 206 first, the one at 306 second.
    std::sort(keys.begin(), keys.end(), [](SpriteEX* a, SpriteEX* b) {
        return a->body->GetPosition().y < b->body->GetPosition().y;
    });
    // The body is 15 right of and 6 below the file's point (100, 206).
    EXPECT_NEAR(keys[0]->body->GetPosition().x, 115 / 32.0f, 1e-5);
    EXPECT_NEAR(keys[0]->body->GetPosition().y, 200 / 32.0f, 1e-5);
    EXPECT_FALSE(keys[0]->isFlipX());
    // Flipped keys stand at the window's right edge less the picture.
    EXPECT_NEAR(keys[1]->body->GetPosition().x, (480 - 16) / 32.0f, 1e-5);
    EXPECT_TRUE(keys[1]->isFlipX());
    const b2Fixture* f = keys[0]->body->GetFixtureList();
    // Keys use the acorns' collision category; only the tag tells the two apart here.
    EXPECT_EQ(f->GetFilterData().categoryBits, eCategoryAcorn);
    EXPECT_EQ(f->GetFilterData().maskBits, 18);
}

TEST_F(LevelReaderTest, LevelLabelNumbers) {
    const std::pair<int, const char*> cases[] = {{0, "1.0"}, {30, "1.30"}, {45, "2.15"}, {61, "3.1"},
                                                 {120, "4.30"}, {150, "5.30"}, {151, "6.1"}, {200, "2.170"}};
    for (auto [number, text] : cases) {
        SCOPED_TRACE(number);
        LevelScene* level = startLevelText(levelXml("", number), string_format("Adventures/3/level%d", number));
        ASSERT_NE(level, nullptr);
        auto* label = dynamic_cast<engine::BitmapLabel*>(hud(kTagHudLevel));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), text);
        level_ = nullptr;
        engine::Director::instance().reset();
    }
}

TEST_F(LevelReaderTest, GroundStripAndHillRows) {
    GameData.CurrentWorld = 1;
    LevelScene* level = startLevelText(levelXml("", 5, 1000, 600));
    ASSERT_NE(level, nullptr);
    // The height of ground.png at scale 1.
    EXPECT_EQ(GameData.GroundHeight, 20);
    // The strip has no tag of its own, so it is picked out by its z order and by being at least as
    // wide as the level.
    engine::Sprite* strip = nullptr;
    for (engine::Node* c : level->children())
        if (auto* s = dynamic_cast<engine::Sprite*>(c); s && s->zOrder() == 49 && s->textureRect().size.width >= 1000)
            strip = s;
    ASSERT_NE(strip, nullptr);
    // 1000 / 100 + 1 pictures in one strip of a repeating texture.
    EXPECT_FLOAT_EQ(strip->textureRect().size.width, 1100);
    // Half of 1100, so a strip placed by its centre begins at 0 and reaches 100 past the level.
    EXPECT_FLOAT_EQ(strip->position().x, 550);
    EXPECT_FLOAT_EQ(strip->position().y, 9);
    // Needed because the texture rectangle is 1100 wide and the picture only 100; without
    // repeating, the rest would not show the ground again.
    EXPECT_TRUE(strip->texture()->repeats());

    // Both rows keep the same rules: hills go strictly from left to right and no two neighbours
    // share a picture.
    for (engine::Layer* layer : {level->nearHillsLayer, level->farHillsLayer}) {
        ASSERT_GT(layer->childrenCount(), 3u);
        const std::string* previous = nullptr;
        float lastX = -1e9f;
        for (engine::Node* hill : layer->children()) {
            auto* s = static_cast<engine::Sprite*>(hill);
            EXPECT_GT(s->position().x, lastX);
            lastX = s->position().x;
            const std::string& name = s->texture()->name();
            if (previous) {
                EXPECT_NE(*previous, name);
            }
            // Points into the texture's own name, which stays valid because the hill in the layer
            // keeps its texture.
            previous = &name;
        }
        // The pictures are 120 wide. Taking off 12, the last hill must still reach 500 past the
        // level's width, so its x is at least 1392.
        EXPECT_GE(lastX + 120 - 12, 1000 + 500);
    }
}

TEST_F(LevelReaderTest, MissingGroundAndHillPicturesAreSkipped) {
    // SetUp has already written the pictures, so they are deleted before the level starts. All 54
    // hills must go, or a row could still find one.
    std::filesystem::remove(assets_.root() + "/ground.png");
    for (int k = 1; k <= 54; ++k) std::filesystem::remove(assets_.root() + string_format("/hill%d.png", k));
    engine::test::LogLines log;
    LevelScene* level = startLevelText(levelXml(""));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(GameData.GroundHeight, 0);
    EXPECT_EQ(level->nearHillsLayer->childrenCount(), 0u);
    EXPECT_TRUE(log.contains("Hill row ended"));
    // A failed load would leave the level paused, so this shows that lost scenery does not count
    // as one.
    EXPECT_FALSE(level->paused);
}

TEST_F(LevelReaderTest, MissingPicturesSkipOnlyTheirElement) {
    engine::test::LogLines log;
    // The key comes after the three broken elements, so counting it proves that the reader goes on
    // past each of them.
    LevelScene* level = startLevelText(levelXml(
        "<branch x=\"300\" y=\"200\" image=\"gone.png\" flipX=\"false\"/>"
        "<trunk x=\"100\" y=\"0\" image=\"gone.png\" flipX=\"false\"/>"
        "<acorn x=\"10\" y=\"100\" angle=\"0\" image=\"gone.png\"/>"
        "<key x=\"100\" y=\"206\" image=\"key.png\" flipX=\"false\"/>"));
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(log.contains("Skipped branch"));
    EXPECT_TRUE(log.contains("Skipped trunk"));
    EXPECT_TRUE(log.contains("Skipped acorn"));
    EXPECT_EQ(level->keysTotal, 1);
    EXPECT_FALSE(level->paused);
}

// Pictures are darkened toward the middle sky colour, never brightened.
TEST_F(LevelReaderTest, BrightnessFollowsTheMiddleSky) {
    // An empty level is enough, as each case sets the sky itself and calls the method directly.
    LevelScene* level = startLevelText(levelXml(""));
    struct Case {
        engine::Color4B sky;
        engine::Color3B own;
        uint8_t expect;
    };
    // The sky counts by the mean of its channels: (100 + 40 + 10) / 3 = 50, and 50 / 0.55 = 90.9
    // is cut to 90. A white sky would give 463 and is held at 255. The result is the same for all
    // three channels, so a coloured sky adds no tint.
    const Case cases[] = {{{255, 255, 255, 255}, {255, 255, 255}, 255},
                          {{70, 70, 70, 255}, {255, 255, 255}, 127},
                          {{0, 0, 0, 255}, {255, 255, 255}, 0},
                          {{100, 40, 10, 255}, {255, 255, 255}, 90},
                          {{70, 70, 70, 255}, {127, 127, 127}, 255},
                          {{70, 70, 70, 255}, {0, 0, 0}, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sky.r));
        level->skyMiddle = c.sky;
        // The sprite has no parent, so this reference keeps it alive for the checks.
        engine::RefPtr<engine::Sprite> sprite(engine::Sprite::create());
        sprite->setColor(c.own);
        level->adjustSpriteBrightness(sprite.get());
        EXPECT_EQ(sprite->color().r, c.expect);
        EXPECT_EQ(sprite->color().g, c.expect);
        EXPECT_EQ(sprite->color().b, c.expect);
    }
}

// Files that cannot be read leave the level frozen behind a message; a file broken after
// some elements keeps what was built.
struct BadFile {
    const char* name;
    const char* text;  // null: no file at all
    // False means that the message and the pause are expected, true that neither is.
    bool loads;
};

class BadLevelFile : public LevelTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadLevelFile, FailsCleanly) {
    const BadFile& c = GetParam();
    // With no text nothing is written, and the test's own asset folder has no such file.
    if (c.text) writeLevel("Adventures/3/level5", c.text);
    LevelScene* level = startLevel("Adventures/3/level5");
    ASSERT_NE(level, nullptr);
    // The emptiness check comes first, as index 0 does not exist when no dialog was asked for.
    const bool messaged = !dialogs_.requests().empty() && dialogs_.requests()[0].message == "Failed to load level" &&
                          dialogs_.requests()[0].title == "Error";
    EXPECT_EQ(messaged, !c.loads);
    EXPECT_EQ(level->paused, !c.loads);
    // A level that failed to load must also get through a few frames.
    step(3);
    if (c.loads) {
        // The key was complete before the cut and is kept.
        EXPECT_EQ(level->keysTotal, 1);
    }
}

// "truncated" breaks off inside the branch's x, after a whole level element and a whole key. This
// is why it counts as loaded, while the other four have no usable element.
INSTANTIATE_TEST_SUITE_P(
    Files, BadLevelFile,
    testing::Values(BadFile{"missing", nullptr, false}, BadFile{"empty", "", false},
                    BadFile{"plainText", "this is not a level", false},
                    BadFile{"binary", "\x01\x02\x03\xff\xfe", false},
                    BadFile{"truncated",
                            "<levelfile><level number=\"5\" width=\"800\" height=\"400\"/>"
                            "<key x=\"100\" y=\"206\" image=\"key.png\" flipX=\"false\"/><branch x=\"1",
                            true}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace level_test
