#pragma once
// One bee of a beehive's swarm. Bees cannot be hurt: they chase the squirrel while their
// hive is angry, guard a calm hive, and otherwise fly home; they fall when their hive dies.
#include <string>

#include "engine/Node.h"
#include "entities/Character.h"

class HiveSprite;
class Squirrel;

class BeeSprite : public Character {
public:
    // A bee of the picture under the resource folder; null when it cannot be loaded.
    static BeeSprite* create(std::string file);
    // Makes the hive's swarm; the hive is already a child of the level layer.
    static void addBees(int count, HiveSprite* hive);

    BeeSprite();

    // ---- fields ----
    HiveSprite* hive = nullptr;  // not owned; cleared by the dying hive
    bool guard = false;
    bool parked = false;

    void OnTick() override;
    // One step of the swarm rule.
    void moveBee(Squirrel* squirrel);
    void FadeOut();
    void doneFading(engine::Node* node);
};
