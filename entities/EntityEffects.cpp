#include "entities/EntityEffects.h"

#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "entities/EntityTypes.h"
#include "state/GameData.h"

void addFadingEffect(engine::Node* layer, const std::string& picture, engine::Vec2 at, int z,
                     float seconds) {
    if (!layer) return;
    engine::Sprite* effect = engine::Sprite::create(GameData.getResourcePath(picture));
    if (!effect) return;
    effect->setPosition(at);
    layer->addChild(effect, z);
    effect->runAction(engine::Sequence::create(engine::FadeOut::create(seconds),
                                               engine::RemoveSelf::create()));
}

const char* shieldZapPicture() {
    return GameData.ShieldType == eShieldAcorn ? "pop.png" : "zap.png";
}

namespace {

void editMask(b2Body* body, uint16_t add, uint16_t remove) {
    b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
    if (!fixture) return;
    b2Filter filter = fixture->GetFilterData();
    filter.maskBits = static_cast<uint16_t>((filter.maskBits | add) & ~remove);
    fixture->SetFilterData(filter);
}

}  // namespace

void addMaskBits(b2Body* body, uint16_t bits) { editMask(body, bits, 0); }
void removeMaskBits(b2Body* body, uint16_t bits) { editMask(body, 0, bits); }
