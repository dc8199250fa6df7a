#pragma once
// A spider egg lying on a branch. It hatches its spiders when the squirrel comes near,
// touches it, or hits it with an acorn; under the bomb its spiders hatch dead.
#include <string>

#include "engine/Node.h"
#include "entities/Character.h"

enum eEggKind {
    eEggBlack = 526,
    eEggRed = 531,
    eEggGreen = 532,
    eEggTan = 533,
};

class Egg : public Character {
public:
    // An egg of picture `image` (resource folder); null when it cannot be loaded. x, y are
    // not used here.
    static Egg* create(float x, float y, std::string image, int kind);

    explicit Egg(int kind = eEggBlack);

    // ---- fields ----
    bool hatchNow = false;
    int spiderCount = 0;  // spiders still inside
    int eggKind = eEggBlack;
    bool bornDead = false;
    int hits = 0;  // acorn objects that have touched the egg

    // Tag, counts and body; x, y: the picture's top-left corner in design points, y up.
    void initEgg(float x, float y, std::string image);

    void OnBeginContact(SpriteEX* other, int otherFixtureCode) override;
    void OnTick() override;
    void OnContactAcorn(SpriteEX* acorn);
    void OnContactSquirrel(SpriteEX* squirrel);
    // End of the opening fade; hatches only if the tick has not done it already.
    void hatch(engine::Node* node);

private:
    void open();
    void hatchSpiders();
};
