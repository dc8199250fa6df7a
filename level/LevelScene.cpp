// The play screen: scene building, the frame step and its two walks, the restart.
#include "level/LevelScene.h"

#include "engine/Director.h"
#include "engine/FrameTimings.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"
#include "entities/Acorn.h"
#include "entities/Character.h"
#include "entities/EntityBodies.h"
#include "entities/EntityEffects.h"
#include "entities/GameRules.h"
#include "entities/MyContactListener.h"
#include "entities/SpriteEX.h"
#include "entities/Squirrel.h"
#include "state/GameData.h"
#include "state/LevelPaths.h"

namespace {
// The constructor and the destructor must use the same names, or an observer would stay
// registered.
const char* const kPinchZoomYes = "event_message_enable_pinchzoom_yes";
const char* const kPinchZoomNo = "event_message_enable_pinchzoom_no";
}  // namespace

LevelScene::LevelScene() {
    setTouchEnabled(true);
    auto& centre = engine::NotificationCenter::instance();
    centre.addObserver(this, &LevelScene::OnEnablePinchZoomYes, kPinchZoomYes);
    centre.addObserver(this, &LevelScene::OnEnablePinchZoomNo, kPinchZoomNo);
}

LevelScene::~LevelScene() {
    auto& centre = engine::NotificationCenter::instance();
    // The centre was given a pointer to this layer, so both registrations have to end before the
    // layer is gone.
    centre.removeObserver(this, kPinchZoomYes);
    centre.removeObserver(this, kPinchZoomNo);
    // The world calls no listener while it is deleted, so the listener may go first.
    delete contactListener;
    contactListener = nullptr;
    delete world;
    world = nullptr;
    engine::SpriteFrameCache::instance().removeUnusedFrames();
}

void LevelScene::runWithFade(engine::Scene* next) {
    if (!next) return;
    engine::Director::instance().replace(engine::TransitionFade::create(0.5f, next));
}

engine::Scene* LevelScene::scene(std::string levelPath) {
    engine::Scene* scene = engine::Scene::create();
    LevelScene* layer = LevelScene::create();
    if (!scene || !layer) return scene;
    layer->levelNumber = -1;
    layer->levelName = levelPath;
    scene->addChild(layer, 5, 1);

    layer->skyLayer = engine::Layer::create();
    layer->farHillsLayer = engine::Layer::create();
    layer->nearHillsLayer = engine::Layer::create();
    scene->addChild(layer->skyLayer, 1);
    scene->addChild(layer->farHillsLayer, 2);
    scene->addChild(layer->nearHillsLayer, 3);

    layer->addHud(scene);
    layer->addPauseMenu(scene);
    layer->addGameScaleSlider();
    layer->addMusicSlider();
    layer->addSoundFXSlider();

    layer->loadSettings();

    if (layer->levelNumber != -1) {
        // Added to what is stored when written, in one transaction.
        SQLiteDatabase::WriteGroup together(*GameData.Database);
        GameData.Database->AddToVarAsInt("levels_played", 1);
        GameData.Database->AddToVarAsInt(string_format("level%d_played", layer->levelNumber), 1);
    }
    return scene;
}

LevelScene* LevelScene::create() { return engine::createWith<LevelScene>(); }

bool LevelScene::init() {
    if (!engine::Layer::init()) return false;
    resetMoveMarkers = true;
    shieldArmed = false;
    enemyFlashDone = false;
    viewOffsetX = viewOffsetY = 0;
    minZoom = 0.5f;

    GameData.EnemyCount = 0;

    world = new b2World(b2Vec2(0, -static_cast<float>(game_rules::kGravity)));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);

    mapMode = false;
    lastZoomRequest = -1;
    GameData.Score = 0;
    acornAmmo = 0;
    acornsPlaced = 0;
    lastBranchX = lastBranchY = 0;

    setKeypadEnabled(true);
    return true;
}

// One frame of play: physics first, then the contacts, the entities, the camera and the
// end-of-level check. The display comes after these, so it shows this frame's results.
void LevelScene::update(float dt) {
    if (paused || !squirrel) return;
    if (!squirrel->body) return;
    if (squirrel->lifeState == eLifeRestartLevel) {
        reset();
        // reset() has already asked for a new scene, so this one must not be stepped again.
        return;
    }
    elapsed += dt;
    {
        engine::TimedSection timed("physics");
        world->Step(dt, 8, 1);
    }

    b2Vec2 squirrelPos = squirrel->body->GetPosition();
    // Cleared before the contacts are dispatched, so the last frame's standing state does not
    // carry over.
    squirrel->standingNow = false;
    // Taken before this frame's contacts, so it is true only for a squirrel that was already dead
    // when they are handled.
    squirrel->deathHandled = squirrel->isDead();

    checkCollisions(squirrelPos);
    moveBodies(squirrelPos, dt);
    updateBackgroundPos();

    // Flashes once per scene. A level with no enemies and no kills also matches, 0 == 0, on its
    // first frame.
    if (!enemyFlashDone && GameData.EnemiesKilled == GameData.EnemyCount) {
        flashEnemy();
        enemyFlashDone = true;
    }
    checkForEndOfLevel();
    updateDisplayInfo();
    resetLayerPosition();
}

void LevelScene::draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld) {
    engine::Layer::draw(renderer, toWorld);
}

void LevelScene::checkCollisions(b2Vec2) {
    if (contactListener) dispatchContacts(*contactListener);
}

void LevelScene::moveBodies(b2Vec2, float dt) {
    // Keys get no OnTick; they are only checked for having been taken, and onKeyCollected then
    // counts and removes them.
    walkBodies(*world, dt, [this](SpriteEX* entity) {
        if (entity->tag() == eTagKey) {
            Acorn* key = dynamic_cast<Acorn*>(entity);
            if (key && key->keyTaken) onKeyCollected(key);
        } else {
            entity->OnTick();
        }
    });
}

void LevelScene::reset() {
    stopForEndofLevel();
    paused = true;
    stopAllActions();
    for (engine::Node* child : children()) child->stopAllActions();
    runWithFade(LevelScene::scene(levelpaths::path(GameData.CurrentWorld, levelNumber)));
    engine::Director::instance().resume();
}
