// Bitmap fonts: the .fnt text loaded beside the game's font pages, then a label in it drawn
// once.
#include <filesystem>

#include "engine/BitmapFont.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "fuzz/FuzzGame.h"

namespace {

// The fuzzed font's pages are the game's: "1.png" and the rest, beside it.
void linkFontPages() {
    namespace fs = std::filesystem;
    const fs::path root = engine::FileUtils::instance().assetRoot();
    std::error_code ec;
    for (const fs::directory_entry& page : fs::directory_iterator(root / "Fonts", ec)) {
        if (page.path().extension() == ".png")
            fs::create_symlink(page.path(), root / "Fuzz" / page.path().filename(), ec);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzGame& game = FuzzGame::instance();
    static const bool linked = (linkFontPages(), true);
    (void)linked;
    engine::BitmapFont::clearCache();
    const std::string name = game.writeInput("font.fnt", data, size);
    engine::BitmapLabel* label = engine::BitmapLabel::create("Level 1.1 \xc3\xa9t\xc3\xa9 {[|]}~\n012 %", name);
    if (!label) return 0;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(label);
    engine::Director::instance().replace(scene);
    game.frames(1);
    return 0;
}
