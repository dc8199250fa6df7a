// The frame step: its order, the contact walk, the body walk, keys, restart and counters.
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Transition.h"
#include "entities/Acorn.h"
#include "entities/MyContactListener.h"
#include "level/LevelHudTags.h"
#include "tests/level/LevelTestSupport.h"

namespace level_test {
namespace {

// Records the hooks of one entity, each as "<name>:<hook>", into a shared journal.
class JournalEntity : public SpriteEX {
public:
    // Built without a picture. The journal is kept as a raw pointer and must outlive every hook
    // call, while null turns the recording off.
    static JournalEntity* create(std::vector<std::string>* journal, const std::string& name, int tag) {
        auto* e = new JournalEntity();
        e->init();
        e->autorelease();
        e->journal_ = journal;
        e->name_ = name;
        e->setTag(tag);
        return e;
    }
    // Optional actions that a test runs from inside a hook. They are called after the hook has
    // been noted, so what they add to the journal comes behind the hook's own entry.
    std::function<void(JournalEntity*)> onContact;
    std::function<void(JournalEntity*)> onTick;

    bool OnPreContact(SpriteEX*) override { note("pre"); return true; }
    void OnBeginContact(SpriteEX* other, int code) override {
        // The base runs here and in OnEndContact, so its own handling of contacts stays in force.
        // The other hooks replace the base version entirely.
        SpriteEX::OnBeginContact(other, code);
        note("begin");
    }
    void OnEndContact(SpriteEX* other, int code) override {
        SpriteEX::OnEndContact(other, code);
        note("end");
    }
    void OnTick() override {
        note("tick");
        if (onTick) onTick(this);
    }
    void OnContact(SpriteEX*) override {
        note("contact");
        if (onContact) onContact(this);
    }
    void OnBeginContactGround() override { note("ground"); }

private:
    void note(const char* hook) { if (journal_) journal_->push_back(name_ + ":" + hook); }
    std::vector<std::string>* journal_ = nullptr;
    std::string name_;
};

// A key that would show if it were ever ticked.
class WatchedKey : public Acorn {
public:
    // The tag eTagKey is what makes the level treat this acorn as a key.
    static WatchedKey* create() {
        auto* k = new WatchedKey();
        k->init();
        k->autorelease();
        k->setTag(eTagKey);
        return k;
    }
    int ticks = 0;
    // Only counts and leaves out Acorn's own tick, so the test sees whether the level's body walk
    // called it.
    void OnTick() override { ++ticks; }
};

// Counts whole entries, so "a:begin" does not match "a:begin" with anything added.
size_t countOf(const std::vector<std::string>& journal, const std::string& entry) {
    return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
}

// Fixture for the frame step. Its level has no creatures and gets a squirrel, because without one
// the level does not step at all. The tests add their own entities with bodies and watch which
// hooks are called.
class LevelPlayLoopTest : public LevelTest {
protected:
    LevelScene* playableLevel() {
        LevelScene* level = startLevelText(levelXml(""));
        addSquirrel(3, 10);
        return level;
    }
};

TEST_F(LevelPlayLoopTest, FrameStepRunsHooksInOrder) {
    LevelScene* level = playableLevel();
    std::vector<std::string> journal;
    JournalEntity* a = JournalEntity::create(&journal, "a", 900);
    JournalEntity* b = JournalEntity::create(&journal, "b", 901);
    level->addChild(a, 10);
    level->addChild(b, 10);
    addBox(a, b2_dynamicBody, 10, 1.6f, 0.5f, 0.5f);  // resting on the ground edge at 44 / 32 m
    addBox(b, b2_staticBody, 10, 2.3f, 0.5f, 0.5f);   // overlapping a
    // Adds "elapsed:1" from inside the tick if the clock has already moved. The check below thus
    // shows that elapsed is raised before the body walk. The phase function sorts the entry with
    // the ticks.
    a->onTick = [&](JournalEntity*) { journal.push_back("elapsed:" + std::to_string(level->elapsed > 0)); };

    step(1);
    // Three phases: the step's hooks (begin, pre-solve), then the contact walk (ground and
    // pair contacts, both sides), then the body walk (ticks).
    auto phase = [](const std::string& e) {
        const std::string hook = e.substr(e.find(':') + 1);
        if (hook == "begin" || hook == "pre") return 0;
        if (hook == "ground" || hook == "contact") return 1;
        return 2;
    };
    // The phase may stay or rise from entry to entry but not fall, so one hook called too early or
    // too late fails, whatever the order within a phase.
    int last = 0;
    for (const std::string& e : journal) {
        EXPECT_GE(phase(e), last) << e;
        last = std::max(last, phase(e));
    }
    // Two begins but a single "a:ground" and "a:contact": the walk tells the ground edge and the
    // other entity apart.
    EXPECT_EQ(countOf(journal, "a:begin"), 2u);  // the ground edge and b
    for (const char* e : {"b:begin", "a:ground", "a:contact", "b:contact", "a:tick", "b:tick"})
        EXPECT_EQ(countOf(journal, e), 1u) << e;
    EXPECT_EQ(countOf(journal, "elapsed:1"), 1u);
    // Node positions follow the bodies (metres × PtmRatio, negated degrees).
    EXPECT_FLOAT_EQ(b->position().x, 320);
    EXPECT_FLOAT_EQ(b->frameDt, kFrame);
}

TEST_F(LevelPlayLoopTest, GroundContactsRepeatEveryFrame) {
    LevelScene* level = playableLevel();
    std::vector<std::string> journal;
    JournalEntity* rock = JournalEntity::create(&journal, "rock", 900);
    level->addChild(rock, 10);
    addBox(rock, b2_dynamicBody, 10, 1.9f, 0.5f, 0.5f, 0xFFFF, 0xFFFF);
    step(30);
    const size_t grounds = countOf(journal, "rock:ground");
    // Box2D reports the begin once for a lasting contact. The repeated ground hooks come from the
    // level's own walk over the open contacts.
    EXPECT_EQ(countOf(journal, "rock:begin"), 1u);
    // The rock starts a little above the ground edge at 1.375 m, so up to 5 of the 30 frames may
    // pass before it lands.
    EXPECT_GE(grounds, 25u);
    step(10);
    // Exactly one per frame once it lies still.
    EXPECT_EQ(countOf(journal, "rock:ground"), grounds + 10);
}

TEST_F(LevelPlayLoopTest, PausedOrSquirrelLessLevelsDoNotStep) {
    LevelScene* level = startLevelText(levelXml(""));
    step(5);
    // Without a squirrel the clock does not move, although the level is not paused by the test.
    EXPECT_DOUBLE_EQ(level->elapsed, 0);
    addSquirrel(3, 10);
    step(5);
    EXPECT_NEAR(level->elapsed, 5 * kFrame, 1e-6);
    level->paused = true;
    step(5);
    EXPECT_NEAR(level->elapsed, 5 * kFrame, 1e-6);
}

TEST_F(LevelPlayLoopTest, KeysNeverTickAndTakenKeysAreCollected) {
    LevelScene* level = playableLevel();
    WatchedKey* key = WatchedKey::create();
    // Holds a reference of its own, because the level lets go of the key when it is collected and
    // the test reads it afterwards.
    engine::RefPtr<WatchedKey> keep(key);
    level->addChild(key, 50);
    // The empty mask keeps everything from touching the key, so it is taken only when the test
    // sets the flags below.
    b2Body* body = addBox(key, b2_staticBody, 8, 8, 0.3f, 0.3f, eCategoryAcorn, 0);
    level->keysTotal = 2;
    step(10);
    EXPECT_EQ(key->ticks, 0);
    EXPECT_EQ(key->parent(), level);

    // Stands in for the squirrel's touch: the flags are set by hand, and the next frame has to act
    // on them.
    key->keyTaken = true;
    key->done = true;
    step(1);
    EXPECT_EQ(key->ticks, 0);
    EXPECT_EQ(level->keysFound, 1);
    EXPECT_EQ(key->parent(), nullptr);
    // Both flags are cleared and the body lets go of the entity, so the key can't be collected
    // twice. The five frames below confirm it: keysFound stays at 1.
    EXPECT_FALSE(key->keyTaken);
    EXPECT_FALSE(key->done);
    EXPECT_EQ(bodyEntity(body), nullptr);
    step(5);
    EXPECT_EQ(level->keysFound, 1);
}

TEST_F(LevelPlayLoopTest, LastKeyRemovesOnlyThisLevelsLock) {
    LevelScene* level = playableLevel();
    engine::Node* lock = engine::Node::create();
    level->addChild(lock, 60);
    // The level finds its lock through this global pointer. It therefore has to check that the
    // lock is its own child before removing it.
    GameData.LockSprite = lock;
    level->keysTotal = 2;
    // The first of two keys, so the lock must stay. The next call makes it 2 of 2 and opens it.
    level->onKeyCollected(nullptr);
    EXPECT_EQ(lock->parent(), level);
    level->onKeyCollected(nullptr);
    EXPECT_EQ(level->keysFound, 2);
    EXPECT_EQ(level->keysCollectedTotal, 2);
    EXPECT_EQ(GameData.LockSprite, nullptr);
    EXPECT_EQ(level->childByTag(60), nullptr);

    // A lock of some other layer is left alone.
    engine::RefPtr<engine::Node> stranger(engine::Node::create());
    GameData.LockSprite = stranger.get();
    // Two keys are found already, so a total of 3 makes the next one the last again. The stranger
    // has no tie to this level: only the global pointer is cleared, and the RefPtr keeps the node.
    level->keysTotal = 3;
    level->onKeyCollected(nullptr);
    EXPECT_EQ(GameData.LockSprite, nullptr);
}

TEST_F(LevelPlayLoopTest, ContactWalkSurvivesBodyTypeChange) {
    LevelScene* level = playableLevel();
    std::vector<std::string> journal;
    std::vector<JournalEntity*> boxes;
    for (int i = 0; i < 4; ++i) {
        JournalEntity* e = JournalEntity::create(&journal, "e" + std::to_string(i), 900 + i);
        level->addChild(e, 10);
        // Boxes 0.2 m apart overlap, so the dynamic one touches several others and the walk has
        // more than one contact to visit.
        addBox(e, b2_staticBody, 10 + 0.2f * i, 8, 0.5f, 0.5f);
        boxes.push_back(e);
    }
    // Dynamic pairs are needed for contacts between static boxes: make one dynamic first.
    boxes[0]->body->SetType(b2_dynamicBody);
    // Without gravity the dynamic box stays among the others and does not fall away from them.
    boxes[0]->body->SetGravityScale(0);
    step(1);
    // With no contacts the walk below would have nothing to visit, and the test would pass without
    // testing anything.
    ASSERT_GT(level->contactListener->contacts.size(), 0u);
    // Inside the walk one entity changes its type, which ends its contacts at once.
    bool changed = false;
    // Acts once. The type change destroys the box's contacts in the middle of the walk, so the
    // listener's list shrinks while the level is going through it.
    boxes[0]->onContact = [&](JournalEntity* self) {
        if (changed) return;
        changed = true;
        self->body->SetType(b2_staticBody);
    };
    step(1);
    EXPECT_TRUE(changed);
    // Further frames, in case an entry left over from the destroyed contacts is used only later.
    step(5);
}

TEST_F(LevelPlayLoopTest, StartsAndRestartsCountPlays) {
    // The file has to exist on disk, because the restart reads it again by its name.
    writeLevel("Adventures/3/level5", levelXml("", 5));
    LevelScene* level = startLevel("Adventures/3/level5");
    EXPECT_EQ(storedVar("levels_played"), 1);
    EXPECT_EQ(storedVar("level5_played"), 1);
    addSquirrel(3, 10);
    step(2);
    // A restart can come while the director is paused. It must run again afterwards, or the fade
    // to the fresh level would stand still.
    engine::Director::instance().pause();
    level->reset();
    EXPECT_TRUE(level->paused);
    EXPECT_FALSE(engine::Director::instance().isPaused());
    // Read right after reset(), before any further frame: the restart counts as a play at once and
    // not when the fade ends.
    EXPECT_EQ(storedVar("levels_played"), 2);
    EXPECT_EQ(storedVar("level5_played"), 2);
    // The fade brings in a fresh level of the same file.
    step(40);
    engine::Scene* running = engine::Director::instance().runningScene();
    ASSERT_NE(running, nullptr);
    auto* fresh = dynamic_cast<LevelScene*>(running->childByTag(1));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, level);
    EXPECT_EQ(fresh->levelName, "Adventures/3/level5");
}

TEST_F(LevelPlayLoopTest, DeathTimerRestartsTheLevel) {
    LevelScene* level = playableLevel();
    Character* hero = level->squirrel;
    // Sets the state that asks for a restart directly, in place of playing out a death.
    hero->lifeState = eLifeRestartLevel;
    const double before = level->elapsed;
    step(1);
    EXPECT_TRUE(level->paused);
    // The frame that restarts the level no longer moves its clock. The plays stand at 2: one for
    // the start and one for the restart.
    EXPECT_DOUBLE_EQ(level->elapsed, before);
    EXPECT_EQ(storedVar("levels_played"), 2);
}

TEST_F(LevelPlayLoopTest, NoEnemiesPulsesTheEnemyCounterInTheFirstFrame) {
    LevelScene* level = playableLevel();
    EXPECT_FALSE(level->enemyFlashDone);
    step(1);
    EXPECT_TRUE(level->enemyFlashDone);
    engine::Node* icon = hud(kTagEnemyIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_GT(icon->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace level_test
