// Lifetime goals: each achievement sums stored counters and has three medal thresholds.
#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/String.h"
#include "state/GameData.h"

namespace {

const char* const kMedals[] = {"Bronze", "Silver", "Gold"};

engine::Dictionary* entryOf(const engine::Dictionary* achievements, const std::string& name) {
    return achievements ? achievements->objectForKeyAs<engine::Dictionary>(name) : nullptr;
}

}  // namespace

bool CGameData::CheckAchievementForNewLevel(std::string name, int newTotal) {
    engine::Dictionary* entry = entryOf(Achievements, name);
    if (!entry) return false;

    int previous = 0;
    if (entry->objectForKey("Fields")) {
        for (const std::string& key : split(entry->valueForKey("Fields")->str(), ','))
            previous += Database->GetVarAsInt(key, 0);
    }
    if (name == "Damaging Defense") previous = Database->GetVarAsInt("got_gold", 0);

    bool result = false;
    for (const char* medal : kMedals) {
        const int t = entry->valueForKey(medal)->intValue();
        if (t - previous > 0 && newTotal - previous >= t - previous) result = true;
    }
    entry->setObject(engine::String::createWithFormat("%d", result ? 1 : 0), "AtNewLevel");
    return result;
}

void CGameData::UpdateAcornCount(int total) {
    CheckAchievementForNewLevel("Winter Planner", total);
    Database->SetVarAsInt("acorns_collected", total);
}

void CGameData::UpdateKeyCount(int total) {
    CheckAchievementForNewLevel("Lock Picker", total);
    Database->SetVarAsInt("keys_collected", total);
}

void CGameData::UpdateEggCount(int total) {
    CheckAchievementForNewLevel("Nest Nabber", total);
    Database->SetVarAsInt("eggs_collected", total);
}

void CGameData::UpdateBirdCount(int total) {
    CheckAchievementForNewLevel("Bird Basher", total);
    Database->SetVarAsInt("birds_destroyed", total);
}

void CGameData::UpdateSpiderCount(int total) {
    CheckAchievementForNewLevel("Spider Smasher", total);
    Database->SetVarAsInt("spiders_destroyed", total);
}

void CGameData::UpdateHiveCount(int total) {
    CheckAchievementForNewLevel("Bee Buster", total);
    Database->SetVarAsInt("hives_destroyed", total);
}

bool CGameData::HasNewAchievements() const {
    if (!Achievements) return false;
    for (const auto& element : *Achievements) {
        auto* entry = dynamic_cast<engine::Dictionary*>(element.object);
        if (entry && entry->objectForKey("AtNewLevel") && entry->valueForKey("AtNewLevel")->boolValue())
            return true;
    }
    return false;
}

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
