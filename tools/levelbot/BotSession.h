// The real game, in-process and headless, for the level bot: one level scene at a time on the
// null renderer, director frames of exactly 1/60 s, a seeded random source, a store in a
// user folder of the bot's own, and touches sent through the director as a finger would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/Types.h"
#include "tools/levelbot/JumpModel.h"

class LevelScene;
class Squirrel;
class SQLiteDatabase;
class SpriteEX;

namespace levelbot {

// The window the bot plays in: the phone band at one point per pixel.
constexpr float kWindowWidth = 480;
constexpr float kWindowHeight = 320;
// The bottom row of the window holds the HUD buttons; touches there never reach the level.
constexpr float kTouchFloor = 62;

// One enemy of the level as the bot sees it.
struct Foe {
    SpriteEX* entity = nullptr;
    int tag = 0;
    Point at;        // level points
    int health = 0;
    bool alive = false;
};

class BotSession {
public:
    // assetRoot: the generated asset root; userDir: where the store's file goes.
    BotSession(std::string assetRoot, std::string userDir, uint32_t seed);
    ~BotSession();
    BotSession(const BotSession&) = delete;
    BotSession& operator=(const BotSession&) = delete;

    // Starts level `number` as from the level menu, after a fresh random seed. False when the
    // level file gave no squirrel.
    bool start(int number);

    // The level being played; null once another screen runs (the level restarted or ended).
    LevelScene* level() const;
    Squirrel* squirrel() const;
    bool won() const;
    bool lost() const;

    void step(int frames = 1);
    long frames() const { return frames_; }

    Point centre() const;  // squirrel body centre, level points
    Point velocity() const;  // m/s
    bool standing() const;
    // Where a level point shows in the window, and back.
    Point toWindow(Point p) const;
    Point toLevel(Point w) const;
    static bool touchable(Point window);

    void touch(engine::TouchPhase phase, Point window);

    // The ground (first) and every branch's walking line.
    std::vector<Ledge> ledges() const;
    std::vector<Foe> foes() const;
    // The level's counters as they stood before the frame that ended it (the tutorial's end
    // starts the next level within that frame).
    int enemiesKilled() const { return counts_.killed; }
    int enemyCount() const { return counts_.enemies; }
    int keysFound() const { return counts_.keys; }
    int keysTotal() const { return counts_.keysTotal; }
    // Hearts the squirrel lost since the level started (a nest's eggs give them back, the
    // loss still counts).
    int heartsLost() const { return counts_.heartsLost; }
    // The enemies still alive then (compared, never followed: the level may be gone).
    const std::vector<Foe>& survivors() const { return counts_.alive; }
    int ammo() const;
    double levelWidth() const;
    double levelHeight() const;

    SQLiteDatabase* store() const { return store_.get(); }
    const std::string& userDir() const { return userDir_; }

private:
    std::string assetRoot_;
    std::string userDir_;
    uint32_t seed_;
    engine::FakeRandom random_;
    std::unique_ptr<SQLiteDatabase> store_;
    SQLiteDatabase* gameStore_ = nullptr;  // the game's own, put back at the end
    engine::RefPtr<LevelScene> level_;
    long frames_ = 0;
    struct {
        int killed = 0, enemies = 0, keys = 0, keysTotal = 0, heartsLost = 0;
        std::vector<Foe> alive;
    } counts_;
    void keepCounts();
    int hearts() const;  // the squirrel's, -1 when there is no level
};

} // namespace levelbot
