#pragma once
// The store calls the game makes at a level's start and at the end of a won level with every
// enemy destroyed, for measuring what they cost.
#include <string>

#include "state/SQLiteDatabase.h"
#include "state/StringFormat.h"

namespace state_test {

// The play counters, then the HUD's reads.
inline void levelStartCalls(SQLiteDatabase& db, int level) {
    db.SetVarAsInt("levels_played", db.GetVarAsInt("levels_played", 0) + 1);
    const std::string key = string_format("level%d_played", level);
    db.SetVarAsInt(key, db.GetVarAsInt(key, 0) + 1);
    db.GetVarAsInt("shields", 0);
    db.GetVarAsInt("got_gold", 0);
}

inline const char* const kLifetimeCounters[] = {"acorns_collected", "keys_collected",    "eggs_collected",
                                                "birds_destroyed",  "spiders_destroyed", "hives_destroyed"};

// The lifetime counters, the level's result row and the gold count.
inline void levelEndCalls(SQLiteDatabase& db, int level) {
    for (const char* counter : kLifetimeCounters) db.SetVarAsInt(counter, db.GetVarAsInt(counter, 0) + 3);
    db.SetLevelData(level, 40, 0, 500, 4, 4);
    db.SetVarAsInt("got_gold", db.GetVarAsInt("got_gold", 0) + 1);
}

}  // namespace state_test
