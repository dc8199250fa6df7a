// Starting a level and building its static world: walls, ground, hills, trunks, branches,
// blocks and keys.
#include "level/LevelScene.h"

#include <algorithm>

#include "engine/AudioEngine.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "entities/Acorn.h"
#include "entities/EntityBodies.h"
#include "entities/MyContactListener.h"
#include "entities/SpriteEX.h"
#include "level/LevelHudTags.h"
#include "platform/MessageBox.h"
#include "state/GameData.h"
#include "state/LevelPaths.h"

namespace {

// Starts a level and fills it with pictures and static Box2D bodies. loadSettings resets the
// counters, loads the level, adds sky, hills and ground, then starts music and frame updates. The
// builders pair a sprite with a body where something must be solid or touchable: trunks, blocks
// and keys have both, walls only a body, and ground, hills and branches only a picture. Trunks,
// blocks and keys turn their coordinates into metres with kMetre, whereas sizes already in screen
// points are divided by PtmRatio. On the level layer trunks lie at 48, ground at 49, keys at 50
// and branches at 51.
constexpr float kMetre = static_cast<float>(kPointsPerMetre);

// The static one-box body of a trunk piece, a block or a key.
b2Body* addStaticBox(b2World* world, SpriteEX* entity, b2Vec2 position, float halfWidth, float halfHeight,
                     float density, uint16_t category, uint16_t mask) {
    BoxBodyPlan plan;
    plan.position = position;
    plan.halfWidth = halfWidth;
    plan.halfHeight = halfHeight;
    plan.friction = 0.7f;
    plan.density = density;
    plan.category = category;
    plan.mask = mask;
    return makeBoxBody(world, entity, plan);
}

b2Fixture* addEdge(b2Body* body, b2Vec2 a, b2Vec2 b, uint16_t mask) {
    b2EdgeShape edge;
    // Two-sided, so the order of a and b does not decide from which side the edge blocks.
    edge.SetTwoSided(a, b);
    b2FixtureDef def;
    def.shape = &edge;
    def.density = 0;
    def.filter.categoryBits = eCategoryWall;
    def.filter.maskBits = mask;
    return body->CreateFixture(&def);
}

}  // namespace

void LevelScene::loadSettings() {
    paused = true;
    instructionShowing = false;
    GameData.LevelEnding = false;
    GameData.EnemiesActive = false;
    GameData.EnemiesKilled = 0;
    keysFound = 0;
    keysTotal = 0;
    GameData.EnemyCount = 0;
    // A previous level's lock and golden-acorn flag must not leak into this one.
    GameData.LockSprite = nullptr;
    GameData.GoldenAcornNear = false;

    SQLiteDatabase* db = GameData.Database;
    acornsCollectedTotal = db->GetVarAsInt("acorns_collected", 0);
    keysCollectedTotal = db->GetVarAsInt("keys_collected", 0);
    eggsCollectedTotal = db->GetVarAsInt("eggs_collected", 0);
    birdsDestroyedTotal = db->GetVarAsInt("birds_destroyed", 0);
    spidersDestroyedTotal = db->GetVarAsInt("spiders_destroyed", 0);
    hivesDestroyedTotal = db->GetVarAsInt("hives_destroyed", 0);
    totalsAtStart = {acornsCollectedTotal, keysCollectedTotal, eggsCollectedTotal,
                     birdsDestroyedTotal, spidersDestroyedTotal, hivesDestroyedTotal};

    nests.removeAll();
    nests.initWithCapacity(15);
    windowSize = engine::Director::instance().windowSize();

    delete contactListener;
    contactListener = new MyContactListener();
    world->SetContactListener(contactListener);

    if (!loadXML()) {
        MessageBox("Failed to load level", "Error");
        return;
    }

    const float W = windowSize.width;
    const float H = windowSize.height;
    if (skyLayer) {
        auto* upper = engine::GradientLayer::create(skyTop, skyMiddle);
        upper->setContentSize({W, H * 0.5f});
        upper->setPosition({0, H * 0.5f});
        skyLayer->addChild(upper, 2);
        auto* lower = engine::GradientLayer::create(skyMiddle, skyBottom);
        lower->setContentSize({W, H * 0.5f});
        lower->setPosition({0, 0});
        skyLayer->addChild(lower, 1);
    }
    if (farHillsLayer && nearHillsLayer) {
        farHillsLayer->setAnchorPoint({0.5f, 0});
        nearHillsLayer->setAnchorPoint({0.5f, 0});
        if (farHillsLayer->childrenCount() == 0) {
            addMountains(skyMiddle, 2, 20);
            addMountains(skyMiddle, 1, 0);
        }
    }
    addGround();

    if (parent()) {
        if (auto* label = dynamic_cast<engine::BitmapLabel*>(parent()->childByTag(kTagHudLevel))) {
            const levelpaths::ShownNumber shown = levelpaths::shownNumber(levelNumber);
            label->setString(string_format("%d.%d", shown.adventure, shown.level));
        }
    }

    auto& audio = engine::AudioEngine::instance();
    if (GameData.MusicOn) {
        audio.setMusicVolume(GameData.MusicVolume);
        audio.playMusic(GameData.LevelMusic, true);
    } else {
        audio.setMusicVolume(0);
    }

    float s = db->GetVarAsFloat("scale", 1.0f);
    setScale(s);
    zoomLayer(s);

    loadInLevelInstructions();

    paused = false;
    scheduleFrameUpdate();
    elapsed = 0;
}

void LevelScene::loadWalls() {
    GameData.GroundLevel = 44 * GameData.Scale;
    const float ptm = GameData.PtmRatio;
    const float w = GameData.LevelWidth / ptm;
    const float h = GameData.LevelHeight / ptm;
    const float g = GameData.GroundLevel / ptm;
    // The walls carry no entity: one static body at the origin with four edges.
    b2BodyDef def;
    b2Body* walls = world->CreateBody(&def);
    groundFixture = addEdge(walls, {0, g}, {w, g}, eCategoryEnemy | eCategorySquirrel | eCategoryAcorn);
    setFixtureCode(groundFixture, eFixtureGroundEdge);
    const uint16_t creatures = eCategoryEnemy | eCategorySquirrel;
    addEdge(walls, {0, h}, {w, h}, creatures);
    addEdge(walls, {0, h}, {0, 0}, creatures);
    addEdge(walls, {w, h}, {w, 0}, creatures);
}

void LevelScene::addGround() {
    const char* path = GameData.getResourcePath("ground.png");
    engine::Texture* texture = engine::TextureCache::instance().add(path);
    const int gw = texture ? static_cast<int>(texture->contentSize().width) : 0;
    const int gh = texture ? static_cast<int>(texture->contentSize().height) : 0;
    GameData.GroundHeight = gh;
    // Also catches a texture that failed to load, whose size was set to 0 above. Without this the
    // tile count would divide by zero.
    if (gw <= 0 || gh <= 0) {
        engine::log("No ground strip: %s has no size", path);
        GameData.GroundHeight = 0;
        return;
    }
    // Repeat wrapping lets one sprite tile the picture: its rectangle is n pictures wide, and the
    // texture starts over at each picture's width.
    texture->setParams(engine::TexParams::linearRepeat());
    // Rounds up to whole tiles: a level 1000 wide with a 256 wide picture gives 4.9, so 4 tiles
    // covering 1024.
    const int n = static_cast<int>(GameData.LevelWidth / gw + 1);
    engine::Sprite* strip = engine::Sprite::createWithTexture(
        texture, engine::Rect(0, 1, static_cast<float>(gw * n), static_cast<float>(gh)));
    if (!strip) return;
    strip->setPosition({gw * n * 0.5f, static_cast<float>(gh / 2 - 1)});
    addChild(strip, 49);
}

void LevelScene::addMountains(engine::Color4B, int layer, int baseY) {
    engine::Layer* target = layer == 1 ? nearHillsLayer : farHillsLayer;
    if (!target) return;
    const float S = GameData.Scale;
    // The row starts left of the level and runs past its right end, leaving spare hills beyond
    // both edges. The random part shifts each row a little.
    float x = -(engine::Random::below(30) + 320 * S);
    float y = static_cast<float>(baseY);
    // Picks run over count picture numbers from first: world 2 uses hill31 to hill36 near and
    // hill37 to hill42 far.
    int first = layer == 2 ? 7 : 1;
    const int count = 6;
    // How far neighbouring hills are pushed into each other, before scaling.
    float overlap = 35;
    switch (GameData.CurrentWorld) {
    case 1:
    case 6:
        first = layer == 1 ? 19 : (GameData.CurrentWorld == 1 ? 43 : 49);
        overlap = 12;
        y += 4 * S;
        if (layer == 2) y += 28 * S;
        break;
    case 2:
        first = layer == 1 ? 31 : 37;
        overlap = 2;
        x = -(engine::Random::below(30) + 300 * S);
        if (layer == 2) y += 30 * S;
        break;
    case 4:
        first = layer == 1 ? 19 : 13;
        if (layer == 2) y += 30 * S;
        break;
    case 5:
        first = layer == 1 ? 13 : 25;
        if (layer == 2) y += 30 * S;
        break;
    default:
        break;
    }
    // No picture has number 0, so the first pick is always accepted.
    int previous = 0;
    const float end = GameData.LevelWidth + static_cast<int>(500 * S);
    while (x < end) {
        int k;
        // Draws again until the number differs, so the same hill never stands twice in a row. With
        // a count of 1 this would never end.
        do {
            k = first + engine::Random::below(count);
        } while (k == previous);
        previous = k;
        std::string name = string_format("hill%d.png", k);
        SpriteEX* hill = SpriteEX::create(name);
        if (!hill) {
            engine::log("Hill row ended: no picture %s", name.c_str());
            return;
        }
        const float step = hill->contentSize().width - overlap * S;
        // A hill no wider than the overlap would leave x standing still or moving back, and the
        // loop would not end.
        if (step <= 0) {
            engine::log("Hill row ended: %s is too narrow", name.c_str());
            return;
        }
        adjustSpriteBrightness(hill);
        hill->setAnchorPoint({0, 0});
        hill->setPosition({x, y});
        target->addChild(hill, 1);
        x += step;
    }
}

// Darkens a sprite to suit the sky, replacing its colour with a grey. With a sky average of 100
// and a white sprite, 100 / 255 / 0.55 = 0.713 gives 181; sky averages from 141 up leave it white.
// Call it once per fresh sprite: a second call would measure the darkened colour and brighten it
// again.
void LevelScene::adjustSpriteBrightness(engine::Sprite* sprite) {
    if (!sprite) return;
    const int sky = (skyMiddle.r + skyMiddle.g + skyMiddle.b) / 3;
    const engine::Color3B c = sprite->color();
    const int own = (c.r + c.g + c.b) / 3;
    double f = own > 0 ? static_cast<double>(sky) / own / 0.55 : 1.0;
    f = std::min(f, 1.0);
    const auto v = static_cast<uint8_t>(static_cast<unsigned>(f * 255) & 0xFF);
    sprite->setColor({v, v, v});
}

void LevelScene::addTrunk(float x, float y, std::string image, bool) {
    if (y > 1000) return;
    if (x == 0) x = -2;
    y = 0;
    SpriteEX* probe = SpriteEX::create(image);
    if (!probe || probe->contentSize().height <= 0) {
        engine::log("Skipped trunk: no picture %s", image.c_str());
        return;
    }
    const float h0 = probe->contentSize().height;
    const int n = static_cast<int>(GameData.LevelHeight / h0 + 2);
    const float S = GameData.Scale;
    for (int i = 0; i < n; ++i) {
        SpriteEX* piece = SpriteEX::create(image);
        if (!piece) return;
        piece->setAnchorPoint({0.5f, 1});
        adjustSpriteBrightness(piece);
        const float w = piece->contentSize().width / S;
        const float h = piece->contentSize().height / S;
        piece->setTag(eTagTrunk);
        piece->setOpacity(255);
        addChild(piece, 48, eTagTrunk);
        addStaticBox(world, piece, {x / kMetre, y / kMetre}, 0.35f * w / kMetre, h / kMetre, 1.0f,
                     eCategoryTrunk, eCategoryEnemy | eCategoryBlock | eCategoryWall);
        y += h;
    }
}

// Adds only the picture; nothing to stand on is created here.
void LevelScene::addBranch(int x, int y, std::string image, bool flipX) {
    engine::Sprite* branch = engine::Sprite::create(GameData.getResourcePath(image));
    if (!branch) {
        engine::log("Skipped branch: no picture %s", image.c_str());
        return;
    }
    branch->setAnchorPoint({0, 1});
    adjustSpriteBrightness(branch);
    // In screen points, with Scale already included, unlike the x and y passed in.
    lastBranchWidth = static_cast<int>(branch->contentSize().width);
    const float S = GameData.Scale;
    branch->setPosition({static_cast<float>(static_cast<int>(x * S)), y * S});
    branch->setFlipX(flipX);
    branch->setOpacity(255);
    addChild(branch, 51);
}

void LevelScene::addBlock(float x, float y, float width, float height, int angle, int tag,
                          int branchIndex) {
    if (width <= 0 || height <= 0) {
        engine::log("Skipped block with no area (%g x %g)", static_cast<double>(width),
                    static_cast<double>(height));
        return;
    }
    SpriteEX* block = SpriteEX::create("8x42-pipe.png", engine::Rect(0, 0, 8, 42));
    if (!block) {
        engine::log("Skipped block: no picture 8x42-pipe.png");
        return;
    }
    // The body is made where the block's corner is and then moved to its centre, the
    // picture keeping the corner until the first body walk.
    b2Body* body = addStaticBox(world, block, {x / kMetre, y / kMetre}, width / kMetre, height / kMetre, 0,
                                eCategoryBlock, eCategoryEnemy | eCategorySquirrel | eCategoryAcorn);
    if (!body) return;
    block->setAnchorPoint({0, 1});
    block->setPosition({x, y});
    block->setRotation(90);
    block->setTag(tag);
    block->setOpacity(0);
    block->branchIndex = branchIndex;
    addChild(block, 0, tag);
    body->SetTransform({x / kMetre + width / kMetre, y / kMetre - height / kMetre},
                       angle * kDegreesToRadians);
}

void LevelScene::addKey(float x, float y, std::string image, bool flipX) {
    float kx = x + 15;
    const float ky = y - 6;
    Acorn* key = Acorn::create(image);
    if (!key) {
        engine::log("Skipped key: no picture %s", image.c_str());
        return;
    }
    key->setTag(eTagKey);
    const float p = key->contentSize().width;
    if (flipX) kx = static_cast<float>(static_cast<int>(windowSize.width) - p);
    key->setFlipX(flipX);
    addChild(key, 50, eTagKey);
    const float half = 1.25f * p / GameData.PtmRatio;
    addStaticBox(world, key, {kx / kMetre, ky / kMetre}, half, half, 1.0f, eCategoryAcorn,
                 eCategorySquirrel | eCategoryWall);
    ++keysTotal;
}
