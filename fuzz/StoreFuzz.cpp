// The store opened on a damaged or foreign database file, then read and written as a level's
// end writes it.
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/FuzzGame.h"
#include "state/SQLiteDatabase.h"

// Writes each input as the database file, opens the store on it, then calls its readers and
// writers with fixed arguments. The result of opening is not checked, so the calls also run on a
// store that refused the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        FuzzGame::quietLog();
        return FuzzGame::tempDir("brambleshot-fuzz-store");
    }();
    const std::string path = dir + "/brambleshot.db";
    // SQLite would apply a journal or log left by the previous input to the new file, so those go
    // too.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    {
        // The inner block closes the file before the store opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SQLiteDatabase db;
    db.InitWithPath(path);
    const int played = db.GetVarAsInt("levels_played", 0);
    db.GetVar("sound", "on");
    db.GetVarAsFloat("scale", 1);
    db.GetVarAsBool("music", true);
    db.GetLastLevelAttempted(1, 20);
    db.GetLastLevelCompleted(1, 20);
    db.GetGoldCount(1, 20);
    db.GetLevelStatus(1);
    db.GetLevelPercent(2);
    db.GetLevelTime(3);
    db.SetVarAsInt("levels_played", played + 1);
    db.SetLevelData(1, 42, 3, 1200, 5, 4);
    db.VarExist("levels_played");
    return 0;
}
