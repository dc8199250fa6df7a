#pragma once
// The play screen: an engine layer that owns one level's Box2D world, holds every entity of
// the level as a child node, steps the world each frame and keeps the state the entities,
// the heads-up display, the camera and the end-of-level rules share.
//
// The bodies live in several files by area: LevelScene.cpp (scene, frame step, walks,
// restart), LevelSceneReader.cpp (level file), LevelSceneWorld.cpp (world building),
// LevelSceneEnd.cpp, LevelSceneHud.cpp, LevelSceneCamera.cpp, LevelSceneTouch.cpp,
// LevelScenePause.cpp, LevelSceneSliders.cpp, LevelSceneMap.cpp, LevelSceneSky.cpp and
// LevelSceneInstructions.cpp.
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/Array.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
class Renderer;
struct AffineTransform;
}  // namespace engine

class Acorn;
class MyContactListener;
class NestSprite;
class Squirrel;

typedef struct _xmlTextReader xmlTextReader;

// strtod of the text, without error check (level files' "angle" and "speed").
double parseDouble(const char* text);

class LevelScene : public engine::Layer {
public:
    // Builds and starts one level; levelPath is a levelpaths::path name (no ".xml").
    static engine::Scene* scene(std::string levelPath);
    static LevelScene* create();
    // Replaces the running scene with `next` through a 0.5 s fade; null does nothing.
    static void runWithFade(engine::Scene* next);

    LevelScene();
    ~LevelScene() override;

    // ---- fields, in declaration order ----
    b2Fixture* groundFixture = nullptr;
    MyContactListener* contactListener = nullptr;  // owned
    b2World* world = nullptr;                      // owned
    engine::Layer* skyLayer = nullptr;
    engine::Layer* farHillsLayer = nullptr;
    engine::Layer* nearHillsLayer = nullptr;
    bool paused = false;
    bool mapMode = false;
    double elapsed = 0;
    int levelNumber = 0;
    std::string levelName;
    bool lastBranchFlipped = false;
    engine::Size windowSize;
    int lastBranchX = 0;
    int lastBranchY = 0;
    int lastBranchWidth = 0;
    Squirrel* squirrel = nullptr;
    NestSprite* lastNest = nullptr;
    bool resetMoveMarkers = false;
    engine::Color4B skyTop{255, 255, 255, 255};
    engine::Color4B skyMiddle{255, 255, 255, 255};
    engine::Color4B skyBottom{255, 255, 255, 255};
    engine::Array nests;
    float lastZoomRequest = 0;
    bool shieldArmed = false;
    bool enemyFlashDone = false;
    float viewOffsetX = 0;
    float viewOffsetY = 0;
    float minZoom = 0;
    bool pinching = false;
    engine::Vec2 pinchStart[2] = {{-999, 0}, {-999, 0}};
    float pinchStartScale = 0;
    int keysTotal = 0;
    int keysFound = 0;
    int acornAmmo = 0;
    int acornsPlaced = 0;
    int acornsCollectedTotal = 0;
    int keysCollectedTotal = 0;
    int eggsCollectedTotal = 0;
    int birdsDestroyedTotal = 0;
    int spidersDestroyedTotal = 0;
    int hivesDestroyedTotal = 0;
    // The six totals above as stored when the level started: the level end adds only what
    // this level collected to what is stored then.
    struct LifetimeTotals {
        int acorns = 0, keys = 0, eggs = 0, birds = 0, spiders = 0, hives = 0;
    } totalsAtStart;
    bool instructionShowing = false;
    float zoomBeforeInstruction = 0;
    // Set once the level's end has been handled; nothing may re-open play after it.
    bool levelEnded = false;

    // ---- engine hooks ----
    void update(float dt) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld) override;
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void registerWithTouchDispatcher() override;
    bool init() override;
    void keyBackClicked() override;

    // ---- play loop ----
    void checkCollisions(b2Vec2 squirrelPos);
    void moveBodies(b2Vec2 squirrelPos, float dt);
    void reset();

    // ---- level file ----
    bool loadXML();
    std::string XMLGetAttribute(xmlTextReader* reader, const char* name);

    // ---- world building ----
    void loadSettings();
    void loadWalls();
    void addGround();
    void addMountains(engine::Color4B colour, int layer, int baseY);
    void adjustSpriteBrightness(engine::Sprite* sprite);
    void addTrunk(float x, float y, std::string image, bool flipX);
    void addBranch(int x, int y, std::string image, bool flipX);
    void addBlock(float x, float y, float width, float height, int angle, int tag,
                  int branchIndex);
    void addKey(float x, float y, std::string image, bool flipX);

    // ---- sky and weather ----
    void addSun(float x, float y, std::string path);
    void addCloud(float x, float y, std::string image);
    void addStars(int brightness);
    void addRain(int angleOffset, int speed, int rate, int unused);

    // ---- end of level ----
    void checkForEndOfLevel();
    // The won level's row, the lifetime counters, gold finishes and shields, and the
    // achievements they reach.
    void storeLevelResult();
    void goToLevelCompleted();
    void stopForEndofLevel();
    void onKeyCollected(Acorn* key);

    // ---- heads-up display ----
    // Builds the HUD nodes as children of `scene`.
    void addHud(engine::Scene* scene);
    void updateDisplayInfo();
    void flashHealth();
    void flashAcorn();
    void flashKey();
    void flashEnemy();
    void flashImage(engine::Sprite* sprite, int times, float duration);
    void onWeapon(engine::Node* node);
    void toggleWeapon();
    void onUseShield(engine::Node* node);

    // ---- pause menu ----
    // Builds the pause row (hidden) as a child of `scene`.
    void addPauseMenu(engine::Scene* scene);
    void togglePause();
    void onPause(engine::Node* node);
    void onMenu(engine::Node* node);
    void onRestart(engine::Node* node);
    void onTogglePinchZoom(engine::Node* node);

    // ---- pause-menu sliders (window points) ----
    void addGameScaleSlider();
    void addMusicSlider();
    void addSoundFXSlider();
    void updateSlider(engine::Vec2 point);
    void updateMusicSlider(engine::Vec2 point);
    void updateSoundFXSlider(engine::Vec2 point);

    // ---- camera and zoom ----
    void updateBackgroundPos();
    void zoomLayer(float scale);
    void updatePinchZoom(const std::vector<engine::Vec2>& points);
    void updateMenuScale();
    void resetLayerPosition();

    // ---- map mode ----
    void onMap(engine::Node* node);
    void toggleMap();
    void moveMap(engine::Touch* touch);

    // ---- in-level instructions ----
    void loadInLevelInstructions();
    void SimulateTouchesBegan(engine::Node* node, void* data);
    void SimulateTouchesMoved(engine::Node* node, void* data);
    void SimulateTouchesEnded(engine::Node* node, void* data);
    void updateLabelText(engine::Node* node, void* data);
    void hideLightBoxAndLabels(engine::Node* node, void* data);
    void addHand(float x, float y, std::string image);
    void OnEnablePinchZoom();
    void OnEnablePinchZoomYes(engine::Ref* object);
    void OnEnablePinchZoomNo(engine::Ref* object);
};
