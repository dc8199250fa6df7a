/*
 * Creates the birds, nests, eggs, spiders and hives of a level. The functions share one path: the
 * creature's factory returns a node or null, null is logged and ends the call, and a node is added
 * to the layer and then set up with its position. Meters join the layer at z 98, in front of the
 * creatures at 50 to 53.
 */
#include "level/LevelCreatures.h"

#include "engine/Log.h"
#include "entities/BeeSprite.h"
#include "entities/Bird.h"
#include "entities/Egg.h"
#include "entities/HiveSprite.h"
#include "entities/NestSprite.h"
#include "entities/Spider.h"
#include "level/LevelScene.h"

namespace {
void skipped(const char* element, const std::string& image) {
    engine::log("Skipped %s: no picture \"%s\"", element, image.c_str());
}
}  // namespace

void addBirdElement(LevelScene* level, int x, int y, double speed, bool flipX, const std::string& image,
                    int nestId) {
    const float s = static_cast<float>(speed);
    Bird* bird = Bird::create(s, flipX, x, y, image, nestId);
    if (!bird) return skipped("bird", image);
    level->addChild(bird, 53);
    bird->initBird(s, flipX, x, y, image, nestId);
    // The eyes are the bird's own children and so move with it, while the meter goes to the layer
    // and has to be positioned separately. Either may be null.
    if (bird->madEyes) bird->addChild(bird->madEyes, 2);
    if (bird->meter) level->addChild(bird->meter, 98);
}

void addNestElement(LevelScene* level, int x, int y, const std::string& image, int id) {
    // Assigned before the null check, so a nest that cannot be made leaves lastNest null rather
    // than pointing at the nest before it.
    level->lastNest = NestSprite::addNest(x, y, image, id);
    NestSprite* nest = level->lastNest;
    if (!nest) return skipped("nest", image);
    level->addChild(nest, 52);
    nest->addBody(x, y, nest);
    level->nests.insert(nest, 0);
}

void addEggElement(LevelScene* level, int x, int y, const std::string& image, int kind) {
    Egg* egg = Egg::create(static_cast<float>(x), static_cast<float>(y), image, kind);
    if (!egg) return skipped("egg", image);
    level->addChild(egg, 50);
    egg->initEgg(static_cast<float>(x), static_cast<float>(y), image);
}

void addSpiderElement(LevelScene* level, int x, int y, double speed, const std::string& image, bool flipX) {
    Spider* spider = Spider::addSpider(image, static_cast<float>(speed), flipX);
    if (!spider) return skipped("spider", image);
    if (spider->meter) level->addChild(spider->meter, 98);
    level->addChild(spider, 50);
    spider->addBody(image, x, y, true, false, spider);
}

void addHiveElement(LevelScene* level, int x, int y, const std::string& image, int bees, int kind) {
    HiveSprite* hive = HiveSprite::create(bees, x, y, kind);
    if (!hive) return skipped("beehive", image);
    level->addChild(hive, 50);
    hive->initBeehive(bees, x, y);
    BeeSprite::addBees(bees, hive);
}
