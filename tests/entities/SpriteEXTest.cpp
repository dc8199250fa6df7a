// The entity base: pictures, body wrappers, contact bookkeeping and the flash.
#include <gtest/gtest.h>

#include "engine/Ref.h"
#include "entities/SpriteEX.h"
#include "tests/entities/EntityTestWorld.h"
#include "tests/entities/RecordingEntity.h"

namespace entity_test {
namespace {

using engine::test::LogLines;

// The bookkeeping tests call the contact hooks by hand, while the wall, ground edge and mid-step
// tests let stepWorld() produce real Box2D contacts.
class SpriteEXTest : public EntityTest {};

// A box.png also lies at the root, so the 24 px width shows that the one in the folder was loaded.
// A new sprite has no body; the tests attach one separately with addBox().
TEST_F(SpriteEXTest, CreateLoadsThroughTheResourceFolder) {
    assets_.writePng("IPhone/box.png", 24, 12);
    GameData.ResourceFolder = engine::String::create("IPhone/");
    SpriteEX* sprite = SpriteEX::create("box.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->textureRect().size.width, 24);
    EXPECT_EQ(sprite->body, nullptr);
    EXPECT_FALSE(sprite->done);
}

TEST_F(SpriteEXTest, CreateOfAMissingPictureGivesNullAndKeepsNothing) {
    long before = engine::Ref::liveObjects();
    LogLines log;
    EXPECT_EQ(SpriteEX::create("no such.png"), nullptr);
    EXPECT_EQ(SpriteEX::create("no such.png", engine::Rect(0, 0, 4, 4)), nullptr);
    // Autoreleased objects stay alive until the pool is drained, so counting before this would
    // report a half-made sprite as a leak.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(engine::Ref::liveObjects(), before);
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(SpriteEXTest, PipeIsOpenedByBareNameOtherRectanglesThroughTheFolder) {
    assets_.writePng("IPhone/branch.png", 32, 32);
    GameData.ResourceFolder = engine::String::create("IPhone/");
    // No pipe picture is written to the folder here, so finding one shows that the folder name is
    // left off for it.
    SpriteEX* pipe = SpriteEX::create("8x42-pipe.png", engine::Rect(0, 0, 8, 8));
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->textureRect().size.width, 8);
    EXPECT_NE(SpriteEX::create("branch.png", engine::Rect(0, 0, 8, 8)), nullptr);
    // box.png exists only at the root, not in the folder.
    EXPECT_EQ(SpriteEX::create("box.png", engine::Rect(0, 0, 8, 8)), nullptr);
}

// Box2D keeps angles in radians, so both overloads have to convert: 90 degrees becomes 1.5708 and
// -60 becomes -1.0472.
TEST_F(SpriteEXTest, SetTransformTakesDegrees) {
    SpriteEX* e = RecordingEntity::create(eTagBlock);
    addBox(e, b2_dynamicBody, 0, 0, 1, 1);
    e->SetTransform(3, 4, 90);
    EXPECT_NEAR(e->GetAngle(), 1.5707963f, 1e-6);
    EXPECT_FLOAT_EQ(e->GetPosition().x, 3);
    e->SetTransform(b2Vec2(1, 2), -60);
    EXPECT_NEAR(e->GetAngle(), -1.0471975f, 1e-6);
    EXPECT_FLOAT_EQ(e->GetPosition().y, 2);
}

// Box2D's own SetFixedRotation() sets the angular velocity to zero, so the wrapper has to carry
// the spin across the call. Both directions are checked, since switching the lock off clears the
// spin too.
TEST_F(SpriteEXTest, SetFixedRotationKeepsTheSpin) {
    SpriteEX* e = RecordingEntity::create(eTagSquirrel);
    addBox(e, b2_dynamicBody, 0, 0, 1, 1);
    e->SetAngularVelocity(3);
    e->SetFixedRotation(true);
    EXPECT_TRUE(e->body->IsFixedRotation());
    EXPECT_FLOAT_EQ(e->GetAngularVelocity(), 3);
    e->SetAngularVelocity(-2);
    e->SetFixedRotation(false);
    EXPECT_FALSE(e->body->IsFixedRotation());
    EXPECT_FLOAT_EQ(e->GetAngularVelocity(), -2);
}

TEST_F(SpriteEXTest, VelocityWrappers) {
    SpriteEX* e = RecordingEntity::create(eTagAcorn);
    addBox(e, b2_dynamicBody, 0, 0, 1, 1);
    e->SetLinearVelocity(1, 2);
    // Exact comparison works because no step runs in between, so neither gravity nor damping
    // touches the values.
    EXPECT_EQ(e->GetLinearVelocity(), b2Vec2(1, 2));
    e->SetLinearVelocity(b2Vec2(-3, 0.5f));
    EXPECT_EQ(e->GetLinearVelocity(), b2Vec2(-3, 0.5f));
    EXPECT_EQ(e->GetFixtureList(), e->body->GetFixtureList());
}

TEST_F(SpriteEXTest, TransformDuringTheStepIsLoggedAndSkipped) {
    RecordingEntity* faller = RecordingEntity::create(eTagAcorn);
    RecordingEntity* block = RecordingEntity::create(eTagBlock);
    // The faller's underside is at 0.55 and the block's top at 0.5, so a few steps of falling
    // bring the contact, and the hook then runs with the world locked.
    addBox(faller, b2_dynamicBody, 0, 1.05f, 0.5f, 0.5f);
    addBox(block, b2_staticBody, 0, 0, 2, 0.5f);
    bool tried = false;
    faller->onBegin = [&] {
        // Set before the attempt, so the loop below stops after the step in which the hook ran.
        tried = true;
        faller->SetTransform(50, 50, 0);
    };
    LogLines log;
    for (int i = 0; i < 30 && !tried; ++i) stepWorld();
    ASSERT_TRUE(tried);
    EXPECT_TRUE(log.contains("SetTransform skipped"));
    // The refused move would have put the faller at y = 50; a small height shows that it never
    // happened.
    EXPECT_LT(faller->GetPosition().y, 5);
    // Outside the step the same call goes through.
    faller->SetTransform(50, 50, 0);
    EXPECT_FLOAT_EQ(faller->GetPosition().x, 50);
}

TEST_F(SpriteEXTest, WorldGuardAnswersFromTheLock) {
    EXPECT_TRUE(worldUnlocked(&world(), "test"));
    // A missing world counts as unlocked, so the guard does not block an entity that has none.
    EXPECT_TRUE(worldUnlocked(nullptr, "test"));
}

TEST_F(SpriteEXTest, WallContactHasNoOtherAndLeavesTheBlockCount) {
    RecordingEntity* faller = RecordingEntity::create(eTagAcorn);
    addBox(faller, b2_dynamicBody, 0, 0.6f, 0.5f, 0.5f);
    // A body without an entity stands for a wall: its contacts arrive with a null other. The
    // faller's centre at 0.6 equals the two half heights 0.5 + 0.1, so they touch from the start.
    b2Body* wall = addBox(nullptr, b2_staticBody, 0, 0, 5, 0.1f);
    for (int i = 0; i < 10; ++i) stepWorld();
    ASSERT_EQ(faller->count("begin"), 1u);
    EXPECT_EQ(faller->calls[0].other, nullptr);
    EXPECT_EQ(faller->calls[0].code, 0);
    EXPECT_EQ(faller->blockContactCount, 0);
    EXPECT_FALSE(faller->onGroundEdge);
    // The per-step OnContact hook is not called without another entity, so overrides need not
    // expect null from the dispatcher. OnBeginContact does get null.
    EXPECT_EQ(faller->count("contact"), 0u);
    // Destroying a touching body makes Box2D report the end of the contact at once, so no further
    // step is needed before the check.
    world().DestroyBody(wall);
    EXPECT_EQ(faller->count("end"), 1u);
    EXPECT_EQ(faller->blockContactCount, 0);
}

TEST_F(SpriteEXTest, GroundEdgeFlagFollowsTheContact) {
    RecordingEntity* faller = RecordingEntity::create(eTagAcorn);
    addBox(faller, b2_dynamicBody, 0, 0.6f, 0.5f, 0.5f);
    b2Body* ground = addBox(nullptr, b2_staticBody, 0, 0, 5, 0.1f);
    // The code sits on the fixture and not on an entity, so a bare body can still be told apart as
    // ground.
    setFixtureCode(ground->GetFixtureList(), eFixtureGroundEdge);
    for (int i = 0; i < 10; ++i) stepWorld();
    EXPECT_TRUE(faller->onGroundEdge);
    EXPECT_EQ(faller->calls[0].code, eFixtureGroundEdge);
    // Raised in every frame of the contact, not only the first.
    EXPECT_GE(faller->count("ground"), 8u);
    // Moving the body does not end the contact by itself. Box2D notices the separation in the next
    // step, and the flag clears then.
    faller->SetTransform(0, 20, 0);
    stepWorld();
    EXPECT_FALSE(faller->onGroundEdge);
}

TEST_F(SpriteEXTest, BlockCountAndPassThroughFlag) {
    SpriteEX* e = RecordingEntity::create(eTagSquirrel);
    SpriteEX* block = RecordingEntity::create(eTagBlock);
    SpriteEX* left = RecordingEntity::create(eTagLeftBlock);
    SpriteEX* right = RecordingEntity::create(eTagRightBlock);
    SpriteEX* trunk = RecordingEntity::create(eTagTrunk);

    // Plain, left and right blocks all count, and each end takes back exactly what its begin
    // added. A trunk leaves the count alone.
    for (SpriteEX* b : {block, left, right}) {
        e->OnBeginContact(b, 0);
        EXPECT_EQ(e->blockContactCount, 1) << b->tag();
        e->OnEndContact(b, 0);
        EXPECT_EQ(e->blockContactCount, 0) << b->tag();
    }
    e->OnBeginContact(trunk, 0);
    EXPECT_EQ(e->blockContactCount, 0);

    e->OnBeginContact(block, 0);
    e->OnBeginContact(left, 0);
    // The flag has to survive leaving the first of two blocks and clears only when the count
    // reaches 0. Cleared any earlier, the entity would turn solid while still inside the second
    // block.
    e->passThroughBlocks = true;
    e->OnEndContact(block, 0);
    EXPECT_EQ(e->blockContactCount, 1);
    EXPECT_TRUE(e->passThroughBlocks);
    e->OnEndContact(left, 0);
    EXPECT_EQ(e->blockContactCount, 0);
    EXPECT_FALSE(e->passThroughBlocks);
}

TEST_F(SpriteEXTest, FlashEndsAtExactly255AfterItsLength) {
    SpriteEX* e = SpriteEX::create("box.png");
    ASSERT_NE(e, nullptr);
    // The flash advances with the scene, so the sprite has to be in the tree before frames are
    // stepped.
    scene_->addChild(e);
    e->flashSprite(2, 0.15f);
    // 1/64 s frames add up exactly: 0.6 s is passed in frame 39 (0.609 s).
    const float dt = 1.0f / 64;
    uint8_t lowest = 255;
    float largest = 0;
    // Frame 38 is at 38/64 = 0.594 s, still short of 0.6 s, so the opacity must not be back at 255
    // in any frame of this loop. The extremes are gathered on the way, since a single frame may
    // miss the peak.
    for (int frame = 1; frame <= 38; ++frame) {
        headless().step(dt);
        ASSERT_NE(e->opacity(), 255) << "frame " << frame;
        lowest = std::min(lowest, e->opacity());
        largest = std::max(largest, e->scale());
    }
    EXPECT_LE(lowest, 105);
    EXPECT_GE(largest, 1.24f);
    // Frame 39 passes the end and has to restore both values exactly; any remainder would stay on
    // the sprite for good.
    headless().step(dt);
    EXPECT_EQ(e->opacity(), 255);
    EXPECT_FLOAT_EQ(e->scale(), 1);
}

TEST_F(SpriteEXTest, BodyUserDataHelpers) {
    SpriteEX* e = RecordingEntity::create(eTagAcorn);
    b2Body* body = addBox(e, b2_dynamicBody, 0, 0, 1, 1);
    EXPECT_EQ(bodyEntity(body), e);
    // Unlinking stores a plain 0 in the user data, so code that reads the pointer directly sees no
    // entity either. The helpers accept a null body or fixture and answer null or 0.
    setBodyEntity(body, nullptr);
    EXPECT_EQ(bodyEntity(body), nullptr);
    EXPECT_EQ(body->GetUserData().pointer, 0u);
    EXPECT_EQ(bodyEntity(nullptr), nullptr);
    EXPECT_EQ(fixtureCode(body->GetFixtureList()), 0);
    EXPECT_EQ(fixtureCode(nullptr), 0);
}

}  // namespace
}  // namespace entity_test
