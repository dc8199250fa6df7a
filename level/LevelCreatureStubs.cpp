/*
 * Each add function ignores its arguments and passes a kind name to one shared helper, leaving the
 * level untouched.
 */
#include "level/LevelCreatureStubs.h"

#include <set>

#include "engine/Log.h"

namespace {
void skipCreature(const char* kind) {
    static std::set<std::string> logged;
    // insert reports true only for a name not yet in the set, so repeats stay silent across levels
    // too.
    if (logged.insert(kind).second) engine::log("creature not built yet: %s", kind);
}
}  // namespace

void addBirdElement(LevelScene*, int, int, double, bool, const std::string&, int) {
    skipCreature("bird");
}
void addNestElement(LevelScene*, int, int, const std::string&, int) { skipCreature("nest"); }
void addEggElement(LevelScene*, int, int, const std::string&, int) { skipCreature("egg"); }
void addSpiderElement(LevelScene*, int, int, double, const std::string&, bool) {
    skipCreature("spider");
}
void addHiveElement(LevelScene*, int, int, const std::string&, int, int) { skipCreature("hive"); }
