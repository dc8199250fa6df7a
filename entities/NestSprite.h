#pragma once
// A bird's nest on a branch. Never solid: it only tells the birds guarding it how close the
// squirrel is, and once per level the squirrel can take its eggs for full health.
#include <string>

#include "engine/Sprite.h"
#include "entities/Character.h"

class NestSprite : public Character {
public:
    // A nest from the picture file path; autoreleased, or null.
    static NestSprite* create(const char* path);
    // The nest of `image` (resource folder) with its back half; x, y are not used here.
    static NestSprite* addNest(int x, int y, std::string image, int id);

    // ---- fields ----
    bool eggsTaken = false;
    bool squirrelNear = false;   // within 200 × Scale pixels
    bool squirrelClose = false;  // within 45 × Scale pixels
    int nestId = 0;
    engine::Sprite* backLayer = nullptr;  // child, "Birdnest2.png"

    // Body at the picture's top-left corner (x, y) in design points, y up; nest is this nest.
    void addBody(int x, int y, NestSprite* nest);

    bool OnPreContact(SpriteEX* other) override;
    void OnTick() override;

    // False, doing nothing, once the eggs are gone.
    bool takeEggs();
};
