#pragma once
// The results screen after a won level: the level's title, the enemies destroyed, the medal
// with its acorn and sparkles, what the next medal needs, and replay, menu and next buttons.
#include <string>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Ref;
class Scene;
}  // namespace engine

class LevelCompletedScene : public engine::Layer {
public:
    static constexpr const char* kResultsMusic = "Audio/Waunobe March.mp3";

    static LevelCompletedScene* create();
    static engine::Scene* scene();

    bool init() override;
    void loadData();
    void setBG(std::string medal);
    void addImage(std::string picture, int x, int y, bool flipX, float rotation);
    void addBKImage(std::string picture, int x, int y, bool flipX, float rotation);
    void addSparkle(engine::Vec2 position, float startDelay, float pause);

    void onReplay(engine::Ref* sender);
    void onMenu(engine::Ref* sender);
    void onNext(engine::Ref* sender);

    // ---- the rules behind the texts ----
    // "gold", "silver", "bronze" or "normal" for the enemies destroyed of the level's count.
    static std::string levelMedal(int enemiesKilled, int enemyCount);
    // How many enemies the next medal needs (the exact share of the count, rounded up);
    // 0 after gold.
    static int enemiesForNextMedal(const std::string& medal, int enemyCount);
    // The next-medal line, or "" after gold.
    static std::string nextMedalHint(int enemiesKilled, int enemyCount);
};
