#include "tools/checker/LevelRules.h"

#include "level/LevelHudLayout.h"
#include "state/LevelPaths.h"

#include <libxml/xmlreader.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

namespace levelcheck {
namespace {

struct ElementRule {
    const char* name;
    std::vector<const char*> attributes;
};

// The reader's element table, attributes in its reading order.
const std::vector<ElementRule>& elementRules()
{
    // An element whose name is not here, such as the levelfile root, is skipped without a fault. A
    // new element needs a row before checkLevel can see it, and each attribute listed is required.
    static const std::vector<ElementRule> rules = {
        {"level", {"number", "music", "next", "width", "height"}},
        {"color", {"location", "r", "g", "b"}},
        {"effect", {"type"}},
        {"squirrel", {"x", "y"}},
        {"trunk", {"x", "y", "image", "flipX"}},
        {"sun", {"x", "y", "image"}},
        {"cloud", {"x", "y", "image"}},
        {"hand", {"x", "y", "image"}},
        {"key", {"x", "y", "image", "flipX"}},
        {"branch", {"x", "y", "image", "flipX"}},
        {"acorn", {"x", "y", "angle", "image"}},
        {"super_acorn", {"x", "y", "angle", "image"}},
        {"bird", {"x", "y", "speed", "flipX", "image", "nestid"}},
        {"nest", {"x", "y", "image", "id"}},
        {"egg", {"x", "y", "image"}},
        {"spider", {"x", "y", "speed", "image", "flipX"}},
        {"hive", {"x", "y", "image"}},
        {"beehive", {"x", "y", "image"}},
        {"block", {"x", "y", "width", "height", "angle", "tag"}},
    };
    return rules;
}

const ElementRule* ruleFor(const std::string& name)
{
    for (const ElementRule& r : elementRules())
        if (name == r.name)
            return &r;
    return nullptr;
}

// An absent attribute reads as empty text and so as 0 or false. Its fault was given while reading,
// so later rules use the values without asking again. integer drops fractions: 12.7 reads as 12.
struct Element {
    std::string name;
    int line = 0;
    std::map<std::string, std::string> attrs;

    std::string text(const char* a) const
    {
        auto it = attrs.find(a);
        return it == attrs.end() ? std::string() : it->second;
    }
    int integer(const char* a) const { return std::atoi(text(a).c_str()); }
    double real(const char* a) const { return std::strtod(text(a).c_str(), nullptr); }
    bool boolean(const char* a) const { return text(a) == "true"; }
};

// A stretch the squirrel can stand on, from x1 to x2 at one height. Sloped blocks are flattened to
// their middle height.
struct Surface {
    double x1, x2, y;
};

struct Target {
    std::string what;
    int line;
    double cx, cy, r;
};

struct ErrorCapture {
    bool seen = false;
    int line = 0;
    std::string message;
};

// Keeps the first error, and drops warnings and later errors. Trailing line breaks are cut because
// the message becomes part of one fault line.
void onXmlError(void* ctx, xmlErrorPtr error)
{
    auto* capture = static_cast<ErrorCapture*>(ctx);
    if (capture->seen || error == nullptr || error->level < XML_ERR_ERROR)
        return;
    capture->seen = true;
    capture->line = error->line;
    std::string msg = error->message ? error->message : "unknown error";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' '))
        msg.pop_back();
    capture->message = msg;
}

void quietGenericError(void*, const char*, ...) {}

std::string fmt(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The surface under (x, y): the highest top at most `above` below it.
const Surface* surfaceUnder(const std::vector<Surface>& surfaces, double x, double y, double above)
{
    const Surface* best = nullptr;
    for (const Surface& s : surfaces)
        if (x >= s.x1 - 2 && x <= s.x2 + 2 && s.y <= y + 2 && s.y >= y - above && (!best || s.y > best->y))
            best = &s;
    return best;
}

struct Place {
    const char* what;
    double x, y;
};

// Places along a surface a walking spider's body passes, from x1 to x2.
void walkPlaces(std::vector<Place>& out, const char* what, double x1, double x2, double surfaceY)
{
    for (double x = x1; x < x2 + 20; x += kEnemyPlaceStep)
        out.push_back({what, std::min(x, x2), surfaceY + kSpiderAbove});
}

// Where an enemy will be: a spider walks its surface (the ground only near where it starts,
// having no ends to turn at); an egg's spiders fly up and out as far as a hatch throws them
// and walk whatever they land on; a bird flies its patrol.
std::vector<Place> enemyPlaces(const std::string& name, double x, double y, const std::vector<Surface>& surfaces)
{
    std::vector<Place> out;
    auto walk = [&](const char* what, const Surface& s, double cx) {
        const bool ground = &s == &surfaces.front();
        walkPlaces(out, what, ground ? std::max(s.x1, cx - kHatchReachX) : s.x1, ground ? std::min(s.x2, cx + kHatchReachX) : s.x2, s.y);
    };
    if (name == "spider") {
        if (const Surface* s = surfaceUnder(surfaces, x, y, 40))
            walk("its walk", *s, x);
    } else if (name == "egg") {
        const Surface* own = surfaceUnder(surfaces, x, y, 40);
        const double top = (own ? own->y : y) + kHatchRise;
        for (const Surface& s : surfaces)
            if (s.y <= top && s.x2 >= x - kHatchReachX && s.x1 <= x + kHatchReachX)
                walk("a hatched spider's walk", s, x);
    } else if (name == "bird") {
        for (double dx = 0; dx <= kBirdPatrol; dx += kBirdPatrol / 4)
            out.push_back({"its patrol", x + dx, y});
    }
    return out;
}

double gapBetween(const Surface& a, const Surface& b)
{
    // Sideways distance only, 0 when the spans overlap. For 0-100 and 130-200 the terms are 30 and
    // -200, so the gap is 30, whichever surface comes first.
    return std::max({0.0, b.x1 - a.x2, a.x1 - b.x2});
}

} // namespace

bool defaultPictureSize(const std::string& name, double& w, double& h)
{
    static const std::map<std::string, std::pair<double, double>> sizes = {
        {"branch1.png", {120, 36}}, {"branch2.png", {150, 36}}, {"branch3.png", {260, 36}},
        {"branch4.png", {180, 36}}, {"branch5.png", {200, 36}}, {"branch6.png", {220, 36}},
        {"branch7.png", {240, 36}}, {"branch8.png", {280, 36}}, {"branch9.png", {300, 36}},
        {"branch10.png", {160, 36}}, {"key.png", {24, 14}}, {"acorn.png", {14, 17}},
        {"acorn_gold.png", {50, 50}}, {"beehive.png", {40, 50}}, {"bumble_beehive.png", {40, 50}},
        {"Birdnest.png", {56, 28}}, {"spider_egg.png", {22, 26}}, {"red_spider_egg.png", {22, 26}},
        {"green_spider_egg.png", {22, 26}}, {"tan_spider_egg.png", {22, 26}}, {"trunk.png", {64, 400}},
        {"hand.png", {40, 48}}, {"pausebutton.png", {32, 32}}, {"map.png", {32, 32}},
        {"weapon_button1.png", {36, 36}}, {"acorn_shield_powerup.png", {40, 40}}, {"heart.png", {20, 18}},
        {"enemyCnt.png", {20, 20}}, {"spider_black.png", {30, 20}},
    };
    auto it = sizes.find(name);
    if (it == sizes.end())
        return false;
    w = it->second.first;
    h = it->second.second;
    return true;
}

int expectedNext(int number)
{
    if (number == 0)
        return 1;
    if (levelpaths::endsAdventure(number))
        return -1;
    return number + 1;
}

bool numberFromFileName(const std::string& path, int& number)
{
    std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // The shortest name accepted is level, one digit and .xml, 10 characters. Checking the size
    // first keeps the subtractions from wrapping; level180.xml has 12 and leaves 3 digits.
    if (base.size() < 10 || base.compare(0, 5, "level") != 0 || base.compare(base.size() - 4, 4, ".xml") != 0)
        return false;
    std::string digits = base.substr(5, base.size() - 9);
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    number = std::atoi(digits.c_str());
    return true;
}

bool throwMeets(double fromX, double fromY, double toX, double toY, double levelHeight)
{
    return std::hypot(toX - fromX, toY - fromY) <= kMovingEnemyReach && throwReaches(fromX, fromY, toX, toY, levelHeight);
}

bool throwReaches(double fromX, double fromY, double toX, double toY, double levelHeight)
{
    constexpr double ptm = game_rules::kPointsPerMetre;
    const double dx = (toX - fromX) / ptm, dy = (toY - fromY) / ptm;
    for (double t = 0.06; t <= kLongestThrowFlight; t += 0.03) {
        const game_rules::Velocity<double> v = game_rules::ballisticVelocity(dx, dy, t);
        const game_rules::Velocity<double> release = game_rules::throwOffset(v);
        const double ox = release.x * ptm, oy = release.y * ptm;
        if (std::fabs(ox) > kThrowReachX || oy > kThrowReachUp || oy < -kThrowReachDown || std::hypot(ox, oy) < kThrowMinOffset)
            continue;
        // The top edge of the level is a wall.
        if (v.y > 0 && fromY + v.y * v.y / (2 * game_rules::kGravity) * ptm > levelHeight - 10)
            continue;
        return true;
    }
    return false;
}

std::string hudPieceOver(const ItemBox& item, double squirrelX, double squirrelY, double levelWidth, double levelHeight,
                         const std::function<bool(const std::string&, double&, double&)>& sizeOf)
{
    constexpr double margin = 4;
    for (const hud_layout::Window& window : hud_layout::kWindows) {
        // The camera starts centred on the squirrel, kept inside the level.
        const double x0 = std::clamp(squirrelX - window.width / 2, 0.0, std::max(0.0, levelWidth - window.width));
        const double y0 = std::clamp(squirrelY - window.height / 2, 0.0, std::max(0.0, levelHeight - window.height));
        for (const hud_layout::Piece& piece : hud_layout::kPieces) {
            const hud_layout::Point at = hud_layout::place(piece.at, window.width, window.height);
            double l, r, b, t;
            if (piece.picture) {
                double w = 0, h = 0;
                if (!sizeOf(piece.picture, w, h))
                    continue;
                w *= piece.scale;
                h *= piece.scale;
                l = at.x - w / 2, r = at.x + w / 2, b = at.y - h / 2, t = at.y + h / 2;
            } else {
                l = at.x, r = at.x + piece.chars * hud_layout::kLabelCharWidth, b = at.y - hud_layout::kLabelHeight, t = at.y;
            }
            const double ix = item.cx - x0, iy = item.cy - y0;
            if (ix + item.halfW + margin > l && ix - item.halfW - margin < r && iy + item.halfH + margin > b && iy - item.halfH - margin < t)
                return (piece.picture ? std::string(piece.picture) : "counter label") + " at " + fmt(window.width) + " x " + fmt(window.height);
        }
    }
    return "";
}

bool pngSize(const std::string& path, int& w, int& h)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24];
    // 24 bytes cover the signature (8), the first chunk's length and type (4 each) and the width
    // and height (4 each). A shorter file fails here.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, sig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [&](int at) {
        // Widened to unsigned before the shift, since a top byte of 128 or more would overflow a
        // signed int. Bytes 0, 0, 1, 4 give 260.
        return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) | uint32_t(head[at + 3]);
    };
    uint32_t uw = be32(16), uh = be32(20);
    if (uw == 0 || uh == 0 || uw > 1u << 20 || uh > 1u << 20)
        return false;
    w = static_cast<int>(uw);
    h = static_cast<int>(uh);
    return true;
}

std::vector<Fault> checkLevel(const std::string& bytes, const std::string& url, const Options& options)
{
    std::vector<Fault> faults;
    auto fault = [&](int line, const std::string& message) { faults.push_back({line, message}); };

    if (bytes.empty()) {
        fault(0, "empty file");
        return faults;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX / 2)) {
        fault(0, "file too large to read");
        return faults;
    }

    // Read the elements the way the game does: element starts only, in file order.
    xmlSetGenericErrorFunc(nullptr, quietGenericError);
    xmlTextReaderPtr reader = xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), url.c_str(), nullptr,
                                                 XML_PARSE_NOBLANKS | XML_PARSE_NOCDATA | XML_PARSE_NONET);
    if (reader == nullptr) {
        fault(0, "not readable as XML");
        return faults;
    }
    ErrorCapture capture;
    xmlTextReaderSetStructuredErrorHandler(reader, onXmlError, &capture);

    std::vector<Element> elements;
    int status = 0;
    bool anyNode = false;
    while ((status = xmlTextReaderRead(reader)) == 1) {
        anyNode = true;
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT)
            continue;
        const xmlChar* rawName = xmlTextReaderConstName(reader);
        std::string name = rawName ? reinterpret_cast<const char*>(rawName) : "";
        const ElementRule* rule = ruleFor(name);
        if (rule == nullptr)
            continue;
        Element e;
        e.name = name;
        xmlNodePtr node = xmlTextReaderCurrentNode(reader);
        long line = node ? xmlGetLineNo(node) : -1;
        e.line = line > 0 ? int(line) : xmlTextReaderGetParserLineNumber(reader);
        for (const char* a : rule->attributes) {
            xmlChar* value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(a));
            if (value == nullptr) {
                fault(e.line, "<" + name + "> missing attribute " + a);
                continue;
            }
            e.attrs[a] = reinterpret_cast<const char*>(value);
            xmlFree(value);
        }
        elements.push_back(std::move(e));
    }
    xmlFreeTextReader(reader);

    if (status < 0 || capture.seen) {
        std::string msg = capture.seen ? capture.message : "parse error";
        fault(capture.line, "XML error: " + msg);
        if (!anyNode || elements.empty())
            return faults;
    }

    auto sizeOf = [&](const std::string& image, double& w, double& h) {
        if (options.pictureSize && options.pictureSize(image, w, h))
            return true;
        return defaultPictureSize(image, w, h);
    };

    const Element* level = nullptr;
    for (const Element& e : elements) {
        if (e.name == "level") {
            level = &e;
            break;
        }
        fault(e.line, "<" + e.name + "> before the level element");
    }
    if (level == nullptr) {
        fault(0, "no level element");
        return faults;
    }

    int number = level->integer("number");
    if (options.expectedNumber >= 0 && number != options.expectedNumber)
        fault(level->line, "level number " + std::to_string(number) + " does not match the file name (" + std::to_string(options.expectedNumber) + ")");
    int wantNext = expectedNext(options.expectedNumber >= 0 ? options.expectedNumber : number);
    if (level->integer("next") != wantNext)
        fault(level->line, "next is " + std::to_string(level->integer("next")) + ", expected " + std::to_string(wantNext));

    const double width = level->integer("width");
    const double height = level->integer("height");
    if (width < 1280 || width > 3200 || height < 720 || height > 1400)
        fault(level->line, "level size " + fmt(width) + " x " + fmt(height) + " outside 1280-3200 x 720-1400");

    auto inside = [&](double x, double y) { return x >= 0 && x <= width && y >= kFloorY && y <= height - 40; };
    auto checkInside = [&](const Element& e, double x, double y) {
        if (!inside(x, y))
            fault(e.line, "<" + e.name + "> at (" + fmt(x) + ", " + fmt(y) + ") outside the level");
    };

    std::vector<Surface> surfaces;
    surfaces.push_back({0, width, kFloorY});
    std::vector<Target> targets;
    std::vector<std::pair<const Element*, std::pair<double, double>>> enemies;
    std::set<std::string> colours;
    bool builtWorld = false;
    bool haveBranch = false;
    bool lastFlipped = false;
    double lastX = 0, lastY = 0, lastWidth = 0;
    int squirrels = 0, goldens = 0, keys = 0;
    double squirrelX = 0, squirrelY = 0;
    int squirrelLine = 0;
    std::set<std::string> checkedPictures;
    struct Item {
        const Element* e;
        ItemBox box;
    };
    std::vector<Item> items;
    auto topLeftItem = [&](const Element& e, double x, double y, double w, double h) { items.push_back({&e, {x + w / 2, y - h / 2, w / 2, h / 2}}); };

    for (const Element& e : elements) {
        if (&e == level)
            continue;
        const std::string image = e.text("image");
        if (e.attrs.count("image") && options.missingBand) {
            std::string band = options.missingBand(image);
            if (!band.empty())
                fault(e.line, "<" + e.name + "> picture \"" + image + "\" missing in " + band);
        }
        const double x = e.integer("x");
        const double y = e.integer("y");

        if (e.name == "level") {
            fault(e.line, "second level element");
        } else if (e.name == "color") {
            if (builtWorld)
                fault(e.line, "<color> after trunks or branches");
            std::string loc = e.text("location");
            if (loc != "top" && loc != "middle" && loc != "bottom")
                fault(e.line, "<color> location \"" + loc + "\" is not top, middle or bottom");
            else if (!colours.insert(loc).second)
                fault(e.line, "second <color> for " + loc);
        } else if (e.name == "squirrel") {
            ++squirrels;
            squirrelX = x;
            squirrelY = y;
            squirrelLine = e.line;
            checkInside(e, x, y);
        } else if (e.name == "trunk") {
            builtWorld = true;
            if (x < 0 || x > width)
                fault(e.line, "<trunk> at x " + fmt(x) + " outside the level");
        } else if (e.name == "branch") {
            builtWorld = true;
            haveBranch = true;
            lastFlipped = e.boolean("flipX");
            lastX = x;
            lastY = y;
            double w = 0, h = 0;
            if (!sizeOf(image, w, h)) {
                fault(e.line, "<branch> picture \"" + image + "\" has no known size");
                w = 0;
            }
            lastWidth = w;
            checkInside(e, x, y);
            if (x + w > width)
                fault(e.line, "<branch> reaches past the level's right edge");
        } else if (e.name == "block") {
            if (!haveBranch) {
                fault(e.line, "<block> without a branch");
                continue;
            }
            int tag = e.integer("tag");
            if (tag != 2 && tag != 22 && tag != 23)
                fault(e.line, "<block> tag " + std::to_string(tag) + " is not 2, 22 or 23");
            double bw = e.integer("width"), bh = e.integer("height");
            double angle = e.integer("angle");
            double X = lastFlipped ? lastX + lastWidth - x - 2 * bw : lastX + x;
            double Y = lastY + y;
            if (lastFlipped)
                angle = -angle;
            if (!inside(X, Y) || !inside(X + 2 * bw, Y))
                fault(e.line, "<block> at (" + fmt(X) + ", " + fmt(Y) + ") outside the level");
            if (bw <= 0 || bh <= 0) {
                fault(e.line, "<block> has no size");
                continue;
            }
            // Walkable top edge of the rotated box.
            double a = angle * 3.14159265358979 / 180.0;
            double cx = X + bw, cy = Y - bh;
            double ca = std::cos(a), sa = std::sin(a);
            double lx = cx - bw * ca - bh * sa, ly = cy - bw * sa + bh * ca;
            double rx = cx + bw * ca - bh * sa, ry = cy + bw * sa + bh * ca;
            if (std::fabs(angle) <= 60)
                surfaces.push_back({std::min(lx, rx), std::max(lx, rx), (ly + ry) / 2});
        } else if (e.name == "key") {
            ++keys;
            if (e.boolean("flipX"))
                fault(e.line, "<key> is flipped (it would move to the window's edge)");
            checkInside(e, x, y);
            double w = 24, h = 14;
            sizeOf(image, w, h);
            targets.push_back({"key", e.line, x + 15, y - 6, 1.25 * w});
            items.push_back({&e, {x + 15, y - 6, w / 2, h / 2}});
        } else if (e.name == "super_acorn") {
            ++goldens;
            checkInside(e, x, y);
            double w = 50, h = 50;
            sizeOf(image, w, h);
            targets.push_back({"golden acorn", e.line, x + w / 2 + 22, y - h / 2 + 14, 0.4 * w});
            items.push_back({&e, {x + w / 2 + 22, y - h / 2 + 14, w / 2, h / 2}});
        } else if (e.name == "bird") {
            enemies.push_back({&e, {x, y}});
            items.push_back({&e, {x, y, game_rules::kBirdHalfWidth, 22}});
            checkInside(e, x, y);
            const double left = x - game_rules::kBirdHalfWidth, right = x + kBirdPatrol + game_rules::kBirdHalfWidth;
            const double low = y - kBirdPatrolHalfHeight, high = y + kBirdPatrolHalfHeight;
            if (!inside(left, low) || !inside(right, high))
                fault(e.line, "<bird> patrol (" + fmt(left) + "-" + fmt(right) + ", " + fmt(low) + "-" + fmt(high) + ") leaves the level");
        } else if (e.name == "acorn" || e.name == "nest" || e.name == "egg" || e.name == "spider"
                   || e.name == "hive" || e.name == "beehive" || e.name == "hand") {
            checkInside(e, x, y);
            if (e.name == "spider" || e.name == "egg" || e.name == "hive" || e.name == "beehive") {
                double w = 0, h = 0;
                bool topLeft = e.name != "spider" && sizeOf(image, w, h);
                enemies.push_back({&e, {topLeft ? x + w / 2 : x, topLeft ? y - h / 2 : y}});
            }
            double w = 0, h = 0;
            if (e.name == "spider")
                items.push_back({&e, {x, y, 15, 10}});
            else if (e.name != "hand" && sizeOf(image, w, h))
                topLeftItem(e, x, y, w, h);
        }
    }

    for (const char* loc : {"top", "middle", "bottom"})
        if (!colours.count(loc))
            fault(level->line, std::string("no <color> for ") + loc);
    if (squirrels != 1)
        fault(squirrelLine, std::to_string(squirrels) + " squirrels (one needed)");
    if (goldens != 1)
        fault(0, std::to_string(goldens) + " golden acorns (one needed)");
    // The golden acorn always shows a padlock, and the lesson says keys open it.
    if (keys < 1 || keys > 3)
        fault(0, std::to_string(keys) + " keys (one to three needed)");
    if (squirrels == 0)
        return faults;

    // The first two lessons put their targets next to the squirrel on purpose.
    if (number > 2 || number == 0)
        for (const auto& [e, at] : enemies)
            if (std::hypot(at.first - squirrelX, at.second - squirrelY) < 150)
                fault(e->line, "<" + e->name + "> within 150 of the squirrel's start");

    // Nothing to take or to fight lies under the HUD's counters and buttons at the start.
    for (const Item& item : items) {
        const std::string piece = hudPieceOver(item.box, squirrelX, squirrelY, width, height, sizeOf);
        if (!piece.empty())
            fault(item.e->line, "<" + item.e->name + "> at (" + fmt(item.box.cx) + ", " + fmt(item.box.cy) + ") lies under the HUD's " + piece
                                    + " on the first screen");
    }

    // Where the squirrel lands at the start: the highest surface under it.
    int start = -1;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        const Surface& s = surfaces[i];
        if (squirrelX >= s.x1 - kBodyHalfW && squirrelX <= s.x2 + kBodyHalfW && s.y <= squirrelY + 2
            && (start < 0 || s.y > surfaces[start].y))
            start = static_cast<int>(i);
    }
    if (start < 0) {
        fault(squirrelLine, "the squirrel stands on no surface");
        return faults;
    }

    std::vector<bool> reached(surfaces.size(), false);
    std::vector<size_t> todo{static_cast<size_t>(start)};
    reached[start] = true;
    while (!todo.empty()) {
        size_t i = todo.back();
        todo.pop_back();
        for (size_t j = 0; j < surfaces.size(); ++j) {
            if (reached[j])
                continue;
            if (gapBetween(surfaces[i], surfaces[j]) <= kMaxGap && surfaces[j].y - surfaces[i].y <= kMaxRise) {
                reached[j] = true;
                todo.push_back(j);
            }
        }
    }

    // From level 1 on there is an enemy for the player (the first two lessons' demos destroy
    // one each), one shows on the first screen, and every enemy can be hit by a throw from
    // some place the squirrel reaches.
    if (number >= 1) {
        const size_t wanted = number <= 2 ? 2 : 1;
        if (enemies.size() < wanted)
            fault(level->line, std::to_string(enemies.size()) + " enemies, " + std::to_string(wanted) + " needed for the player");
        const double x0 = std::clamp(squirrelX - kFirstScreenW / 2, 0.0, std::max(0.0, width - kFirstScreenW));
        const double y0 = std::clamp(squirrelY - kFirstScreenH / 2, 0.0, std::max(0.0, height - kFirstScreenH));
        bool seen = false;
        for (const auto& [e, at] : enemies)
            seen = seen || (at.first >= x0 && at.first <= x0 + kFirstScreenW && at.second >= y0 && at.second <= y0 + kFirstScreenH);
        if (!enemies.empty() && !seen)
            fault(level->line, "no enemy on the first screen (" + fmt(x0) + "-" + fmt(x0 + kFirstScreenW) + ", " + fmt(y0) + "-"
                                   + fmt(y0 + kFirstScreenH) + ")");
    }
    auto hittable = [&](double tx, double ty) {
        for (size_t i = 0; i < surfaces.size(); ++i) {
            if (!reached[i])
                continue;
            const Surface& s = surfaces[i];
            for (double x = s.x1; x <= s.x2 + 16; x += 32) {
                const double fx = std::min(x, s.x2), fy = s.y + kStandHeight;
                if (throwMeets(fx, fy, tx, ty, height))
                    return true;
            }
        }
        return false;
    };
    for (const auto& [e, at] : enemies) {
        const std::vector<Place> places = enemyPlaces(e->name, at.first, at.second, surfaces);
        // A bird flies its patrol to and fro: somewhere along it a throw must meet it.
        if (e->name == "bird") {
            bool met = false;
            for (const Place& p : places)
                met = met || hittable(p.x, p.y);
            if (!met)
                fault(e->line, "<bird> at (" + fmt(at.first) + ", " + fmt(at.second) + "): its patrol (" + fmt(at.first) + "-"
                                   + fmt(at.first + kBirdPatrol) + ") cannot be hit by a throw from any place the squirrel reaches");
            continue;
        }
        if (!hittable(at.first, at.second)) {
            fault(e->line, "<" + e->name + "> at (" + fmt(at.first) + ", " + fmt(at.second) + ") cannot be hit by a throw from any place the squirrel reaches");
            continue;
        }
        // A spider must stay in reach wherever it walks, an egg's spiders wherever they land.
        for (const Place& p : places)
            if (!hittable(p.x, p.y)) {
                fault(e->line, "<" + e->name + "> at (" + fmt(at.first) + ", " + fmt(at.second) + "): " + p.what + " at (" + fmt(p.x) + ", "
                                   + fmt(p.y) + ") cannot be hit by a throw from any place the squirrel reaches");
                break;
            }
    }

    for (const Target& t : targets) {
        bool ok = false;
        for (size_t i = 0; i < surfaces.size() && !ok; ++i) {
            if (!reached[i])
                continue;
            const Surface& s = surfaces[i];
            ok = t.cx >= s.x1 - t.r - kBodyHalfW && t.cx <= s.x2 + t.r + kBodyHalfW && t.cy + t.r >= s.y - 2
                 && t.cy - t.r <= s.y + kStandHeight + kBodyHalfH + kMaxRise;
        }
        if (!ok)
            fault(t.line, "the " + t.what + " at (" + fmt(t.cx) + ", " + fmt(t.cy) + ") is out of the squirrel's reach");
    }
    return faults;
}

} // namespace levelcheck
