#include "tools/gen/content_Plists.h"

#include "state/LevelPaths.h"

#include <string>

namespace content {
namespace {

// Leaves the outer dict open for the entries; kFooter closes it, so the two must be used as a
// pair.
const char* const kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const char* const kFooter = "</dict>\n</plist>\n";

const char* const kAdventureNames[levelpaths::kAdventureCount] = {
    "Bluebird Hollow", "Red Feather Ridge", "Golden Canopy",
    "Spider Thicket", "Bumble Glade", "Emerald Woods",
};

struct Achievement {
    const char* name;
    const char* fields;
    // Thresholds rise from bronze to gold. The bronze number is also spelled out in initialFormat,
    // such as 20 in "Find 20 keys", so change both together.
    int bronze, silver, gold, id;
    const char* format;
    const char* goalFormat;
    const char* initialFormat;
};

// Display order is file order.
const Achievement kAchievements[] = {
    {"Winter Planner", "acorns_collected", 100, 500, 1500, 1, "%d more acorns for %s", "Acorns collected: %d", "Collect 100 acorns"},
    {"Lock Picker", "keys_collected", 20, 100, 250, 2, "%d more keys for %s", "Keys found: %d", "Find 20 keys"},
    {"Nest Nabber", "eggs_collected", 10, 40, 100, 3, "%d more nests for %s", "Nests raided: %d", "Raid 10 nests"},
    {"Bird Basher", "birds_destroyed", 25, 150, 400, 4, "%d more birds for %s", "Birds destroyed: %d", "Destroy 25 birds"},
    {"Spider Smasher", "spiders_destroyed", 25, 150, 400, 5, "%d more spiders for %s", "Spiders destroyed: %d", "Destroy 25 spiders"},
    {"Bee Buster", "hives_destroyed", 10, 50, 120, 6, "%d more hives for %s", "Hives destroyed: %d", "Destroy 10 beehives"},
    {"Enemy Eliminator", "birds_destroyed,spiders_destroyed,hives_destroyed", 100, 500, 1000, 7, "%d more enemies for %s", "Enemies destroyed: %d", "Destroy 100 enemies"},
    {"Damaging Defense", "got_gold", 10, 50, 150, 8, "%d more gold levels for %s", "Gold levels: %d", "Win 10 levels with gold"},
};

void keyString(std::string& out, const std::string& indent, const std::string& key, const std::string& value)
{
    out += indent + "<key>" + xmlEscape(key) + "</key><string>" + xmlEscape(value) + "</string>\n";
}

void keyInt(std::string& out, const std::string& indent, const std::string& key, int value)
{
    out += indent + "<key>" + xmlEscape(key) + "</key><integer>" + std::to_string(value) + "</integer>\n";
}

} // namespace

std::string adventuresPlist()
{
    std::string out = kHeader;
    for (int a = 1; a <= levelpaths::kAdventureCount; ++a) {
        out += "  <key>" + std::to_string(a) + "</key>\n  <dict>\n";
        keyString(out, "    ", "Name", kAdventureNames[a - 1]);
        keyInt(out, "    ", "Start", levelpaths::firstLevelOf(a));
        keyInt(out, "    ", "End", levelpaths::lastLevelOf(a));
        out += "  </dict>\n";
    }
    return out + kFooter;
}

std::string achievementsPlist()
{
    std::string out = kHeader;
    for (const Achievement& a : kAchievements) {
        out += "  <key>" + xmlEscape(a.name) + "</key>\n  <dict>\n";
        keyString(out, "    ", "Fields", a.fields);
        keyInt(out, "    ", "Bronze", a.bronze);
        keyInt(out, "    ", "Silver", a.silver);
        keyInt(out, "    ", "Gold", a.gold);
        keyInt(out, "    ", "ID", a.id);
        keyString(out, "    ", "Format", a.format);
        keyString(out, "    ", "GoalFormat", a.goalFormat);
        keyString(out, "    ", "InitialFormat", a.initialFormat);
        out += "  </dict>\n";
    }
    return out + kFooter;
}

int writePlists(const OutputFolder& out)
{
    int errors = 0;
    // The second file is tried even when the first fails, so the result is 0, 1 or 2.
    errors += out.write("Adventures.plist", adventuresPlist()) ? 0 : 1;
    errors += out.write("Achievements.plist", achievementsPlist()) ? 0 : 1;
    return errors;
}

} // namespace content
