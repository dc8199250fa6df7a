#pragma once
// The store calls the game makes at a level's start and at the end of a won level with every
// enemy destroyed, for measuring what they cost.
#include <string>

#include "state/SQLiteDatabase.h"
#include "state/StringFormat.h"

namespace state_test {

// The play counters (one transaction), then the HUD's reads.
inline void levelStartCalls(SQLiteDatabase& db, int level) {
    {
        SQLiteDatabase::WriteGroup together(db);
        db.AddToVarAsInt("levels_played", 1);
        db.AddToVarAsInt(string_format("level%d_played", level), 1);
    }
    db.GetVarAsInt("shields", 0);
    db.GetVarAsInt("got_gold", 0);
}

inline const char* const kLifetimeCounters[] = {"acorns_collected", "keys_collected",    "eggs_collected",
                                                "birds_destroyed",  "spiders_destroyed", "hives_destroyed"};

// The lifetime counters, the level's result row and the gold count, in one transaction.
inline void levelEndCalls(SQLiteDatabase& db, int level) {
    SQLiteDatabase::WriteGroup together(db);
    for (const char* counter : kLifetimeCounters) {
        db.GetVarAsInt(counter, 0);
        db.AddToVarAsInt(counter, 3);
    }
    db.SetLevelData(level, 40, 0, 500, 4, 4);
    db.GetVarAsInt("got_gold", 0);
    db.AddToVarAsInt("got_gold", 1);
}

}  // namespace state_test
