#pragma once
// Codes every entity shares: node tags (an entity knows what it touches only by the other
// node's tag), collision category bits, fixture codes, life states, throw modes, shield
// kinds and the squirrel's animation tags.

#include "entities/GameRules.h"

// Design points per metre of the physics world (level files are in design points).
using game_rules::kPointsPerMetre;

enum eEntityTag {
    eTagSquirrel = 501,
    eTagBlock = 502,
    eTagAcorn = 503,
    eTagBee = 504,
    eTagBeehive = 505,
    eTagBird = 506,
    eTagKey = 508,
    eTagSpider = 510,
    eTagNest = 511,
    eTagGoldenAcorn = 512,
    eTagLeftBlock = 522,
    eTagRightBlock = 523,
    eTagTrunk = 524,
    eTagBlast = 525,
    eTagEgg = 526,
};

// Box2D category bits. Bit 32 belongs to no fixture (the bird's mask contains it).
enum eCollisionCategory {
    eCategoryEnemy = 1,
    eCategorySquirrel = 2,
    eCategoryBlock = 4,
    eCategoryAcorn = 8,
    eCategoryWall = 16,
    eCategoryTrunk = 64,
};

// Fixture user data: only the level's bottom edge carries one; every other fixture has 0.
enum eFixtureCode {
    eFixtureGroundEdge = 101,
};

enum eLifeState {
    eLifeAlive = 1105,
    eLifeDead = 1107,
    eLifeRestartLevel = 1108,
};

// Throw modes (GameData.Weapon).
enum eWeapon {
    eWeaponSingle = 402,
    eWeaponDouble = 403,
    eWeaponBomb = 404,
};

// Shield kinds (GameData.ShieldType).
enum eShieldType {
    eShieldElectric = 509,
    eShieldAcorn = 528,
    eShieldSuperElectric = 530,
};

// Action tags of the squirrel's animations.
enum eSquirrelAction {
    eActionWalk = 1100,
    eActionLand = 1101,
    eActionJump = 1102,
};
