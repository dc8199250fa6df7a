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

// True when the step from the stored sum to newTotal reaches at least one medal threshold not
// reached before. With 90 stored, a threshold of 100 and a newTotal of 120, 10 is left and 30 was
// gained, so it counts. With 100 already stored nothing is left, so the same medal is not reported
// again.
bool CGameData::CheckAchievementForNewLevel(std::string name, int newTotal) {
    engine::Dictionary* entry = entryOf(Achievements, name);
    if (!entry) return false;

    int previous = 0;
    if (entry->objectForKey("Fields")) {
        for (const std::string& key : split(entry->valueForKey("Fields")->str(), ','))
            previous += Database->GetVarAsInt(key, 0);
    }
    // This achievement takes its previous value from got_gold alone, replacing whatever its Fields
    // added up to.
    if (name == "Damaging Defense") previous = Database->GetVarAsInt("got_gold", 0);

    bool result = false;
    for (const char* medal : kMedals) {
        const int t = entry->valueForKey(medal)->intValue();
        if (t - previous > 0 && newTotal - previous >= t - previous) result = true;
    }
    // Each check overwrites the flag, so it tells only about the latest one. HasNewAchievements
    // reads it later.
    entry->setObject(engine::String::createWithFormat("%d", result ? 1 : 0), "AtNewLevel");
    return result;
}

void CGameData::updateCounter(const char* achievement, const char* counter, int total) {
    // The check must come first: it reads the old total from the store, and once the new one is
    // written no threshold would look newly crossed.
    CheckAchievementForNewLevel(achievement, total);
    Database->SetVarAsInt(counter, total);
}

void CGameData::UpdateAcornCount(int total) { updateCounter("Winter Planner", "acorns_collected", total); }
void CGameData::UpdateKeyCount(int total) { updateCounter("Lock Picker", "keys_collected", total); }
void CGameData::UpdateEggCount(int total) { updateCounter("Nest Nabber", "eggs_collected", total); }
void CGameData::UpdateBirdCount(int total) { updateCounter("Bird Basher", "birds_destroyed", total); }
void CGameData::UpdateSpiderCount(int total) { updateCounter("Spider Smasher", "spiders_destroyed", total); }
void CGameData::UpdateHiveCount(int total) { updateCounter("Bee Buster", "hives_destroyed", total); }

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
