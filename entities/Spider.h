#pragma once
// The walking enemy: walks the branches by moving its transform a little every tick, turns at
// branch ends, trunks and the level's sides, and by kind throws eggs or leaps at the
// squirrel. Level spiders drop onto their branch; hatchlings shoot out of their egg.
#include <string>

#include <box2d/box2d.h>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "entities/Character.h"

class Spider : public Character {
public:
    // A spider showing the frame "spider<code>1.png" (its sheet already loaded); null if none.
    static Spider* create(std::string code);
    // Loads the kind's sheet and makes a walking spider without a body; flipped = facing and
    // walking left. speed has no effect. Null when the picture name or frame is missing.
    static Spider* addSpider(std::string image, float speed, bool flipped);

    Spider();
    ~Spider() override;

    // ---- fields ----
    bool rising = false;       // a hatchling still rising out of its egg
    bool trunkTurned = false;  // turned at a trunk; not again until away from trunkTurnX
    bool leapReady = false;
    bool leaping = false;
    float trunkTurnX = 0;  // metres
    float throwDelay = 0;  // seconds between egg throws
    float walkSpeed = 0;
    engine::RefPtr<engine::Action> walkAction;
    engine::Vec2 home;  // pixels

    // Gives spider (this spider) its kind's values and its body. fromLevel: x, y are design
    // points of its centre, else pixels (a hatchling at its egg). bornDead: the egg was
    // destroyed by a bomb.
    void addBody(std::string image, int x, int y, bool fromLevel, bool bornDead, Spider* spider);

    // ---- hooks ----
    bool OnPreContact(SpriteEX* other) override;
    void OnBeginContact(SpriteEX* other, int otherFixtureCode) override;
    void OnTick() override;
    void OnContact(SpriteEX* other) override;
    void OnBeginContactGround() override;
    void OnDamage(int amount) override;
    int* destroyedTotal(LevelScene& level) override;

    void moveEnemy(b2Vec2 squirrelPos);
    void moveOrJump(float step, float lift, float tilt);
    void OnContactAcorn(SpriteEX* acorn);
    void OnContactLeftBlock(SpriteEX* block);
    void OnContactRightBlock(SpriteEX* block);
    void OnContactTrunk(SpriteEX* trunk);

    void beginThrow();
    void doneFading(engine::Node* node);
    void resetAttackJump(engine::Node* node);
};
