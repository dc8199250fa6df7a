#include "entities/EntityEffects.h"

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "entities/EntityTypes.h"
#include "entities/SpriteEX.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

// The cast is unchecked, so the node's direct parent must be the level layer whenever it has a
// parent.
LevelScene* levelOf(const engine::Node* node) {
    return node ? static_cast<LevelScene*>(node->parent()) : nullptr;
}

int playEntityEffect(const std::string& file, float pitch, float gainFactor) {
    if (!GameData.SoundOn) return -1;
    return engine::AudioEngine::instance().playEffect(file, false, pitch, 0, GameData.SoundFxVolume * gainFactor);
}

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

void showEyePicture(engine::Sprite* eyes, const char* picture) {
    if (engine::Texture* texture = engine::TextureCache::instance().add(GameData.getResourcePath(picture)))
        eyes->setTexture(texture);
}

void stepBlink(engine::Sprite* eyes, float& timer, float& interval, float (*nextInterval)(),
               const char* fullBlink, const char* halfBlink) {
    // The longer limit is tested first: otherwise a timer of 0.3 would stop at the 0.1 branch and
    // the eyes would stay shown. The caller advances the timer; it restarts here at each change of
    // visibility.
    if (eyes->isVisible()) {
        if (timer > 0.25f) {
            timer = 0;
            eyes->setVisible(false);
        } else if (timer > 0.1f) {
            showEyePicture(eyes, fullBlink);
        }
    } else if (timer > interval) {
        interval = nextInterval();
        showEyePicture(eyes, halfBlink);
        timer = 0;
        eyes->setVisible(true);
    }
}
