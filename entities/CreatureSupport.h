#pragma once
// Pieces the enemy creatures share: the base name of a picture, the counting of a kill, the
// off-screen arrow picture, and switching a finished body off.
#include <string>

#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "entities/EntityEffects.h"

class SpriteEX;

// The text before the first '.' ("bird_blue" for "bird_blue.png"); the whole name when it
// has no '.', and "" for an empty name, which no creature can be made from.
std::string pictureBaseName(const std::string& image);

// A destroyed enemy: 50 points, one more enemy down, and one more of its kind for the
// level's lifetime total when one is given.
void countEnemyKill(int* lifetimeTotal);

// The off-screen arrow "enemy_meter.png": transparent, anchored at its bottom middle.
// Null (logged) when the picture is missing; the creature then shows no arrow.
engine::Sprite* makeEnemyMeter();

// Fades the creature out over `seconds`, then calls its doneFading, which marks it done.
template <typename T>
void fadeOutThenFinish(T* creature, float seconds) {
    creature->runAction(engine::Sequence::create(engine::FadeOut::create(seconds),
                                                 engine::CallWithNode::create(creature, &T::doneFading)));
}

// Switches the entity's body off and unlinks it: no more ticks or contacts.
void switchOffBody(SpriteEX* entity);
