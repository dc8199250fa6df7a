#include "entities/Egg.h"

#include <cmath>
#include <new>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/RefUtil.h"
#include "engine/Sprite.h"
#include "entities/CreatureSupport.h"
#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "entities/Spider.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "state/GameData.h"

namespace {

struct EggKindValues {
    int kind;
    int spiders;
    const char* spiderPicture;
    const char* shellPicture;
    bool losesHalf;  // several hits cost every other spider instead of each
};

// The black row must stay first: kindOf uses it for an unknown kind.
const EggKindValues kEggKinds[] = {
    {eEggBlack, 3, "spider_black.png", "spider_egg_hatched.png", false},
    {eEggRed, 2, "spider_red.png", "red_spider_egg_hatched.png", true},
    {eEggGreen, 2, "spider_green.png", "green_spider_egg_hatched.png", true},
    {eEggTan, 3, "spider_tan.png", "tan_spider_egg_hatched.png", false},
};

const EggKindValues& kindOf(int kind) {
    for (const EggKindValues& k : kEggKinds)
        if (k.kind == kind) return k;
    return kEggKinds[0];
}

}  // namespace

Egg::Egg(int kind) : spiderCount(kindOf(kind).spiders), eggKind(kind) {}

Egg* Egg::create(float, float, std::string image, int kind) {
    if (image.empty()) {
        engine::log("Egg without a picture name");
        return nullptr;
    }
    return engine::keepIfInit(new (std::nothrow) Egg(kind),
                              [&](Egg* egg) { return egg->initWithFile(GameData.getResourcePath(image)); });
}

void Egg::initEgg(float x, float y, std::string) {
    setTag(eTagEgg);
    spiderCount = kindOf(eggKind).spiders;
    // The spiders count as enemies, not the egg: a black egg adds 3.
    GameData.EnemyCount += spiderCount;
    health = 1;
    hatchNow = false;
    bornDead = false;
    hits = 0;

    size = textureRect().size;
    const float ptm = GameData.PtmRatio;
    // x and y name the picture's top left corner in design points, so half the size is added and
    // subtracted to reach the centre.
    const float cx = x * GameData.Scale + size.width / 2;
    const float cy = y * GameData.Scale - size.height / 2;

    LevelScene* level = levelOf(this);
    if (!level) return;
    CircleBodyPlan plan;
    plan.type = b2_staticBody;
    plan.position = b2Vec2(cx / ptm, cy / ptm);
    plan.radius = size.width / ptm * 0.45f;
    plan.density = 1;
    plan.friction = 0.7f;
    plan.category = eCategoryEnemy;
    plan.mask = eCategorySquirrel | eCategoryAcorn;
    makeCircleBody(level->world, this, plan);
    level->acornAmmo += 4;
}

void Egg::OnBeginContact(SpriteEX* other, int otherFixtureCode) {
    Character::OnBeginContact(other, otherFixtureCode);
    if (!other) return;
    const int t = other->tag();
    if (t == eTagAcorn || t == eTagBlast) {
        OnContactAcorn(other);
    } else if (t == eTagSquirrel) {
        OnContactSquirrel(other);
    }
}

void Egg::OnContactAcorn(SpriteEX*) {
    // Counted before the health test, so acorns that touch an egg already opened still crush
    // spiders if it has not hatched yet.
    hits += 1;
    if (health == 0) return;
    if (GameData.Weapon == eWeaponBomb) bornDead = true;
    open();
}

void Egg::OnContactSquirrel(SpriteEX*) {
    if (health == 0) return;
    open();
}

void Egg::open() {
    runAction(engine::Sequence::create(engine::FadeOut::create(0.25f), engine::CallWithNode::create(this, &Egg::hatch)));
    // Zero health marks the egg as opened: later contacts return early and the shield test in
    // Character::OnTick skips it.
    health = 0;
    setOpacity(0);
    hatchNow = true;
    removeMaskBits(body, eCategorySquirrel | eCategoryAcorn);
}

void Egg::hatch(engine::Node*) {
    // OnTick has often hatched the egg by now and cleared the flag, so the spiders do not come
    // twice.
    if (hatchNow) hatchSpiders();
}

void Egg::OnTick() {
    if (done && opacity() == 0) return;
    LevelScene* level = levelOf(this);
    Squirrel* squirrel = level ? level->squirrel : nullptr;
    // The spiderCount test keeps an emptied egg from hatching again while the squirrel stays
    // close.
    if (squirrel && squirrel->position().distance(position()) < 150 * GameData.Scale && spiderCount > 0)
        hatchNow = true;
    if (hatchNow) hatchSpiders();
    if (done) {
        setOpacity(0);
        // An egg hatched by distance did not pass through open, so its contacts are switched off
        // here.
        removeMaskBits(body, eCategorySquirrel | eCategoryAcorn);
    }
    Character::OnTick();
}

void Egg::hatchSpiders() {
    LevelScene* level = levelOf(this);
    // hatchNow stays set on this return, so a hatching stopped by a locked world is tried again on
    // the next tick.
    if (!level || !level->world || !worldUnlocked(level->world, "hatching")) return;
    const EggKindValues& k = kindOf(eggKind);

    // Spiders crushed inside by the extra hits are destroyed enemies all the same.
    if (hits > 0) {
        // The first hit opens the egg and costs nothing. Three hits leave a black egg 3 - 2 = 1
        // spider, and a red one 2 - 1 = 1. The cap below keeps spiderCount from going negative.
        int lost = k.losesHalf ? (hits - 1) / 2 : hits - 1;
        if (lost > spiderCount) lost = spiderCount;
        spiderCount -= lost;
        for (int i = 0; i < lost; ++i) countEnemyKill(nullptr);
    }

    if (engine::Sprite* shell = engine::Sprite::create(GameData.getResourcePath(k.shellPicture))) {
        shell->setPosition(position());
        level->addChild(shell, 50);
    }
    if (spiderCount > 0) playEntityEffect("Audio/hatch.mp3", 1, 0.6f);

    const std::string base = pictureBaseName(k.spiderPicture);
    // Spiders stand 7 pixels apart from left to right: three at -7, 0 and 7, two at -7 and 0.
    float x = position().x - 7;
    while (spiderCount > 0) {
        if (Spider* spider = Spider::addSpider(base, 0, true)) {
            if (spider->meter) level->addChild(spider->meter, 98);
            level->addChild(spider, 50);
            // bornDead is true here when a bomb opened the egg, and is cleared only after the last
            // spider has received it.
            spider->addBody(base, static_cast<int>(x), static_cast<int>(position().y), false, bornDead, spider);
        } else {
            // A spider that cannot be shown still leaves the egg, or the level could never be won.
            engine::log("Egg: no spider picture %s; the spider is counted as gone", k.spiderPicture);
            countEnemyKill(nullptr);
        }
        x += 7;
        spiderCount -= 1;
    }
    bornDead = false;
    hatchNow = false;
    done = true;
}
