#include "entities/Acorn.h"

#include <new>

#include "state/GameData.h"

Acorn* Acorn::create(std::string image) {
    Acorn* acorn = new (std::nothrow) Acorn();
    if (!acorn) return nullptr;
    if (!acorn->initWithFile(GameData.getResourcePath(image))) {
        delete acorn;
        return nullptr;
    }
    acorn->autorelease();
    return acorn;
}

Acorn::~Acorn() = default;

bool Acorn::OnPreContact(SpriteEX*) { return true; }
void Acorn::OnBeginContact(SpriteEX* other, int otherFixtureCode) {
    SpriteEX::OnBeginContact(other, otherFixtureCode);
}
void Acorn::OnTick() {}
void Acorn::addAcorn(float, float, int, bool, b2World*) {}
void Acorn::OnContactSquirrel(SpriteEX*) {}
void Acorn::OnContactEnemy() {}
void Acorn::followFadeActions(std::string, SpriteEX*) {}
void Acorn::OnKeyCollected(engine::Node*) { keyTaken = true; }
void Acorn::glowEffect() {}
void Acorn::doneFading(engine::Node*) { done = true; }
void Acorn::cleanupSprite() { done = true; }
void Acorn::Pow(SpriteEX*) {}
void Acorn::Kaboom(b2Vec2) {}
void Acorn::explode(engine::Vec2) {}
void Acorn::largeExplosion(engine::Vec2) {}
void Acorn::endingExplosion(engine::Vec2) {}
void Acorn::FadeShockWave(engine::Node*, void*) {}
void Acorn::FadeEndingShockWave(engine::Node*, void*) {}
void Acorn::cleanupDot(engine::Node*, void*) {}
