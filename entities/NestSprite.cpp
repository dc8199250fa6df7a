#include "entities/NestSprite.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/RefUtil.h"
#include "entities/CreatureSupport.h"
#include "entities/EntityBodies.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

NestSprite* NestSprite::create(const char* path) {
    return engine::createVia<NestSprite>([&](NestSprite* nest) { return path && nest->initWithFile(path); });
}

NestSprite* NestSprite::addNest(int, int, std::string image, int id) {
    if (image.empty()) {
        engine::log("Nest without a picture name");
        return nullptr;
    }
    NestSprite* nest = create(GameData.getResourcePath(image));
    if (!nest) return nullptr;
    nest->eggsTaken = false;
    nest->squirrelNear = false;
    nest->squirrelClose = false;
    nest->nestId = id;
    nest->setTag(eTagNest);
    nest->size = nest->textureRect().size;
    nest->backLayer = engine::Sprite::create(GameData.getResourcePath("Birdnest2.png"));
    if (nest->backLayer) {
        nest->backLayer->setAnchorPoint(engine::Vec2(0, 0));
        nest->addChild(nest->backLayer, -1);
    }
    return nest;
}

void NestSprite::addBody(int x, int y, NestSprite* nest) {
    NestSprite* target = nest ? nest : this;
    LevelScene* level = levelOf(target);
    if (!level) return;
    const float w = target->size.width, h = target->size.height, ptm = GameData.PtmRatio;
    // Turns the top-left corner into the centre: with Scale 2, x 100 and a width of 60 give 230
    // pixels.
    float cx = std::trunc(x * GameData.Scale) + w / 2;
    float cy = std::trunc(y * GameData.Scale) - h / 2;
    BoxBodyPlan plan;
    plan.type = b2_staticBody;
    plan.position = b2Vec2(cx / ptm, cy / ptm);
    plan.halfWidth = w / ptm * 0.45f;
    plan.halfHeight = h / ptm * 0.45f;
    plan.density = 1;
    plan.friction = 0.7f;
    plan.category = eCategoryBlock;
    plan.mask = eCategorySquirrel | eCategoryBlock | eCategoryWall;
    makeBoxBody(level->world, target, plan);
}

// The veto removes the collision response, yet the contact still begins and is still reported to
// both sides.
bool NestSprite::OnPreContact(SpriteEX*) { return false; }

void NestSprite::OnTick() {
    LevelScene* level = levelOf(this);
    // Without a squirrel the flags keep their last values.
    if (!level || !level->squirrel) return;
    float d = level->squirrel->position().distance(position());
    squirrelNear = d < 200 * GameData.Scale;
    squirrelClose = d < 45 * GameData.Scale;
}

bool NestSprite::takeEggs() {
    if (eggsTaken) return false;
    eggsTaken = true;
    // Hides the nest's own picture; the node and its body stay, so the distance flags go on being
    // updated.
    setOpacity(0);
    if (LevelScene* level = levelOf(this)) level->eggsCollectedTotal += 1;
    playEntityEffect("Audio/beep.wav", 1);
    return true;
}
