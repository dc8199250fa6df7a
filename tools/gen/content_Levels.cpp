#include "tools/gen/content_Levels.h"

#include "state/LevelPaths.h"
#include "tools/checker/LevelRules.h"
#include "tools/gen/Art.h"
#include "tools/gen/content_Routes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace content {
namespace {

using levelcheck::kFirstScreenH;
using levelcheck::kFirstScreenW;

constexpr int kFloor = 44;
constexpr int kStartY = kFloor + 9;

// A picture's design size: the art generator's own figure when it has one.
void pictureSize(const std::string& name, double& w, double& h)
{
    if (artPictureSize(name, w, h))
        return;
    if (!levelcheck::defaultPictureSize(name, w, h))
        w = h = 0;
}

int pictureWidth(const std::string& name)
{
    double w = 0, h = 0;
    pictureSize(name, w, h);
    return static_cast<int>(std::lround(w));
}

std::string attr(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + xmlEscape(value) + "\"";
}

std::string attr(const char* name, int value)
{
    return attr(name, std::to_string(value));
}

std::string attr(const char* name, bool value)
{
    return attr(name, std::string(value ? "true" : "false"));
}

// A walkable top: the ground or the walking line of one branch.
struct Spot {
    double x1, x2, y;
    int branchY = 0;   // picture top of the branch, 0 for the ground
    bool ground = false;
    bool reachable = false;
    std::vector<std::pair<double, double>> used;      // taken stretches on top
    std::vector<std::pair<double, double>> usedBelow; // taken stretches underneath (hives)

    Spot(double left, double right, double top, int picTop, bool isGround)
        : x1(left), x2(right), y(top), branchY(picTop), ground(isGround) {}
    double length() const { return x2 - x1; }
};

bool overlaps(const std::vector<std::pair<double, double>>& used, double a, double b)
{
    for (const auto& u : used)
        if (a < u.second && b > u.first)
            return true;
    return false;
}

enum class Kind { BirdBlue, BirdRed, BirdYellow, BirdPurple, SpiderBlack, SpiderTan, SpiderRed, SpiderGreen, SpiderYellow,
                  SpiderYellowBig, EggBlack, EggRed, EggGreen, EggTan, Hive, BumbleHive };

struct Weighted {
    Kind kind;
    int weight;
    double fromDifficulty; // the kind joins once the level is at least this hard
};

// Each adventure's own creatures, as its sign shows them.
std::vector<Weighted> themeOf(int adventure)
{
    switch (adventure) {
    case 1: return {{Kind::BirdBlue, 3, 0}, {Kind::SpiderBlack, 3, 0}, {Kind::Hive, 2, 0}};
    case 2: return {{Kind::BirdRed, 4, 0}, {Kind::SpiderTan, 4, 0}, {Kind::BirdBlue, 1, 0.4}, {Kind::Hive, 1, 0.6}};
    case 3: return {{Kind::BirdYellow, 4, 0}, {Kind::EggBlack, 4, 0}, {Kind::SpiderBlack, 1, 0.4}, {Kind::BirdRed, 1, 0.6}};
    case 4: return {{Kind::EggTan, 2, 0}, {Kind::EggRed, 2, 0}, {Kind::SpiderTan, 2, 0}, {Kind::SpiderRed, 2, 0}};
    case 5: return {{Kind::BirdPurple, 4, 0}, {Kind::BumbleHive, 3, 0}, {Kind::Hive, 1, 0.4}, {Kind::BirdYellow, 1, 0.6}};
    default: return {{Kind::EggGreen, 3, 0}, {Kind::SpiderGreen, 3, 0}, {Kind::SpiderYellow, 2, 0}, {Kind::SpiderYellowBig, 1, 0.5}};
    }
}

const char* imageOf(Kind k)
{
    switch (k) {
    case Kind::BirdBlue: return "bird_blue.png";
    case Kind::BirdRed: return "bird_red.png";
    case Kind::BirdYellow: return "bird_yellow.png";
    case Kind::BirdPurple: return "bird_purple.png";
    case Kind::SpiderBlack: return "spider_black.png";
    case Kind::SpiderTan: return "spider_tan.png";
    case Kind::SpiderRed: return "spider_red.png";
    case Kind::SpiderGreen: return "spider_green.png";
    case Kind::SpiderYellow: return "spider_yellow.png";
    case Kind::SpiderYellowBig: return "spider_yellow_big.png";
    case Kind::EggBlack: return "spider_egg.png";
    case Kind::EggRed: return "red_spider_egg.png";
    case Kind::EggGreen: return "green_spider_egg.png";
    case Kind::EggTan: return "tan_spider_egg.png";
    case Kind::Hive: return "beehive.png";
    case Kind::BumbleHive: return "bumble_beehive.png";
    }
    return "";
}

// Throws an enemy takes beyond the acorns it brings: a bird or a hive its health, an egg one
// and then its spiders' health (hatched spiders bring no acorns); a spider of the level
// brings as many acorns as its health, and one more throw is counted for its walking.
int throwsFor(Kind k)
{
    switch (k) {
    case Kind::BirdBlue: return 1;
    case Kind::BirdRed: case Kind::BirdPurple: return 2;
    case Kind::BirdYellow: return 3;
    case Kind::Hive: case Kind::BumbleHive: return 3;
    case Kind::EggBlack: case Kind::EggTan: return 1 + 3;
    case Kind::EggRed: case Kind::EggGreen: return 1 + 2 * 2;
    default: return 1;
    }
}

bool isBird(Kind k) { return k <= Kind::BirdPurple; }
bool isSpider(Kind k) { return k >= Kind::SpiderBlack && k <= Kind::SpiderYellowBig; }
bool isEgg(Kind k) { return k >= Kind::EggBlack && k <= Kind::EggTan; }
// Spiders that throw eggs or leap at the squirrel.
bool isHazard(Kind k) { return k >= Kind::SpiderRed && k <= Kind::SpiderYellowBig; }

const char* const kBranches[] = {"branch1.png", "branch2.png", "branch3.png", "branch4.png", "branch5.png",
                                 "branch6.png", "branch7.png", "branch8.png", "branch9.png", "branch10.png"};

// One generated level: its file and the way through it.
struct Built {
    std::string xml;
    route::LevelRoute route;
};

std::string keyAt(double cx, double s);
std::string goldenAt(double cx, double s);

// One level under construction: the world first, then what stands in it.
class Builder {
public:
    Builder(int number, uint64_t seed) : number_(number), rng_(seed) {}

    std::string finish() const
    {
        std::string out = "<levelfile>\n";
        out += "  <level" + attr("number", number_) + attr("music", std::string("FluffingADuck.mp3"))
               + attr("next", levelcheck::expectedNext(number_)) + attr("width", width_) + attr("height", height_) + "/>\n";
        static const int day[3][3] = {{30, 156, 215}, {150, 200, 230}, {244, 250, 253}};
        static const int night[3][3] = {{30, 30, 61}, {45, 65, 120}, {109, 150, 173}};
        static const char* const where[3] = {"top", "middle", "bottom"};
        for (int i = 0; i < 3; ++i) {
            const int* c = night_ ? night[i] : day[i];
            out += "  <color" + attr("location", std::string(where[i])) + attr("r", c[0]) + attr("g", c[1]) + attr("b", c[2]) + "/>\n";
        }
        for (const std::string& line : world_)
            out += "  " + line + "\n";
        for (const std::string& line : things_)
            out += "  " + line + "\n";
        return out + "</levelfile>\n";
    }

    void setSize(int w, int h) { width_ = w; height_ = h; spots_.emplace_back(0, double(w), double(kFloor), 0, true); }
    void setNight(bool night) { night_ = night; }
    int width() const { return width_; }
    int height() const { return height_; }
    Prng& rng() { return rng_; }
    std::vector<Spot>& spots() { return spots_; }

    void effect(const std::string& type) { world_.push_back("<effect" + attr("type", type) + "/>"); }
    void sun(int x, int y) { world_.push_back("<sun" + attr("x", x) + attr("y", y) + attr("image", std::string("sun.png")) + "/>"); }
    void cloud(int x, int y, int n)
    {
        world_.push_back("<cloud" + attr("x", x) + attr("y", y) + attr("image", "Cloud" + std::to_string(n) + ".png") + "/>");
    }
    void squirrel(int x)
    {
        startX_ = x;
        world_.push_back("<squirrel" + attr("x", x) + attr("y", kStartY) + "/>");
    }
    // The squirrel standing on spot `spot` at x (the spot made before it).
    void squirrelOn(int spot, int x)
    {
        startX_ = x;
        startSpot_ = spot;
        world_.push_back("<squirrel" + attr("x", x) + attr("y", int(spots_[size_t(spot)].y) + kStartY - kFloor) + "/>");
    }
    void trunk(int x) { world_.push_back("<trunk" + attr("x", x) + attr("y", 0) + attr("image", std::string("trunk.png")) + attr("flipX", false) + "/>"); }

    // A branch growing right from (or, flipped, left to) a trunk at tx, its walking line at s.
    // Returns the index of its spot.
    int branchOnTrunk(int tx, int s, const std::string& image, bool flip)
    {
        int w = pictureWidth(image);
        int bx = flip ? tx + 10 - w : tx - 10;
        return branch(bx, s, image, flip, false);
    }

    int freeBranch(int bx, int s, const std::string& image) { return branch(bx, s, image, false, true); }

    void thing(const std::string& line) { things_.push_back(line); }
    int startX() const { return startX_; }

    // A key or the golden acorn resting on spot `spot` at x, for the route.
    void target(int spot, double x, route::Purpose purpose) { targets_.push_back({spot, x, purpose}); }
    // An enemy's body centre, for the route's throwing places.
    void foe(double x, double y) { foes_.push_back({x, y}); }
    void key(int spot, double cx) { thing(keyAt(cx, spots_[spot].y)); target(spot, cx, route::Purpose::Key); }
    void golden(int spot, double cx) { thing(goldenAt(cx, spots_[spot].y)); target(spot, cx, route::Purpose::Golden); }

    std::vector<route::Surface> surfaces() const
    {
        std::vector<route::Surface> out;
        for (size_t i = 0; i < spots_.size(); ++i)
            out.push_back({int(i), spots_[i].x1, spots_[i].x2, spots_[i].y});
        return out;
    }

    // The file and its route; nothing when a target lies beyond route jumps. A level whose
    // layout placed no key gets one first: the golden acorn's padlock asks for one.
    Built build()
    {
        ensureKey();
        Built out;
        if (planRoute(number_, surfaces(), startSpot_, startX_, targets_, out.route)) {
            addShootingDetours(out.route, foes_, height_);
            out.xml = finish();
        }
        return out;
    }

    // Marks every spot the squirrel can reach from the ground at its start by route jumps.
    void markReachable()
    {
        const std::vector<bool> reached = routeReachable(surfaces(), 0);
        for (size_t i = 0; i < spots_.size(); ++i)
            spots_[i].reachable = reached[i];
    }

private:
    // A key a short walk ahead of the start on the surface it starts on, clear of what else
    // lies there.
    void ensureKey()
    {
        for (const RouteTarget& t : targets_)
            if (t.purpose == route::Purpose::Key)
                return;
        Spot& on = spots_[size_t(startSpot_)];
        for (double ahead : {110.0, 80.0, 140.0, 170.0, 200.0}) {
            const double cx = startX_ + ahead;
            if (cx + 20 > on.x2 || overlaps(on.used, cx - 20, cx + 20))
                continue;
            on.used.push_back({cx - 15, cx + 15});
            key(startSpot_, cx);
            return;
        }
    }

    int branch(int bx, int s, const std::string& image, bool flip, bool trunkless)
    {
        int w = pictureWidth(image);
        int by = s + 6;
        world_.push_back("<branch" + attr("x", bx) + attr("y", by) + attr("image", image) + attr("flipX", flip) + "/>");
        // Walking line from 20 to the tip; a free branch also stops spiders at its base.
        world_.push_back("<block" + attr("x", 20) + attr("y", -6) + attr("width", (w - 36) / 2) + attr("height", 4) + attr("angle", 0) + attr("tag", 2) + "/>");
        world_.push_back("<block" + attr("x", w - 16) + attr("y", -6) + attr("width", 8) + attr("height", 4) + attr("angle", 0) + attr("tag", 22) + "/>");
        if (trunkless)
            world_.push_back("<block" + attr("x", 4) + attr("y", -6) + attr("width", 8) + attr("height", 4) + attr("angle", 0) + attr("tag", 23) + "/>");
        double x1 = flip ? bx : bx + (trunkless ? 4 : 20);
        double x2 = flip ? bx + w - 20 : bx + w;
        spots_.emplace_back(x1, x2, double(s), by, false);
        return static_cast<int>(spots_.size()) - 1;
    }

    int number_;
    Prng rng_;
    int width_ = 1280, height_ = 720;
    bool night_ = false;
    int startX_ = 80;
    int startSpot_ = 0;
    std::vector<std::string> world_;
    std::vector<std::string> things_;
    std::vector<Spot> spots_;
    std::vector<RouteTarget> targets_;
    std::vector<std::pair<double, double>> foes_;
};

// Resting placements on a surface s (design rules of the level layout).
std::string keyAt(double cx, double s)
{
    return "<key" + attr("x", int(std::lround(cx)) - 15) + attr("y", int(s) + 31) + attr("image", std::string("key.png")) + attr("flipX", false) + "/>";
}

std::string goldenAt(double cx, double s)
{
    return "<super_acorn" + attr("x", int(std::lround(cx)) - 47) + attr("y", int(s) + 33) + attr("angle", 0) + attr("image", std::string("acorn_gold.png")) + "/>";
}

std::string acornAt(double cx, double s, int angle)
{
    return "<acorn" + attr("x", int(std::lround(cx)) - 7) + attr("y", int(s) + 28) + attr("angle", angle) + attr("image", std::string("acorn.png")) + "/>";
}

std::string birdAt(int x, int y, Kind k, int nestId, bool flip)
{
    return "<bird" + attr("x", x) + attr("y", y) + attr("speed", 1) + attr("flipX", flip) + attr("image", std::string(imageOf(k))) + attr("nestid", nestId) + "/>";
}

std::string nestAt(int x, double s, int id)
{
    return "<nest" + attr("x", x) + attr("y", int(s) + 28) + attr("image", std::string("Birdnest.png")) + attr("id", id) + "/>";
}

std::string spiderAt(int cx, double s, Kind k, bool flip)
{
    return "<spider" + attr("x", cx) + attr("y", int(s) + 20) + attr("speed", 1) + attr("image", std::string(imageOf(k))) + attr("flipX", flip) + "/>";
}

std::string eggAt(int x, double s, Kind k)
{
    return "<egg" + attr("x", x) + attr("y", int(s) + 26) + attr("image", std::string(imageOf(k))) + "/>";
}

std::string hiveAt(int x, int branchY, Kind k)
{
    return "<beehive" + attr("x", x) + attr("y", branchY - 35) + attr("image", std::string(imageOf(k))) + "/>";
}

void sky(Builder& b, bool night)
{
    Prng& r = b.rng();
    if (night) {
        b.effect(r.chance(0.3) ? (r.chance(0.5) ? "StormyNight" : "DimStars") : "Stars");
        if (r.chance(0.4))
            b.cloud(r.range(-100, 400), r.range(220, 300), r.range(1, 4));
        return;
    }
    if (r.chance(0.15))
        b.effect(r.chance(0.5) ? "Rain" : "WindyRain");
    else
        b.sun(r.range(300, 400), r.range(290, 315));
    int clouds = r.range(1, 3);
    for (int i = 0; i < clouds; ++i)
        b.cloud(r.range(-100, 420), r.range(200, 300), r.range(1, 4));
}

// Takes a free stretch of `need` points on a spot; returns its centre or a negative value.
double claim(Spot& s, double need, Prng& r, double minX = -1e9, double maxX = 1e9)
{
    double lo = std::max(s.x1 + need / 2 + 6, minX), hi = std::min(s.x2 - need / 2 - 6, maxX);
    if (hi < lo)
        return -1;
    for (int attempt = 0; attempt < 12; ++attempt) {
        double cx = std::floor(r.real(lo, hi));
        if (!overlaps(s.used, cx - need / 2 - 4, cx + need / 2 + 4)) {
            s.used.push_back({cx - need / 2, cx + need / 2});
            return cx;
        }
    }
    return -1;
}

// The tutorial, as its scripted demo expects: walk right along a low branch to its tip, then
// jump. The branch lifts the squirrel so that the demo hand, hanging below the finger it
// starts with, clears the lower light-box bar; it is long enough for the camera to follow the
// walk so far that the jump's finger shows.
Built tutorialWalk(uint64_t seed)
{
    Builder b(0, seed);
    b.setSize(1280, 720);
    b.sun(340, 305);
    b.cloud(40, 280, 2);
    b.cloud(260, 240, 4);
    int start = b.freeBranch(156, 141, "branch9.png");  // walking line x 160-456
    b.trunk(460);
    b.trunk(1000);
    int low = b.branchOnTrunk(460, 210, "branch9.png", false);   // walking line x 470-750
    int high = b.branchOnTrunk(1000, 350, "branch3.png", true);  // x 750-990
    b.squirrelOn(start, 168);
    b.thing(acornAt(620, b.spots()[low].y, 0));
    b.thing(acornAt(820, b.spots()[high].y, 15));
    b.key(low, 710);
    b.golden(high, 930);
    return b.build();
}

// The throwing lessons start high in a tree near the level's top, so that the camera, held by
// the top edge, shows the squirrel's centre 160 points up a 3:2 window (200 at 4:3): the demo
// hand hanging below it and the target and the aim ring's pointer above it stay clear of both
// light-box bars, with room for a larger ring.
constexpr int kLessonHeight = 720;
constexpr int kLessonBranch = kLessonHeight - 169;

// The two throwing lessons' trees: the squirrel's branch, the golden acorn's branch a jump to
// the right, and the way back up for a squirrel that fell.
struct LessonTree {
    int start, golden, low;
};

LessonTree lessonTree(Builder& b)
{
    b.setSize(1280, kLessonHeight);
    b.trunk(250);
    b.trunk(660);
    LessonTree t;
    t.start = b.branchOnTrunk(250, kLessonBranch, "branch7.png", true);        // x 20-240
    t.golden = b.branchOnTrunk(660, kLessonBranch - 20, "branch9.png", true);  // x 370-650
    t.low = b.branchOnTrunk(660, 210, "branch6.png", false);                  // x 670-870
    b.branchOnTrunk(660, kLessonBranch - 180, "branch7.png", true);            // x 430-650
    b.squirrelOn(t.start, 100);
    b.thing(acornAt(180, b.spots()[t.start].y, 0));
    b.thing(acornAt(800, b.spots()[t.low].y, 0));
    b.thing(acornAt(560, kFloor, 0));
    b.golden(t.golden, 600);
    return t;
}

// Two demo throws fly flat through the blue bird's patrol, which keeps to the first screen; a
// second bird, beyond the throws' fall, is the player's.
Built tutorialThrow(uint64_t seed)
{
    Builder b(1, seed);
    b.sun(380, 660);
    b.cloud(140, 630, 1);
    const LessonTree t = lessonTree(b);
    b.thing(birdAt(230, kLessonBranch + 57, Kind::BirdBlue, 0, false));
    b.thing(birdAt(860, kLessonBranch + 40, Kind::BirdBlue, 0, true));
    b.thing(acornAt(450, b.spots()[t.golden].y, 10));
    return b.build();
}

// Three demo throws hit a hive hanging under a branch above the throws; a second hive, under
// the far end of a branch beyond the golden acorn, is the player's: its guards reach no one
// on the way, and its swarm, once angered, takes long enough to come for three throws.
Built tutorialHive(uint64_t seed)
{
    Builder b(2, seed);
    b.sun(330, 665);
    b.cloud(190, 630, 3);
    const LessonTree t = lessonTree(b);
    // Hive body centre at the squirrel's start + (230, 13).
    const int hive = b.branchOnTrunk(250, kLessonBranch + 82, "branch2.png", false);  // x 260-390
    const int far = b.branchOnTrunk(660, kLessonBranch + 80, "branch6.png", false);   // x 670-870
    b.thing(hiveAt(310, b.spots()[hive].branchY, Kind::Hive));
    b.thing(hiveAt(820, b.spots()[far].branchY, Kind::Hive));
    b.thing(acornAt(440, b.spots()[t.golden].y, 0));
    return b.build();
}

Kind pickKind(const std::vector<Weighted>& theme, double difficulty, Prng& r)
{
    int total = 0;
    for (const Weighted& w : theme)
        if (difficulty >= w.fromDifficulty)
            total += w.weight;
    int pick = r.range(0, total - 1);
    for (const Weighted& w : theme) {
        if (difficulty < w.fromDifficulty)
            continue;
        if (pick < w.weight)
            return w.kind;
        pick -= w.weight;
    }
    return theme.front().kind;
}

// A bird's patrol box must stay inside the level and clear of every walked surface.
bool birdFits(Builder& b, int x, int y)
{
    constexpr int back = int(game_rules::kBirdHalfWidth);
    constexpr int ahead = int(levelcheck::kBirdPatrol + game_rules::kBirdHalfWidth);
    constexpr int half = int(levelcheck::kBirdPatrolHalfHeight);
    if (x - back < 0 || x + ahead > b.width() || y - half < kFloor || y + half > b.height() - 40)
        return false;
    for (const Spot& s : b.spots()) {
        if (s.x2 < x - back || s.x1 > x + ahead)
            continue;
        bool above = y - half >= s.y + 50;
        bool below = y + half <= s.y - 40;
        if (!above && !below)
            return false;
    }
    // Nothing attacks the squirrel where it starts.
    return std::hypot(std::max(0.0, double(x - back - b.startX())), double(y - kStartY)) > 150 + 40;
}

bool farFromStart(const Builder& b, double x, double y)
{
    return std::hypot(x - b.startX(), y - kStartY) > 150;
}

Built generatedLevel(int number, uint64_t seed)
{
    const int adventure = levelpaths::adventureOf(number);
    const int index = levelpaths::numberInAdventure(number);
    const double d = (index - 1) / 29.0;
    Builder b(number, seed);
    Prng& r = b.rng();

    int width = std::clamp(1280 + int(d * 1400) + (adventure - 1) * 60 + r.range(-100, 300), 1280, 3200);
    int height = std::clamp(720 + int(d * 420) + (adventure - 1) * 25 + r.range(0, 120), 720, 1400);
    b.setSize(width, height);
    bool night = r.chance(adventure == 4 || adventure == 6 ? 0.3 : 0.15) && index > 2;
    b.setNight(night);
    sky(b, night);
    b.squirrel(r.range(60, 110));

    // Early levels ask for small steps up; later ones for nearly the full jump.
    const bool early = (adventure == 1 && index <= 15) || index <= 6;
    const int maxStep = early ? 150 : 150 + int(40 * d);
    const int minStep = maxStep - 45;
    const int topSurface = height - 110;

    std::vector<int> trees;
    for (int x = r.range(300, 380); x < width - 220; x += r.range(330, 470) + int(d * 80))
        trees.push_back(x);
    for (int tx : trees)
        b.trunk(tx);

    std::vector<int> branchSpots;
    for (size_t t = 0; t < trees.size(); ++t) {
        const int tx = trees[t];
        const int leftRoom = t == 0 ? tx - 40 : int((tx - trees[t - 1]) * 0.6);
        const int rightRoom = t + 1 == trees.size() ? width - tx - 40 : int((trees[t + 1] - tx) * 0.6);
        bool flip = r.chance(0.5);
        // Trees of different heights leave open sky for the birds.
        const int treeTop = topSurface - (t % 2 == 1 ? r.range(80, 320) : r.range(0, 120));
        for (int s = kFloor + r.range(100, maxStep); s <= treeTop; s += r.range(minStep, maxStep)) {
            int room = std::min(300, flip ? leftRoom : rightRoom);
            std::vector<const char*> fit;
            for (const char* name : kBranches)
                if (pictureWidth(name) <= room)
                    fit.push_back(name);
            if (fit.empty()) {
                flip = !flip;
                continue;
            }
            branchSpots.push_back(b.branchOnTrunk(tx, s, fit[r.range(0, int(fit.size()) - 1)], flip));
            flip = !flip;
        }
    }
    // Free-floating branches between trees on harder levels.
    if (d > 0.3) {
        for (size_t t = 0; t + 1 < trees.size(); ++t) {
            if (!r.chance(0.25 + 0.4 * d))
                continue;
            const char* name = r.chance(0.5) ? "branch1.png" : "branch10.png";
            int w = pictureWidth(name);
            int mid = (trees[t] + trees[t + 1]) / 2;
            int s = r.range(200, std::max(200, topSurface - 60));
            int bx = std::clamp(mid - w / 2, 20, width - w - 20);
            bool crowded = false;
            for (const Spot& o : b.spots())
                crowded = crowded || (!o.ground && o.x1 < bx + w + 10 && o.x2 > bx - 10 && std::abs(o.y - s) < 70);
            if (!crowded)
                branchSpots.push_back(b.freeBranch(bx, s, name));
        }
    }
    b.markReachable();

    std::vector<int> reachable;
    for (int i : branchSpots)
        if (b.spots()[i].reachable && b.spots()[i].length() >= 80)
            reachable.push_back(i);
    // Higher and farther from the start is harder to get to.
    std::sort(reachable.begin(), reachable.end(), [&](int a, int c) {
        const Spot& sa = b.spots()[a];
        const Spot& sc = b.spots()[c];
        double ka = sa.y + 0.25 * std::fabs((sa.x1 + sa.x2) / 2 - b.startX());
        double kc = sc.y + 0.25 * std::fabs((sc.x1 + sc.x2) / 2 - b.startX());
        return ka != kc ? ka < kc : a < c;
    });
    if (reachable.empty())
        return {};
    auto pickByDifficulty = [&](double bias) {
        double t = std::clamp(bias + r.real(-0.15, 0.15), 0.0, 1.0);
        return reachable[std::min(reachable.size() - 1, size_t(t * double(reachable.size() - 1) + 0.5))];
    };

    // The golden acorn, then the keys on other branches.
    {
        int si = pickByDifficulty(0.35 + 0.65 * d);
        Spot& s = b.spots()[si];
        double cx = claim(s, 50, r);
        if (cx < 0)
            return {};
        b.golden(si, cx);
    }
    // Every level has a key: its padlock says so.
    int keys = d < 0.3 ? 1 : d < 0.65 ? 2 : 3;
    if (keys > 1 && r.chance(0.2))
        --keys;
    for (int k = 0; k < keys; ++k) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const int si = pickByDifficulty(0.2 + 0.7 * d);
            // Clear of the branch's ends, where the squirrel hops off.
            Spot& s = b.spots()[si];
            double cx = claim(s, 30, r, s.x1 + 45, s.x2 - 45);
            if (cx >= 0) {
                b.key(si, cx);
                break;
            }
        }
    }

    // The way the route goes: spiders and eggs stay off its branches (on the ground only what
    // neither throws nor leaps), hives away from under them.
    std::vector<bool> onRoute(b.spots().size(), false);
    {
        Built planned = b.build();
        if (planned.xml.empty())
            return {};
        onRoute[0] = true;
        for (const route::Stop& stop : planned.route.stops)
            onRoute[size_t(stop.surface)] = true;
    }

    // Enemies: the adventure's creatures, more of them towards its end. Its first two levels
    // teach its new creature alone, the next two add its second one.
    const std::vector<Weighted> fullTheme = themeOf(adventure);
    std::vector<Weighted> theme = fullTheme;
    if (index <= 2)
        theme.resize(1);
    else if (index <= 4)
        theme.resize(2);
    int wanted = index == 1 ? 1 : index == 2 ? 2 : 2 + int(std::lround(d * (3.0 + adventure / 2.0))) + r.range(0, 1);
    int enemies = 0, nests = 0, throwsNeeded = 0;
    std::vector<int> allSpots;
    for (size_t i = 0; i < b.spots().size(); ++i)
        if (b.spots()[i].reachable)
            allSpots.push_back(int(i));
    // The first enemy shows on the screen the level starts with.
    auto onFirstScreen = [&](double x, double y) { return x <= kFirstScreenW - 20 && y <= kFirstScreenH - 20; };
    // Every enemy can be hit for sure from the route's own surfaces: a detour up another tree
    // past more creatures is where a player (and the bot) goes wrong.
    auto fromRoute = [&](double x, double y) {
        for (size_t i = 0; i < b.spots().size(); ++i) {
            if (!onRoute[i])
                continue;
            const Spot& s = b.spots()[i];
            const double from = s.y + levelcheck::kStandHeight;
            for (double at = s.x1 + 24; at <= s.x2 - 24; at += 16)
                if (levelcheck::throwMeets(at, from, x, y, height))
                    return true;
        }
        return false;
    };
    bool widen = false;  // the first-screen enemy may be another of the adventure's creatures
    for (int e = 0; e < wanted; ++e) {
        const bool first = e == 0;
        const std::vector<Weighted>& kinds = first && widen ? fullTheme : theme;
        Kind kind = pickKind(kinds, d, r);
        bool placed = false;
        for (int attempt = 0; attempt < 80 && !placed; ++attempt) {
            // A creature that finds no room gives way to another of the theme.
            if (attempt % 20 == 19)
                kind = pickKind(kinds, d, r);
            if (isBird(kind)) {
                int nestId = 0;
                int x = first ? r.range(b.startX() + 130, int(kFirstScreenW) - 60) : r.range(30, width - 230);
                int y = first ? r.range(130, int(kFirstScreenH) - 40) : r.range(130, height - 72);
                // Some birds guard a nest on a branch under their patrol.
                int nestSpot = -1, nestX = 0;
                if (!first && nests < 4 && !reachable.empty() && r.chance(0.4)) {
                    nestSpot = reachable[r.range(0, int(reachable.size()) - 1)];
                    Spot& s = b.spots()[size_t(nestSpot)];
                    double cx = claim(s, 56, r);
                    if (cx < 0)
                        continue;
                    x = int(cx) - r.range(20, 160);
                    y = int(s.y) + r.range(110, 170);
                    if (!birdFits(b, x, y)) {
                        s.used.pop_back();
                        continue;
                    }
                    nestId = ++nests;
                    nestX = int(cx) - 28;
                } else if (!birdFits(b, x, y)) {
                    continue;
                }
                if (!fromRoute(x, y) && !fromRoute(x + levelcheck::kBirdPatrol / 2, y)) {
                    if (nestId > 0) {
                        b.spots()[size_t(nestSpot)].used.pop_back();
                        --nests;
                    }
                    continue;
                }
                if (nestId > 0)
                    b.thing(nestAt(nestX, b.spots()[size_t(nestSpot)].y, nestId));
                b.thing(birdAt(x, y, kind, nestId, r.chance(0.5)));
                b.foe(x, y);
                placed = true;
            } else if (kind == Kind::Hive || kind == Kind::BumbleHive) {
                if (reachable.empty())
                    break;
                const int si = reachable[r.range(0, int(reachable.size()) - 1)];
                Spot& s = b.spots()[si];
                // A hive's bees and body stay out of the route's jumps.
                if (s.branchY < 176 || onRoute[size_t(si)])
                    continue;
                double lo = s.x1 + 6, hi = s.x2 - 46;
                if (hi < lo)
                    continue;
                int x = int(r.real(lo, hi));
                if (overlaps(s.usedBelow, x - 6, x + 46) || !farFromStart(b, x + 20, s.branchY - 60)
                    || (first && !onFirstScreen(x + 20, s.branchY - 60)) || !fromRoute(x + 20, s.branchY - 60))
                    continue;
                s.usedBelow.push_back({double(x), double(x + 40)});
                b.thing(hiveAt(x, s.branchY, kind));
                b.foe(x + 20, s.branchY - 60);
                placed = true;
            } else {
                const int si = allSpots[r.range(0, int(allSpots.size()) - 1)];
                Spot& s = b.spots()[si];
                // The first screen's egg may lie on the ground ahead: the lesson is to open it
                // from afar.
                if (onRoute[size_t(si)] && (isSpider(kind) || (isEgg(kind) && !(first && s.ground))) && !(s.ground && !isHazard(kind)))
                    continue;
                // Spiders and eggs on the ground stay well away from the start.
                double minX = s.ground ? b.startX() + 260 : -1e9;
                double maxX = first ? kFirstScreenW - 30 : 1e9;
                double cx = claim(s, isEgg(kind) ? 26 : 40, r, minX, maxX);
                if (cx < 0 || !farFromStart(b, cx, s.y) || (first && !onFirstScreen(cx, s.y + 20)) || !fromRoute(cx, s.y + 14)) {
                    if (cx >= 0)
                        s.used.pop_back();
                    continue;
                }
                if (isSpider(kind))
                    b.thing(spiderAt(int(cx), s.y, kind, r.chance(0.5)));
                else
                    b.thing(eggAt(int(cx) - 11, s.y, kind));
                b.foe(cx, s.y + 14);
                placed = true;
            }
        }
        // When its own creature finds no room there, the first-screen enemy may be another of
        // the adventure's; none at all means another layout.
        if (!placed && first) {
            if (widen)
                return {};
            widen = true;
            --e;
            continue;
        }
        if (placed) {
            ++enemies;
            throwsNeeded += throwsFor(kind);
        }
    }
    if (enemies == 0)
        return {};

    // An acorn for every throw the enemies take and as many again for misses, plus a few; the
    // first ones on the ground near the start, most of the others where the route goes, so
    // that a missed throw can be made good.
    std::vector<int> routeSpots;
    for (int i : allSpots)
        if (onRoute[size_t(i)])
            routeSpots.push_back(i);
    const int acorns = 2 * throwsNeeded + r.range(2, 4);
    int made = 0;
    for (int attempt = 0; attempt < acorns * 10 && made < acorns; ++attempt) {
        const std::vector<int>& where = !routeSpots.empty() && r.chance(0.7) ? routeSpots : allSpots;
        Spot& s = b.spots()[made < 2 ? 0 : where[r.range(0, int(where.size()) - 1)]];
        double cx = made < 2 ? claim(s, 20, r, b.startX() + 60, b.startX() + 600) : claim(s, 20, r);
        if (cx < 0)
            continue;
        b.thing(acornAt(cx, s.y, r.chance(0.5) ? 0 : r.range(-30, 30)));
        ++made;
    }
    if (made < throwsNeeded)
        return {};
    return b.build();
}

} // namespace

std::string levelPath(int number)
{
    return levelpaths::fileName(levelpaths::adventureOf(number), number);
}

LevelFile levelFile(int number, uint64_t seed)
{
    levelcheck::Options options;
    options.expectedNumber = number;
    options.pictureSize = [](const std::string& name, double& w, double& h) {
        pictureSize(name, w, h);
        return w > 0;
    };
    double w = 0, h = 0;
    // Once the art generator knows its pictures, every name a level uses must be one of them.
    if (artPictureSize("branch3.png", w, h))
        options.missingBand = [](const std::string& name) -> std::string {
            double pw = 0, ph = 0;
            return artPictureSize(name, pw, ph) ? "" : "the art generator's pictures";
        };
    // A level that fails its own check is drawn again from the next seed.
    for (int attempt = 0; attempt < 60; ++attempt) {
        uint64_t s = mixSeed(seed, uint64_t(number), uint64_t(attempt));
        Built built = number == 0 ? tutorialWalk(s) : number == 1 ? tutorialThrow(s) : number == 2 ? tutorialHive(s) : generatedLevel(number, s);
        if (built.xml.empty()) {
            if (number <= 2) {
                logLine(levelPath(number) + ": no route to every key and the golden acorn");
                return {};
            }
            continue;
        }
        auto faults = levelcheck::checkLevel(built.xml, levelPath(number), options);
        if (faults.empty())
            return {built.xml, route::formatRoute(built.route)};
        if (number <= 2 || attempt == 59)
            for (const auto& f : faults)
                logLine(levelPath(number) + ":" + std::to_string(f.line) + ": " + f.message);
        if (number <= 2)
            return {};
    }
    return {};
}

std::string levelXml(int number, uint64_t seed) { return levelFile(number, seed).xml; }

int writeLevels(const OutputFolder& out, uint64_t seed, const OutputFolder* routes)
{
    int errors = 0;
    for (int n = 0; n <= levelpaths::kLastLevel; ++n) {
        LevelFile file = levelFile(n, seed);
        if (file.xml.empty()) {
            logLine("no valid layout for level " + std::to_string(n));
            ++errors;
            continue;
        }
        errors += out.write(levelPath(n), file.xml) ? 0 : 1;
        if (routes)
            errors += routes->write(route::routeFileName(n), file.route) ? 0 : 1;
    }
    return errors;
}

} // namespace content
