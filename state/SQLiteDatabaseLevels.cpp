// The store's level rows: the queries the menus and screens ask, each with the results that
// are held unsaved applied, and the write of a won level's row.
#include <sqlite3.h>

#include <algorithm>

#include "engine/Log.h"
#include "state/MutexLock.h"
#include "state/SQLiteDatabase.h"
#include "state/SQLiteStatement.h"
#include "state/StringFormat.h"

namespace {

// The share of enemies destroyed, in single precision as the medals compare it.
float shareOf(int enemyCount, int enemiesKilled) {
    return static_cast<float>(enemiesKilled) / static_cast<float>(enemyCount);
}

bool isGold(int enemyCount, int enemiesKilled) { return enemyCount == enemiesKilled && enemyCount != 0; }

}  // namespace

int SQLiteDatabase::_QueryInt(const std::string& sql, int defaultValue) {
    SQLiteStatement s(_Prepare(sql, "Error in a level query: '%s'"));
    if (!s) return defaultValue;
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) return sqlite3_column_int(s.get(), 0);
    if (rc != SQLITE_DONE) engine::log("Error in a level query: '%s'", _ErrorText());
    return defaultValue;
}

int SQLiteDatabase::GetLastLevelAttempted(int firstId, int lastId) {
    MutexLock lock(mutex_);
    const int stored = _QueryInt(string_format("SELECT id FROM level WHERE id >= %d AND id <= %d ORDER BY id DESC "
                                               "LIMIT 0, 1",
                                               firstId, lastId),
                                 -1);
    return std::max(stored, held_.lastLevel(firstId, lastId, false));
}

int SQLiteDatabase::GetLastLevelCompleted(int firstId, int lastId) {
    MutexLock lock(mutex_);
    const int stored = _QueryInt(string_format("SELECT id FROM level WHERE time != -1 AND id >= %d AND id <= %d "
                                               "ORDER BY id DESC LIMIT 0, 1",
                                               firstId, lastId),
                                 -1);
    return std::max(stored, held_.lastLevel(firstId, lastId, true));
}

int SQLiteDatabase::GetGoldCount(int firstId, int lastId) {
    MutexLock lock(mutex_);
    int count = _QueryInt(string_format("SELECT COUNT(*) FROM level WHERE (id >= %d AND id <= %d) AND "
                                        "enemy_count = enemies_killed AND enemy_count != 0",
                                        firstId, lastId),
                          0);
    // A held result may turn a stored row, or a level without one, into a gold finish.
    for (const auto& [id, held] : held_.levels()) {
        if (id < firstId || id > lastId) continue;
        HeldWrites::Level stored;
        const bool found = _ReadLevelCounts(id, stored.enemyCount, stored.enemiesKilled);
        const HeldWrites::Level now = HeldWrites::merged(stored, held);
        count += int(isGold(now.enemyCount, now.enemiesKilled)) -
                 int(found && isGold(stored.enemyCount, stored.enemiesKilled));
    }
    return count;
}

bool SQLiteDatabase::_ReadLevelCounts(int id, int& enemyCount, int& enemiesKilled) {
    SQLiteStatement s(_Prepare(string_format("SELECT id, enemy_count, enemies_killed FROM level WHERE "
                                             "id = %d ORDER BY id DESC LIMIT 0, 1",
                                             id),
                               "Error while selecting data. '%s'"));
    if (!s) return false;
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) engine::log("Error while selecting data. '%s'", _ErrorText());
        return false;
    }
    enemyCount = sqlite3_column_int(s.get(), 1);
    enemiesKilled = sqlite3_column_int(s.get(), 2);
    return true;
}

bool SQLiteDatabase::_LevelCounts(int id, int& enemyCount, int& enemiesKilled) {
    HeldWrites::Level stored;
    const bool found = _ReadLevelCounts(id, stored.enemyCount, stored.enemiesKilled);
    const HeldWrites::Level* held = held_.level(id);
    if (!found && !held) return false;
    const HeldWrites::Level now = held ? HeldWrites::merged(stored, *held) : stored;
    enemyCount = now.enemyCount;
    enemiesKilled = now.enemiesKilled;
    return true;
}

std::string SQLiteDatabase::GetLevelStatus(int id) {
    MutexLock lock(mutex_);
    int count = 0, killed = 0;
    if (!_LevelCounts(id, count, killed) || count < 1) return "normal";
    if (count == killed) return "gold";
    const float share = shareOf(count, killed);
    if (share >= 0.6f) return "silver";
    if (share >= 0.3f) return "bronze";
    return "normal";
}

float SQLiteDatabase::GetLevelPercent(int id) {
    MutexLock lock(mutex_);
    int count = 0, killed = 0;
    if (!_LevelCounts(id, count, killed) || count < 1) return 0;
    return shareOf(count, killed);
}

bool SQLiteDatabase::SetLevelData(int id, int time, int stars, int score, int enemyCount, int enemiesKilled) {
    MutexLock lock(mutex_);
    held_.setLevel(id, {time, stars, score, enemyCount, enemiesKilled});
    return _WriteHeldUnlessGrouped();
}

int SQLiteDatabase::GetLevelTime(int id) {
    MutexLock lock(mutex_);
    if (const HeldWrites::Level* held = held_.level(id)) return held->time;
    return _QueryInt(string_format("SELECT time FROM level WHERE id = '%d'", id), -1);
}
