/*
 * Writes placeholder pictures and frame sheets into a temporary asset tree, under the names that
 * the creature code loads. Plain pictures share one small size, while eggs, nests and hives get
 * their own. Each bird or spider kind gets a strip of equal frames with a matching plist.
 */
#pragma once
// Small pictures and sprite sheets of every enemy creature, for tests that build them.
#include <string>
#include <vector>

#include "tests/support/Fixtures.h"

namespace creature_test {

// Must run before a creature is built, since a factory skips an element whose picture is missing.
// The factory tests count on bird_grey.png and spider_none.png not being written here.
inline void writeCreaturePictures(const engine::test::AssetTree& assets) {
    for (const char* name :
         {"enemy_meter.png", "mad_eyes.png", "bird_half_blink.png", "bird_full_blink.png", "bird_dead_eyes.png",
          "bird_egg.png", "small_spider_egg.png", "spider_egg_hatched.png", "red_spider_egg_hatched.png",
          "green_spider_egg_hatched.png", "tan_spider_egg_hatched.png", "Birdnest2.png", "beehive_glow.png",
          "bumble_beehive_glow.png", "bee.png", "bumble_bee.png"})
        assets.writePng(name, 16, 16);
    assets.writePng("spider_egg.png", 20, 24);
    assets.writePng("Birdnest.png", 56, 28);
    assets.writePng("beehive.png", 40, 50);
    assets.writePng("bumble_beehive.png", 40, 50);
    using Frame = engine::test::AssetTree::Frame;
    const std::pair<const char*, const char*> birds[] = {{"blue", "B"}, {"red", "R"}, {"yellow", "Y"}, {"purple", "P"}};
    for (const auto& [kind, letter] : birds) {
        std::vector<Frame> frames;
        // Five frames of 60 px side by side fill the 300 px sheet: frame 5 starts at 240. For the
        // blue bird the names run from flyB1.png to flyB5.png.
        for (int i = 1; i <= 5; ++i)
            frames.emplace_back(std::string("fly") + letter + std::to_string(i) + ".png",
                                engine::Rect(60.0f * (i - 1), 0, 60, 40));
        assets.writeSheet(std::string("bird_") + kind + ".plist", std::string("bird_") + kind + ".png", 300, 40, frames);
    }
    const std::pair<const char*, const char*> spiders[] = {{"black", "B"}, {"tan", "T"},       {"green", "G"},
                                                           {"red", "R"},   {"yellow", "Y"},    {"yellow_big", "YB"}};
    for (const auto& [kind, code] : spiders) {
        const std::string c(code);
        // Two frames of 30 px make the 60 px sheet. The code goes into the frame name, so
        // yellow_big yields spiderYB1.png and spiderYB2.png.
        assets.writeSheet(std::string("spider_") + kind + ".plist", std::string("spider_") + kind + ".png", 60, 20,
                          {Frame("spider" + c + "1.png", engine::Rect(0, 0, 30, 20)),
                           Frame("spider" + c + "2.png", engine::Rect(30, 0, 30, 20))});
    }
}

}  // namespace creature_test
