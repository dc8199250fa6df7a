// Lifetime goals: each achievement sums stored counters and has three medal thresholds.
#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/String.h"
#include "state/GameData.h"

namespace {

// An entry of the achievements dictionary holds its thresholds under these keys. One crossed
// threshold is enough, so their order does not affect the result.
const char* const kMedals[] = {"Bronze", "Silver", "Gold"};

engine::Dictionary* entryOf(const engine::Dictionary* achievements, const std::string& name) {
    return achievements ? achievements->objectForKeyAs<engine::Dictionary>(name) : nullptr;
}

}  // namespace

int CGameData::storedTotalOf(const std::string& name) const {
    engine::Dictionary* entry = entryOf(Achievements, name);
    if (!entry) return 0;
    int total = 0;
    if (entry->objectForKey("Fields")) {
        for (const std::string& key : split(entry->valueForKey("Fields")->str(), ','))
            total += Database->GetVarAsInt(key, 0);
    }
    if (name == "Damaging Defense") total = Database->GetVarAsInt("got_gold", 0);
    return total;
}

bool CGameData::CheckAchievementForNewLevel(std::string name, int newTotal) {
    engine::Dictionary* entry = entryOf(Achievements, name);
    if (!entry) return false;

    const int previous = storedTotalOf(name);
    bool result = false;
    for (const char* medal : kMedals) {
        const int t = entry->valueForKey(medal)->intValue();
        if (t - previous > 0 && newTotal - previous >= t - previous) result = true;
    }
    entry->setObject(engine::String::createWithFormat("%d", result ? 1 : 0), "AtNewLevel");
    return result;
}

bool CGameData::CheckAchievementForLevelCount(std::string name, int levelCount) {
    return CheckAchievementForNewLevel(name, storedTotalOf(name) + levelCount);
}

void CGameData::updateCounter(const char* achievement, const char* counter, int levelCount) {
    CheckAchievementForNewLevel(achievement, Database->GetVarAsInt(counter, 0) + levelCount);
    Database->AddToVarAsInt(counter, levelCount);
}

void CGameData::UpdateAcornCount(int levelCount) { updateCounter("Winter Planner", "acorns_collected", levelCount); }
void CGameData::UpdateKeyCount(int levelCount) { updateCounter("Lock Picker", "keys_collected", levelCount); }
void CGameData::UpdateEggCount(int levelCount) { updateCounter("Nest Nabber", "eggs_collected", levelCount); }
void CGameData::UpdateBirdCount(int levelCount) { updateCounter("Bird Basher", "birds_destroyed", levelCount); }
void CGameData::UpdateSpiderCount(int levelCount) {
    updateCounter("Spider Smasher", "spiders_destroyed", levelCount);
}
void CGameData::UpdateHiveCount(int levelCount) { updateCounter("Bee Buster", "hives_destroyed", levelCount); }

bool CGameData::HasNewAchievements() const {
    if (!Achievements) return false;
    for (const auto& element : *Achievements) {
        auto* entry = dynamic_cast<engine::Dictionary*>(element.object);
        if (entry && entry->objectForKey("AtNewLevel") && entry->valueForKey("AtNewLevel")->boolValue())
            return true;
    }
    return false;
}

// Clears the flags in memory only; the stored counters stay, so medals already reached are not
// announced again.
void CGameData::ResetAchievements() {
    if (!Achievements) return;
    for (const auto& element : *Achievements) {
        auto* entry = dynamic_cast<engine::Dictionary*>(element.object);
        if (entry && entry->objectForKey("AtNewLevel"))
            entry->setObject(engine::String::create("0"), "AtNewLevel");
    }
}

engine::Array* CGameData::GetAchievementKeys() const {
    return Achievements ? Achievements->allKeys() : engine::Array::create();
}

engine::Dictionary* CGameData::GetAchievementObject(std::string name) const {
    return entryOf(Achievements, name);
}
