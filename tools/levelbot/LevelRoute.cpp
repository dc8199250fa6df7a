/*
 * Turns a level's route into text and back, one record to a line: the level number, the surfaces,
 * then the stops in the order they are made. The parser checks each stop against the surfaces read
 * so far, so surfaces must come first, as the writer puts them. Whatever purpose word the writer
 * emits, the parser must know.
 */
#include "tools/levelbot/LevelRoute.h"

#include <cstdio>
#include <sstream>

namespace route {

// The pointer leads into the surfaces vector, so adding a surface may invalidate it. Null means no
// such id.
const Surface* LevelRoute::surface(int id) const
{
    for (const Surface& s : surfaces)
        if (s.id == id)
            return &s;
    return nullptr;
}

std::string routeFileName(int level) { return "level" + std::to_string(level) + ".route"; }

namespace {

// Keeps six significant digits, so 12345.67 is written as 12345.7 and reads back rounded.
std::string number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The leading space belongs to the word, so a plain Pass stop adds nothing to its line.
const char* purposeName(Purpose p)
{
    switch (p) {
    case Purpose::Key: return " key";
    case Purpose::Golden: return " golden";
    case Purpose::Shoot: return " shoot";
    case Purpose::Detour: return " detour";
    case Purpose::Pass: break;
    }
    return "";
}

} // namespace

std::string formatRoute(const LevelRoute& r)
{
    std::string out = "# Stand places for the level bot: surfaces, then stops in order.\n";
    out += "level " + std::to_string(r.level) + "\n";
    for (const Surface& s : r.surfaces)
        out += "surface " + std::to_string(s.id) + " " + number(s.x1) + " " + number(s.x2) + " " + number(s.y) + "\n";
    for (const Stop& s : r.stops)
        out += "stop " + std::to_string(s.surface) + " " + number(s.x) + purposeName(s.purpose) + "\n";
    return out;
}

// Clears `out` first. On false, `error` names the line reached and `out` may be partly filled.
bool parseRoute(const std::string& text, LevelRoute& out, std::string& error)
{
    out = LevelRoute();
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(n) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++n;
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind))
            continue;
        if (kind == "level") {
            if (!(words >> out.level))
                return fail("level without a number");
        } else if (kind == "surface") {
            Surface s;
            if (!(words >> s.id >> s.x1 >> s.x2 >> s.y) || s.x2 < s.x1)
                return fail("a surface needs an id, x1 <= x2 and y");
            if (out.surface(s.id))
                return fail("surface " + std::to_string(s.id) + " given twice");
            out.surfaces.push_back(s);
        } else if (kind == "stop") {
            Stop s;
            std::string purpose;
            if (!(words >> s.surface >> s.x))
                return fail("a stop needs a surface id and x");
            if (!out.surface(s.surface))
                return fail("stop on unknown surface " + std::to_string(s.surface));
            // The purpose is optional: when this read fails the word stays empty and the stop
            // keeps its default.
            words >> purpose;
            if (purpose == "key")
                s.purpose = Purpose::Key;
            else if (purpose == "golden")
                s.purpose = Purpose::Golden;
            else if (purpose == "shoot")
                s.purpose = Purpose::Shoot;
            else if (purpose == "detour")
                s.purpose = Purpose::Detour;
            else if (!purpose.empty())
                return fail("unknown stop purpose \"" + purpose + "\"");
            out.stops.push_back(s);
        } else {
            return fail("unknown record \"" + kind + "\"");
        }
    }
    // Relies on a fresh LevelRoute having a negative level, and also rejects a negative number in
    // the text.
    if (out.level < 0)
        return fail("no level record");
    if (out.stops.empty())
        return fail("no stops");
    return true;
}

} // namespace route
