// PNG pictures: decoded into a texture, which a sprite then draws once; and checked for
// their structure, then decoded on a worker, as the texture cache loads them.
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "fuzz/FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzGame& game = FuzzGame::instance();
    engine::looksLikePng(data, size);
    if (engine::Texture* later = engine::Texture::createDecodingLater("fuzz-later.png", {data, data + size})) {
        later->data();
        engine::AutoreleasePool::instance().drain();
    }
    std::string error;
    engine::Texture* texture = engine::Texture::createFromPng("fuzz.png", data, size, &error);
    if (!texture) return 0;
    // Drawn by a sprite, as the game shows every picture.
    engine::Scene* scene = engine::Scene::create();
    if (engine::Sprite* sprite = engine::Sprite::createWithTexture(texture)) scene->addChild(sprite);
    engine::Director::instance().replace(scene);
    game.frames(1);
    return 0;
}
