#pragma once
// The beehive: a static enemy that takes three single hits, keeps the anger its bees read
// and write, glows and buzzes while angry, and falls down when destroyed.
#include <string>

#include <box2d/box2d.h>

#include "engine/Array.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "entities/Character.h"

enum eHiveKind {
    eHiveNormal = 505,
    eHiveBumble = 529,
};

class HiveSprite : public Character {
public:
    // Only kind is used here; null when the hive's picture cannot be loaded.
    static HiveSprite* create(int bees, int x, int y, int kind);

    HiveSprite();
    ~HiveSprite() override;

    // ---- fields ----
    float angerTimer = 10;  // angry while below 10
    int angerLength = 0;    // seconds the current anger lasts
    b2Vec2 beeHome = b2Vec2(0, 0);
    int buzzSoundId = -1;
    engine::Sprite* glow = nullptr;  // child at z -1 once initBeehive ran
    bool glowRunning = false;
    int kind = eHiveNormal;
    int guardRange = 0;  // design points
    engine::Array bees;

    // Body and registration with the level; the hive must already be a child of the level
    // layer. (x, y): the picture's top-left corner in design points, y up.
    void initBeehive(int bees, int x, int y);

    // ---- hooks ----
    void OnTick() override;
    void OnContact(SpriteEX* other) override;
    void OnBeginContactGround() override;
    void OnDamage(int amount) override;
    int* destroyedTotal(LevelScene& level) override;

    void glowEffect();
    void checkAttackTime(int damage);
    void OnContactAcorn(SpriteEX* acorn);
    void OnContactBlock(SpriteEX* block);
    void OnContactSquirrel(SpriteEX* squirrel);
    void doneFading(engine::Node* node);

private:
    void startBuzz();
    void stopBuzz();
    // A destroyed hive's buzz stops for good (with sound on).
    void silenceBuzz();
    // Upside down with a hop, the glow off, and the swarm dropped.
    void fall();

    engine::RefPtr<engine::Sprite> glowHeld_;
};
