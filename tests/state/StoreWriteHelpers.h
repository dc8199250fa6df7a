#pragma once
// Pieces of the tests of writes the store cannot make: what the save holds, read beside the
// store; a won level's end as the game writes it; the recording dialogs.
#include <string>
#include <vector>

#include "engine/Dialogs.h"
#include "engine/JavaBridge.h"
#include "state/SQLiteDatabase.h"
#include "tests/state/StateTestHelpers.h"

namespace state_test {

// What the save holds, read beside the store.
inline std::vector<std::string> levelRow(const std::string& path, int id) {
    return RawDb(path).column("SELECT time || ',' || score || ',' || enemy_count || ',' || enemies_killed FROM level "
                              "WHERE id = " + std::to_string(id));
}
inline std::vector<std::string> var(const std::string& path, const std::string& name) {
    return RawDb(path).column("SELECT value FROM var WHERE name = '" + name + "'");
}

// A won level's end as the game writes it: counters, the row, a gold finish, in one group.
inline void levelEnd(SQLiteDatabase& db) {
    SQLiteDatabase::WriteGroup together(db);
    db.AddToVarAsInt("keys_collected", 1);
    db.SetLevelData(1, 17, 0, 50, 2, 2);
    db.AddToVarAsInt("got_gold", 1);
}

// The recording dialogs, in place while the object lives.
class DialogsFixture {
public:
    DialogsFixture() {
        engine::installDialogAndUrlHandlers();
        engine::Dialogs::setBackend(&dialogs);
    }
    ~DialogsFixture() {
        engine::JavaBridge::registry().clear();
        engine::JavaBridge::clearRecord();
        engine::Dialogs::reset();
    }
    engine::ScriptedDialogs dialogs;
};

}  // namespace state_test
