// The end of a level: stopping play, storing the result row and the lifetime counters,
// gold finishes and their shields (in one transaction), the next screen; and the collection
// of keys.
#include "level/LevelScene.h"

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "entities/Acorn.h"
#include "entities/Bird.h"
#include "entities/EntityEffects.h"
#include "entities/HiveSprite.h"
#include "entities/SpriteEX.h"
#include "entities/Squirrel.h"
#include "level/LevelNextScreen.h"
#include "state/GameData.h"
#include "state/LevelPaths.h"

void LevelScene::checkForEndOfLevel() {
    if (!GameData.LevelEnding || levelEnded || !squirrel) return;
    if (squirrel->isDead()) return;
    // Once per scene: nothing may store this end a second time.
    levelEnded = true;
    paused = true;

    {
        // The level's writes are stored together, or held together while the disk refuses them.
        SQLiteDatabase::WriteGroup together(*GameData.Database);
        storeLevelResult();
    }

    stopForEndofLevel();

    if (levelNumber != 0) {
        if (GameData.HasNewAchievements()) {
            runWithFade(achievementsScreen());
        } else {
            runAction(engine::Sequence::create(engine::Delay::create(0.75f),
                                               engine::Call::create(this, &LevelScene::goToLevelCompleted)));
        }
        return;
    }

    // The tutorial chains straight on; its achievements are not shown, so they are not
    // left marked new for a later visit of the achievements screen.
    GameData.CurrentLevel += 1;
    stopAllActions();
    for (engine::Node* child : children()) child->stopAllActions();
    GameData.ResetAchievements();
    runWithFade(LevelScene::scene(levelpaths::path(GameData.CurrentWorld, GameData.CurrentLevel)));
}

void LevelScene::storeLevelResult() {
    const LifetimeTotals& start = totalsAtStart;
    GameData.UpdateAcornCount(acornsCollectedTotal - start.acorns);
    GameData.UpdateKeyCount(keysCollectedTotal - start.keys);
    GameData.UpdateEggCount(eggsCollectedTotal - start.eggs);
    GameData.CheckAchievementForLevelCount("Enemy Eliminator", (birdsDestroyedTotal - start.birds) +
                                                                   (spidersDestroyedTotal - start.spiders) +
                                                                   (hivesDestroyedTotal - start.hives));
    GameData.UpdateBirdCount(birdsDestroyedTotal - start.birds);
    GameData.UpdateSpiderCount(spidersDestroyedTotal - start.spiders);
    GameData.UpdateHiveCount(hivesDestroyedTotal - start.hives);

    SQLiteDatabase* db = GameData.Database;
    db->SetLevelData(levelNumber, static_cast<int>(elapsed), 0, GameData.Score, GameData.EnemyCount,
                     GameData.EnemiesKilled);

    if (GameData.EnemiesKilled == GameData.EnemyCount) {
        const int g = db->GetVarAsInt("got_gold", 0) + 1;
        // The achievement compares against the stored count, so it is checked first.
        GameData.CheckAchievementForNewLevel("Damaging Defense", g);
        db->AddToVarAsInt("got_gold", 1);
        if (g % 20 == 0 || g == 10) db->AddToVarAsInt("shields", 1);
    }
}

void LevelScene::goToLevelCompleted() { runWithFade(levelCompletedScreen()); }

void LevelScene::stopForEndofLevel() {
    if (!world) return;
    auto& audio = engine::AudioEngine::instance();
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        SpriteEX* entity = bodyEntity(body);
        if (!entity) continue;
        if (entity->tag() == eTagBeehive) {
            if (auto* hive = dynamic_cast<HiveSprite*>(entity)) {
                if (hive->buzzSoundId != -1 && GameData.SoundOn) audio.stopEffect(hive->buzzSoundId);
                hive->angerTimer = 0;
            }
        } else if (entity->tag() == eTagBird) {
            if (auto* bird = dynamic_cast<Bird*>(entity)) {
                audio.stopEffect(bird->soundId);
                bird->provoked = false;
            }
        }
    }
}

void LevelScene::onKeyCollected(Acorn* key) {
    ++keysCollectedTotal;
    ++keysFound;
    if (keysFound == keysTotal) {
        engine::Node* lock = GameData.LockSprite;
        // Only this level's own lock; a stale pointer of another level is never touched.
        if (lock && lock->parent() == this) removeChild(lock, true);
        GameData.LockSprite = nullptr;
        flashKey();
    }
    playEntityEffect("Audio/reward.mp3", 1);
    if (key && key->keyTaken) {
        key->done = false;
        key->keyTaken = false;
        // Unlink first: removing the node may free it.
        if (key->body) setBodyEntity(key->body, nullptr);
        key->removeFromParentAndCleanup(true);
    }
}
