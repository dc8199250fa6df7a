// Property lists: read as a plain dictionary, and as a sprite sheet whose frames are
// shown by sprites and drawn once.
#include "engine/Director.h"
#include "engine/Plist.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "fuzz/FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzGame& game = FuzzGame::instance();
    engine::Dictionary* plist = engine::dictionaryFromPlistData(data, size, "fuzz");
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    frames.removeAll();
    if (frames.addSheet(game.writeInput("sheet.plist", data, size)) > 0) {
        engine::Scene* scene = engine::Scene::create();
        if (auto* names = plist->objectForKeyAs<engine::Dictionary>("frames")) {
            for (const auto& entry : *names) {
                if (engine::Sprite* sprite = engine::Sprite::createWithFrameName(entry.key)) scene->addChild(sprite);
            }
        }
        engine::Director::instance().replace(scene);
        game.frames(1);
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
