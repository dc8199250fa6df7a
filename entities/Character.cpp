#include "entities/Character.h"

Character::~Character() = default;

bool Character::OnPreContact(SpriteEX*) { return true; }
void Character::OnBeginContact(SpriteEX* other, int otherFixtureCode) {
    SpriteEX::OnBeginContact(other, otherFixtureCode);
}
void Character::OnTick() {}
void Character::OnContact(SpriteEX*) {}
void Character::OnDamage(int) {}
void Character::checkAttackTime(int) {}
void Character::playSound(std::string, float, float, float) {}
void Character::resetSoundID() { soundId = -1; }
void Character::doneThrowing() { canThrow = true; }
void Character::throwEgg(std::string, int) {}
void Character::boost(engine::Vec2) {}
void Character::trackEnemy(b2Vec2) {}
