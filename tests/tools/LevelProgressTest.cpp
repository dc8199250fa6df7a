// How the generated adventures progress, read from the generated levels and their routes:
// each adventure grows harder from its first ten levels to its last ten (enemies, keys, the
// widest gap and highest step a route asks for), and its first two levels teach its new
// creature with at most one other enemy around.
#include "tools/levelbot/LevelRoute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = BRAMBLESHOT_ASSETS_DIR;
const fs::path kRoutes = BRAMBLESHOT_LEVEL_ROUTES;

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Level {
    std::vector<std::string> enemies;  // picture names
    int keys = 0;
    double widestGap = 0, highestStep = 0;
};

Level load(int n)
{
    Level l;
    const int adventure = n == 0 ? 1 : (n - 1) / 30 + 1;
    const std::string xml = contents(kAssets / "Adventures" / std::to_string(adventure) / ("level" + std::to_string(n) + ".xml"));
    static const std::regex enemy("<(bird|spider|egg|beehive) [^>]*image=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), enemy); it != std::sregex_iterator(); ++it)
        l.enemies.push_back((*it)[2]);
    for (size_t at = xml.find("<key "); at != std::string::npos; at = xml.find("<key ", at + 1))
        ++l.keys;
    route::LevelRoute r;
    std::string error;
    EXPECT_TRUE(route::parseRoute(contents(kRoutes / route::routeFileName(n)), r, error)) << n << ": " << error;
    // The route starts where the squirrel lands: the highest of its surfaces under the level's
    // squirrel (the ground, or the branch a lesson starts on).
    static const std::regex squirrel("<squirrel x=\"(-?[0-9]+)\" y=\"(-?[0-9]+)\"");
    std::smatch start;
    const route::Surface* at = r.surface(0);
    if (std::regex_search(xml, start, squirrel)) {
        const double x = std::stod(start[1]), y = std::stod(start[2]);
        for (const route::Surface& s : r.surfaces)
            if (x >= s.x1 - 20 && x <= s.x2 + 20 && s.y <= y && (!at || s.y > at->y))
                at = &s;
    }
    for (const route::Stop& stop : r.stops) {
        const route::Surface* to = r.surface(stop.surface);
        if (!at || !to || to == at)
            continue;
        l.widestGap = std::max({l.widestGap, to->x1 - at->x2, at->x1 - to->x2});
        l.highestStep = std::max(l.highestStep, to->y - at->y);
        at = to;
    }
    return l;
}

class GeneratedAdventures : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kAssets / "Adventures" / "1" / "level0.xml") || !fs::exists(kRoutes / "level0.route"))
            GTEST_SKIP() << "no generated levels and routes";
    }
};

TEST_F(GeneratedAdventures, GrowHarderTowardsTheirEnd)
{
    for (int adventure = 1; adventure <= 6; ++adventure) {
        SCOPED_TRACE("adventure " + std::to_string(adventure));
        double sums[2][4] = {};
        for (int half = 0; half < 2; ++half)
            for (int i = 1; i <= 10; ++i) {
                const Level l = load((adventure - 1) * 30 + (half == 0 ? i : 20 + i));
                const double v[4] = {double(l.enemies.size()), double(l.keys), l.widestGap, l.highestStep};
                for (int k = 0; k < 4; ++k)
                    sums[half][k] += v[k];
            }
        const char* what[4] = {"enemies", "keys", "widest gap", "highest step"};
        for (int k = 0; k < 4; ++k)
            EXPECT_GT(sums[1][k], sums[0][k]) << what[k];
    }
}

TEST_F(GeneratedAdventures, FirstLevelsTeachTheNewCreature)
{
    // The creature each adventure's first two levels are about (the first adventure's are the
    // throw and hive lessons).
    const struct {
        int level;
        const char* creature;
    } lessons[] = {
        {1, "bird_blue.png"},         {2, "beehive.png"},        {31, "bird_red.png"},      {32, "bird_red.png"},
        {61, "bird_yellow.png"},      {62, "bird_yellow.png"},   {91, "tan_spider_egg.png"}, {92, "tan_spider_egg.png"},
        {121, "bird_purple.png"},     {122, "bird_purple.png"},  {151, "green_spider_egg.png"}, {152, "green_spider_egg.png"},
    };
    for (const auto& lesson : lessons) {
        const Level l = load(lesson.level);
        EXPECT_NE(std::find(l.enemies.begin(), l.enemies.end(), lesson.creature), l.enemies.end()) << lesson.level;
        EXPECT_LE(l.enemies.size(), 2u) << lesson.level;
        EXPECT_LE(std::count_if(l.enemies.begin(), l.enemies.end(), [&](const std::string& e) { return e != lesson.creature; }), 1)
            << lesson.level;
    }
}

} // namespace
