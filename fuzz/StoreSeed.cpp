// Writes the seed of the store target: a store as a player leaves it after a few levels.
#include <cstdio>

#include "state/SQLiteDatabase.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::remove(argv[1]);
    SQLiteDatabase db;
    if (!db.InitWithPath(argv[1])) return 1;
    db.SetVarAsInt("levels_played", 3);
    db.SetVarAsFloat("scale", 0.75f);
    db.SetVarAsBool("music", false);
    db.SetLevelData(1, 40, 3, 1500, 4, 4);
    db.SetLevelData(2, 75, 1, 300, 6, 2);
    return 0;
}
