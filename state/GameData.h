#pragma once
// The game's one piece of global state: device profile, mirrored settings, navigation
// between screens, the counters of the level being played, the achievements and the store.
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"
#include "state/SQLiteDatabase.h"
#include "state/StringFormat.h"

namespace engine {
class Array;
class Dictionary;
class Node;
class String;
}  // namespace engine

enum eFontSize { eFontSmall = 1, eFontMedium = 2, eFontLarge = 3 };

class CGameData : public engine::Ref {
public:
    CGameData();
    ~CGameData() override;

    // Opens the store, mirrors the settings and picks the device profile for the window
    // size in pixels. Runs once, at the first renderer init.
    void setDeviceSize(engine::Size window);
    void initGameData();

    void put_MusicOn(bool on);
    bool get_MusicOn() const { return MusicOn; }
    void put_SoundOn(bool on);
    bool get_SoundOn() const { return SoundOn; }

    // "Fonts/%d.fnt" of this device's font for the size.
    std::string GetFontPath(eFontSize size) const;
    // The device's resource folder followed by `name`. The text lives until the end of
    // the current frame.
    const char* getResourcePath(std::string name) const;

    template <typename... Args>
    std::string string_format(const std::string& format, Args... args) const {
        return ::string_format(format, args...);
    }
    std::vector<std::string> split(const std::string& text, char delimiter) const;
    std::vector<std::string>& split(const std::string& text, char delimiter,
                                    std::vector<std::string>& items) const;

    // Level-menu page memory; indexes outside 0 to 9 are ignored (reads give 0).
    void setLevelMenuPage(int index, int page);
    int getLevelMenuPage(int index) const;

    void resetDatabase();

    // ---- achievements ----
    bool CheckAchievementForNewLevel(std::string name, int newTotal);
    // The same with the new total made of the stored counters and what the level added.
    bool CheckAchievementForLevelCount(std::string name, int levelCount);
    // Each checks its achievement and adds the level's count to the lifetime counter stored
    // at the moment of writing, so that what another run stored meanwhile is kept.
    void UpdateAcornCount(int levelCount);
    void UpdateKeyCount(int levelCount);
    void UpdateEggCount(int levelCount);
    void UpdateBirdCount(int levelCount);
    void UpdateSpiderCount(int levelCount);
    void UpdateHiveCount(int levelCount);
    bool HasNewAchievements() const;
    void ResetAchievements();
    // Autoreleased, in the dictionary's key order.
    engine::Array* GetAchievementKeys() const;
    // Null when there is no such achievement.
    engine::Dictionary* GetAchievementObject(std::string name) const;

    // ---- fields ----
    SQLiteDatabase* Database = nullptr;
    int FontNumber[4] = {};
    bool MusicOn = false;
    bool SoundOn = false;
    engine::Dictionary* Achievements = nullptr;
    float GroundLevel = 0;
    float LevelHeight = 0;
    float LevelWidth = 0;
    int Score = 0;
    bool LevelEnding = false;
    bool EnemiesActive = false;
    int CurrentLevel = 0;
    int CurrentWorld = 0;
    int NextLevel = 0;
    float MusicVolume = 0;
    float SoundFxVolume = 0;
    std::string LevelMusic;
    engine::RefPtr<engine::String> ResourceFolder;
    float Scale = 1.0f;
    int GroundHeight = 0;
    int Weapon = 0;
    int EnemyCount = 0;
    int EnemiesKilled = 0;
    engine::Node* LockSprite = nullptr;
    int MenuGridStartPage = 0;
    int LevelMenuPage[10] = {};
    bool GoldenAcornNear = false;
    int ShieldType = 0;
    bool IsIOS = false;
    float PtmRatio = 32.0f;
    float WidthScale = 1.0f;
    bool PinchZoom = false;
    bool KiipEnabled = false;

private:
    void setResourceFolder(const char* folder);
    // The stored counters the achievement sums (0 when it names none).
    int storedTotalOf(const std::string& name) const;
    // Checks the achievement against the stored counter plus the level's count, then adds it.
    void updateCounter(const char* achievement, const char* counter, int levelCount);
};

extern CGameData GameData;
