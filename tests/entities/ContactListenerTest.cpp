// Contact dispatch: the list of current contacts and the hooks of begin, end and pre-solve.
#include <gtest/gtest.h>

#include "entities/MyContactListener.h"
#include "tests/entities/EntityTestWorld.h"
#include "tests/entities/RecordingEntity.h"

namespace entity_test {
namespace {

// Adds a squirrel and a block entity to the test world; both pointers stay null until
// dropOntoBlock() runs, so each test that uses them calls it first.
class ContactListenerTest : public EntityTest {
protected:
    // A squirrel-sized box just above a block, falling onto it.
    void dropOntoBlock() {
        squirrel = RecordingEntity::create(eTagSquirrel);
        block = RecordingEntity::create(eTagBlock);
        // With a half height of 0.2 m the squirrel's bottom starts at 0.75 - 0.2 = 0.55 m and the
        // block's top is at 0.5 m, so it falls 0.05 m before they touch.
        addBox(squirrel, b2_dynamicBody, 0, 0.75f, 0.4f, 0.2f);
        addBox(block, b2_staticBody, 0, 0, 2, 0.5f);
    }
    // Gives the 1-based frame in which the begin hook was first seen, or -1 after `limit` frames,
    // which is why callers assert a result above 0. stepWorld() also dispatches contacts, so on
    // return the landing frame has already delivered its first "contact" call.
    int stepsUntilBegin(RecordingEntity* e, int limit = 60) {
        for (int i = 1; i <= limit; ++i) {
            stepWorld();
            if (e->count("begin")) return i;
        }
        return -1;
    }

    RecordingEntity* squirrel = nullptr;
    RecordingEntity* block = nullptr;
};

TEST_F(ContactListenerTest, LandingOnABlockIsOneContactUntilTheyPart) {
    dropOntoBlock();
    ASSERT_GT(stepsUntilBegin(squirrel), 0);
    ASSERT_EQ(listener_.contacts.size(), 1u);
    EXPECT_EQ(squirrel->count("begin"), 1u);
    EXPECT_EQ(block->count("begin"), 1u);
    EXPECT_EQ(squirrel->calls.front().other, block);
    EXPECT_EQ(squirrel->blockContactCount, 1);
    EXPECT_EQ(squirrel->count("contact"), 1u);
    EXPECT_EQ(block->count("contact"), 1u);

    // The landing frame gave one contact call and ten more resting frames give ten, so each side
    // reaches 11 while begin stays at 1.
    for (int i = 0; i < 10; ++i) stepWorld();
    EXPECT_EQ(squirrel->count("contact"), 11u);
    EXPECT_EQ(block->count("contact"), 11u);
    EXPECT_EQ(squirrel->count("begin"), 1u);
    EXPECT_EQ(listener_.contacts.size(), 1u);

    // The end hook fires inside the world step, which empties the list before that frame's
    // dispatch. The contact count therefore stays at 11.
    squirrel->SetTransform(0, 10, 0);
    stepWorld();
    EXPECT_TRUE(listener_.contacts.empty());
    EXPECT_EQ(squirrel->count("end"), 1u);
    EXPECT_EQ(block->count("end"), 1u);
    EXPECT_EQ(squirrel->blockContactCount, 0);
    EXPECT_EQ(squirrel->count("contact"), 11u);
}

TEST_F(ContactListenerTest, RecordsFollowBox2DFixtureOrder) {
    dropOntoBlock();
    ASSERT_GT(stepsUntilBegin(squirrel), 0);
    // The squirrel touches one body, so the head of its contact list is the landing contact. Box2D
    // decides which fixture is A, so the record is compared with the contact and not with an
    // assumed order.
    b2Contact* contact = squirrel->body->GetContactList()->contact;
    EXPECT_EQ(listener_.contacts[0].fixtureA, contact->GetFixtureA());
    EXPECT_EQ(listener_.contacts[0].fixtureB, contact->GetFixtureB());
}

TEST_F(ContactListenerTest, WallsAndGroundAreRecordedToo) {
    RecordingEntity* acorn = RecordingEntity::create(eTagAcorn);
    addBox(acorn, b2_dynamicBody, 0, 0.6f, 0.2f, 0.2f);
    // A body without an entity: the listener still records the pair, but neither the pre-solve
    // vote nor the per-frame contact hook reaches the acorn.
    addBox(nullptr, b2_staticBody, 0, 0, 5, 0.4f);
    ASSERT_GT(stepsUntilBegin(acorn), 0);
    EXPECT_EQ(listener_.contacts.size(), 1u);
    EXPECT_EQ(acorn->count("pre"), 0u);  // votes only between two entities
    for (int i = 0; i < 5; ++i) stepWorld();
    EXPECT_EQ(acorn->count("contact"), 0u);
}

struct VoteCase {
    bool squirrelVote, blockVote, solid;
};

class PreSolveVotes : public ContactListenerTest, public ::testing::WithParamInterface<VoteCase> {};

// The votes are set before the first step, so they already hold at the first touch. A squirrel
// held up by the block rests with its centre near 0.5 + 0.2 = 0.7 m; a centre below 0, the block's
// own middle, means that it passed through.
TEST_P(PreSolveVotes, BothAreAskedAndOneFalseLetsThrough) {
    dropOntoBlock();
    squirrel->vote = GetParam().squirrelVote;
    block->vote = GetParam().blockVote;
    for (int i = 0; i < 40; ++i) stepWorld();
    EXPECT_GT(squirrel->count("pre"), 0u);
    EXPECT_EQ(squirrel->count("pre"), block->count("pre"));
    bool fellThrough = squirrel->GetPosition().y < 0;
    EXPECT_EQ(fellThrough, !GetParam().solid);
}

INSTANTIATE_TEST_SUITE_P(Votes, PreSolveVotes,
                         ::testing::Values(VoteCase{true, true, true}, VoteCase{false, true, false},
                                           VoteCase{true, false, false}, VoteCase{false, false, false}));

TEST_F(ContactListenerTest, EndForAPairNotInTheListChangesNothingButCallsTheHooks) {
    dropOntoBlock();
    ASSERT_GT(stepsUntilBegin(squirrel), 0);
    b2Contact* contact = squirrel->body->GetContactList()->contact;
    // Pairs the block's fixture with itself, a record that no real contact can equal, so
    // EndContact finds nothing to remove.
    MyContact other{block->GetFixtureList(), block->GetFixtureList()};
    listener_.contacts = {other};

    listener_.EndContact(contact);
    ASSERT_EQ(listener_.contacts.size(), 1u);
    EXPECT_EQ(listener_.contacts[0], other);
    EXPECT_EQ(squirrel->count("end"), 1u);
    EXPECT_EQ(block->count("end"), 1u);
}

TEST_F(ContactListenerTest, EndRemovesOnlyTheFirstEqualRecord) {
    dropOntoBlock();
    ASSERT_GT(stepsUntilBegin(squirrel), 0);
    b2Contact* contact = squirrel->body->GetContactList()->contact;
    MyContact record = listener_.contacts[0];
    // Holds the same two fixtures in swapped order. It survives the removal, so records are equal
    // only when A and B match in order; of the three entries, one matching record goes and two are
    // left.
    MyContact reversed{record.fixtureB, record.fixtureA};
    listener_.contacts = {reversed, record, record};
    listener_.EndContact(contact);
    ASSERT_EQ(listener_.contacts.size(), 2u);
    EXPECT_EQ(listener_.contacts[0], reversed);
    EXPECT_EQ(listener_.contacts[1], record);
}

TEST_F(ContactListenerTest, SwitchingABodyOffEndsItsContactsAtOnce) {
    dropOntoBlock();
    ASSERT_GT(stepsUntilBegin(squirrel), 0);
    // Box2D destroys a disabled body's contacts inside this call, so the end hooks arrive without
    // another world step.
    squirrel->body->SetEnabled(false);
    EXPECT_TRUE(listener_.contacts.empty());
    EXPECT_EQ(squirrel->count("end"), 1u);
    EXPECT_EQ(block->count("end"), 1u);
}

}  // namespace
}  // namespace entity_test
