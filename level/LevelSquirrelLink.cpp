/*
 * Picks one of two sets of the same functions at compile time, by whether the squirrel header
 * exists: one forwards to the real class, the other makes nothing, answers false and ignores
 * requests. Callers link either way and must expect a null squirrel.
 */
#include "level/LevelSquirrelLink.h"

#include "engine/Log.h"
#include "level/LevelScene.h"

#if __has_include("entities/Squirrel.h")
#include "entities/Squirrel.h"

Squirrel* makeLevelSquirrel(LevelScene* level, int x, int y) {
    Squirrel* squirrel = Squirrel::create();
    if (!squirrel) return nullptr;
    level->addChild(squirrel, 99);
    squirrel->initSquirrel(x, y);
    return squirrel;
}
Character* squirrelCharacter(Squirrel* squirrel) { return squirrel; }
void clearSquirrelStanding(Squirrel* squirrel) { squirrel->standingNow = false; }
bool squirrelShieldOn(Squirrel* squirrel) { return squirrel->shieldOn; }
void turnOnSquirrelShield(Squirrel* squirrel) { squirrel->TurnOnShield(); }
bool levelHasSquirrelClass() { return true; }

#else
#include "entities/Character.h"

Squirrel* makeLevelSquirrel(LevelScene*, int, int) {
    static bool logged = false;
    if (!logged) engine::log("squirrel not built yet");
    logged = true;
    return nullptr;
}
// Squirrel is only declared here, so an ordinary upcast would not compile; makeLevelSquirrel gave
// null, and null stays null.
Character* squirrelCharacter(Squirrel* squirrel) { return reinterpret_cast<Character*>(squirrel); }
void clearSquirrelStanding(Squirrel*) {}
bool squirrelShieldOn(Squirrel*) { return false; }
void turnOnSquirrelShield(Squirrel*) {}
bool levelHasSquirrelClass() { return false; }
#endif
