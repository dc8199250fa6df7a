#pragma once
// The few things the level asks of its squirrel, in one place: the level builds and plays
// without a squirrel class, and picks it up as soon as entities/Squirrel.h provides one.
class Character;
class LevelScene;
class Squirrel;

// Makes the level's squirrel at (x, y) design points, added to the level at z 99; null when
// it cannot be made.
Squirrel* makeLevelSquirrel(LevelScene* level, int x, int y);
// The squirrel as the creature it is (health, life state, body).
Character* squirrelCharacter(Squirrel* squirrel);
void clearSquirrelStanding(Squirrel* squirrel);
bool squirrelShieldOn(Squirrel* squirrel);
void turnOnSquirrelShield(Squirrel* squirrel);
// Whether a real squirrel class is built in.
bool levelHasSquirrelClass();
