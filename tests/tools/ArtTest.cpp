// The generated pictures and sprite sheets: names, band sizes, the shapes the game's
// numbers depend on, sheet property lists as the engine reads them, and determinism.
#include "tools/gen/Art.h"
#include "tools/gen/ArtDraw.h"

#include "engine/Dictionary.h"
#include "engine/Image.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "engine/String.h"
#include "entities/GameRules.h"
#include "tests/support/TempDir.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Cairo's toy text keeps fontconfig caches for the process; drop them so the leak
// checker sees only our own allocations.
class ReleaseFontCaches : public ::testing::Environment {
public:
    // Cairo is reset first because its font caches hold fontconfig objects, which must be let go
    // before FcFini tears the library down.
    void TearDown() override
    {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
// The variable exists for its initializer, which registers the environment before main runs the
// tests. googletest owns the object from then on and deletes it.
[[maybe_unused]] ::testing::Environment* const kFontCaches = ::testing::AddGlobalTestEnvironment(new ReleaseFontCaches);

struct Band {
    const char* folder;
    // File pixels per design point (pt) in this band.
    double f;
};
const Band kBands[3] = {{"IPhone", 1.0}, {"IPad", 2.133333}, {"IPadHD", 4.266667}};

int px(double pts, double f)
{
    // Rounds to the nearest pixel, so a 44 pt width in the IPad band is 93.87 and becomes 94,
    // while 40 pts is 85.33 and becomes 85. Expected sizes must go through here, since truncating
    // would be one off.
    return static_cast<int>(std::lround(pts * f));
}

std::vector<uint8_t> readBytes(const fs::path& p)
{
    // A file that can't be opened gives an empty vector, so callers have to check for that before
    // comparing contents.
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Width and height from the PNG header, or (0, 0).
std::pair<int, int> pngSize(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the length and type of the IHDR chunk, 4 bytes
    // each, so width and height lie at offsets 16 and 20. A file shorter than 24 bytes fails the
    // read and gives (0, 0).
    uint8_t h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (!in || !engine::looksLikePng(h, sizeof h))
        return {0, 0};
    // PNG integers are big-endian: the bytes 0, 0, 1, 224 make 256 + 224 = 480.
    auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
    return {be(16), be(20)};
}

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // Rows run top to bottom with 4 bytes per pixel: in a picture 64 wide, (2, 1) starts at byte
    // (64 + 2) * 4 = 264. Nothing checks the range, so x and y must lie inside the picture.
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};

Pixels decode(const fs::path& p)
{
    const std::vector<uint8_t> bytes = readBytes(p);
    engine::Image img;
    Pixels out;
    // On failure the result stays 0 × 0 without pixels. Loops over such a picture do nothing and
    // so pass silently, which is why tests need a size check or a count beside them.
    if (!img.decodePng(bytes.data(), bytes.size()))
        return out;
    out.w = static_cast<int>(img.width());
    out.h = static_cast<int>(img.height());
    out.rgba = img.pixels();
    return out;
}

// Tiling: across the seam (last column to first, or last row to first) the pixels change
// about as much as between typical neighbouring columns (rows) inside; a shape cut by the
// edge makes the seam jump far above that.
bool wrapsSeamlessly(const Pixels& p, bool sideways)
{
    // n is the number of lines compared and len the pixels in one line: columns when tiling
    // sideways, rows when stacking. There must be at least two lines, or there is no inner pair to
    // take a median from.
    const int n = sideways ? p.w : p.h, len = sideways ? p.h : p.w;
    // Sums the absolute differences of all four channels along lines a and c, so a jump in alpha
    // counts like a jump in colour.
    auto diff = [&](int a, int c) {
        long sum = 0;
        for (int i = 0; i < len; ++i)
            for (int k = 0; k < 4; ++k)
                sum += sideways ? std::abs(p.at(a, i)[k] - p.at(c, i)[k]) : std::abs(p.at(i, a)[k] - p.at(i, c)[k]);
        return sum;
    };
    std::vector<long> inside;
    for (int i = 1; i < n; ++i)
        inside.push_back(diff(i - 1, i));
    // Puts the median in the middle place without a full sort. A median is barely moved by a few
    // hard edges inside the picture, where a mean would rise and let a worse seam through.
    std::nth_element(inside.begin(), inside.begin() + inside.size() / 2, inside.end());
    // The seam may differ up to twice as much as the median pair: with a median of 300, a seam of
    // 600 passes and 601 fails.
    return diff(n - 1, 0) <= 2 * inside[inside.size() / 2];
}

// One full generation shared by every test process of this build: ctest runs each test
// in its own process, so the output is cached per test executable under the build folder.
struct Generated {
    fs::path root;
    // The generator's error count, or -1 until it is known.
    int errors = -1;
};

const Generated& generated()
{
    // The static runs this once per process; later calls return the same result without touching
    // the lock or the disk.
    static const Generated g = [] {
        Generated r;
        struct stat self {};
        // The modification time and size of the running executable form the folder name, so a
        // rebuilt test binary makes new pictures instead of reading those of the previous build.
        stat("/proc/self/exe", &self);
        const fs::path base = fs::path(BRAMBLESHOT_BUILD_DIR) / "test-art";
        fs::create_directories(base);
        const std::string key = std::to_string(self.st_mtime) + "-" + std::to_string(self.st_size);
        // Test processes may start together. The first to get the lock generates while the others
        // wait in flock, and then they find its finished output.
        const int lock = open((base / "lock").c_str(), O_CREAT | O_RDWR, 0644);
        if (lock >= 0)
            flock(lock, LOCK_EX);
        r.root = base / key;
        std::ifstream done(r.root / "done");
        // The marker is written after generation, so a run that was cut short leaves none, the
        // read fails and the pictures are made again.
        if (!(done >> r.errors)) {
            // Clears folders of earlier builds and half-written output. The lock file has to stay:
            // if it were deleted, a newcomer would create and lock a new one while this process
            // still holds the old.
            for (const auto& e : fs::directory_iterator(base))
                if (e.path().filename() != "lock")
                    fs::remove_all(e.path());
            r.errors = generateArt(r.root.string());
            // Stores the error count and not just a flag, so later processes report the same
            // failure without generating again. The temporary stream is closed at the end of the
            // statement, before the lock is given up.
            std::ofstream(r.root / "done") << r.errors;
        }
        if (lock >= 0) {
            flock(lock, LOCK_UN);
            close(lock);
        }
        return r;
    }();
    return g;
}

fs::path bandFile(int band, const std::string& name)
{
    // The first use generates the pictures if needed. band must be 0 to 2, an index into kBands.
    return generated().root / kBands[band].folder / name;
}

using engine::test::TempDir;

struct Size {
    // Path below the band folder, with its subfolder where there is one, as in Awards/Gold.png.
    const char* name;
    double w, h;
};

// Every band picture with its design size in pts.
const Size kPictures[] = {
    {"trunk.png", 64, 400}, {"sun.png", 72, 72}, {"Cloud1.png", 120, 60}, {"Cloud2.png", 120, 60},
    {"Cloud3.png", 120, 60}, {"Cloud4.png", 120, 60}, {"star.png", 16, 16}, {"moon.png", 44, 44},
    {"eyes_half_blink.png", 17, 10}, {"eyes_full_blink.png", 17, 10}, {"eyes_dead.png", 17, 10},
    {"splat.png", 64, 32}, {"shield_ring.png", 96, 96}, {"acorn_shield_ring.png", 96, 96},
    {"purple_shield_ring.png", 96, 96}, {"target_ring.png", 124, 154}, {"target_ring_red.png", 124, 154},
    {"target_arrow.png", 12, 12}, {"acorn.png", 14, 17}, {"key.png", 24, 14}, {"gold glow.png", 64, 64},
    {"lock.png", 20, 24}, {"zap.png", 40, 40}, {"pop.png", 48, 48}, {"bam.png", 44, 34}, {"pow.png", 44, 40},
    {"sparkle.png", 24, 24}, {"hand.png", 40, 48},
    {"mad_eyes.png", 22, 12}, {"bird_half_blink.png", 22, 12}, {"bird_full_blink.png", 22, 12},
    {"bird_dead_eyes.png", 22, 12}, {"enemy_meter.png", 40, 4}, {"bird_egg.png", 10, 12},
    {"small_spider_egg.png", 8, 9}, {"spider_egg.png", 22, 26}, {"red_spider_egg.png", 22, 26},
    {"green_spider_egg.png", 22, 26}, {"tan_spider_egg.png", 22, 26}, {"spider_egg_hatched.png", 22, 26},
    {"red_spider_egg_hatched.png", 22, 26}, {"green_spider_egg_hatched.png", 22, 26},
    {"tan_spider_egg_hatched.png", 22, 26}, {"Birdnest.png", 56, 28}, {"Birdnest2.png", 56, 28},
    {"beehive.png", 40, 50}, {"bumble_beehive.png", 40, 50}, {"beehive_glow.png", 56, 68},
    {"bumble_beehive_glow.png", 56, 68}, {"bee.png", 12, 10}, {"bumble_bee.png", 16, 13},
    {"pausebutton.png", 32, 32}, {"map.png", 32, 32}, {"resume.png", 32, 32}, {"weapon_button1.png", 36, 36},
    {"weapon_button2.png", 36, 36}, {"weapon_button3.png", 36, 36}, {"shield_count.png", 20, 20},
    {"acorn_shield_powerup.png", 40, 40}, {"electric_powerup.png", 40, 40}, {"super_electric_powerup.png", 40, 40},
    {"acorn_shield_powerup_glow.png", 50, 50}, {"electric_powerup_glow.png", 50, 50},
    {"super_electric_powerup_glow.png", 50, 50}, {"heart.png", 20, 18}, {"enemyCnt.png", 20, 20},
    {"menu.png", 36, 36}, {"reload.png", 36, 36}, {"slider.png", 160, 10}, {"eOrbCenter.png", 18, 18},
    {"Default.png", 480, 360}, {"world_bg.png", 250, 165}, {"rewardSign.png", 400, 220}, {"wood plank.png", 220, 20},
    {"acorn_icon.png", 50, 50}, {"acorn_gold.png", 50, 50}, {"acorn_silver.png", 50, 50}, {"acorn_bronze.png", 50, 50},
    {"acorn_selected_icon.png", 50, 50}, {"acorn_icon_grey.png", 50, 50}, {"backArrow.png", 36, 36},
    {"backArrowDisabled.png", 36, 36}, {"nextArrow.png", 36, 36}, {"nextArrowDisabled.png", 36, 36},
    {"info.png", 36, 36}, {"mail.png", 36, 36}, {"facebook.png", 36, 36}, {"settings.png", 36, 36},
    {"achievements.png", 36, 36}, {"unlock.png", 36, 36}, {"unselected_page.png", 10, 10},
    {"selected_page.png", 10, 10}, {"music_on.png", 32, 32}, {"music_off.png", 32, 32}, {"sound_on.png", 32, 32},
    {"sound_off.png", 32, 32}, {"Awards/Bronze.png", 94, 94}, {"Awards/Silver.png", 94, 94},
    {"Awards/Gold.png", 94, 94}, {"Awards/WinterPlanner.png", 64, 64}, {"Awards/LockPicker.png", 64, 64},
    {"Awards/NestNabber.png", 64, 64}, {"Awards/BirdBasher.png", 64, 64}, {"Awards/SpiderSmasher.png", 64, 64},
    {"Awards/BeeBuster.png", 64, 64}, {"Awards/EnemyEliminator.png", 64, 64},
    {"Awards/DamagingDefenseBronze.png", 64, 64}, {"Awards/DamagingDefenseSilver.png", 64, 64},
    {"Awards/DamagingDefenseGold.png", 64, 64},
};

struct SheetSpec {
    // File name without extension, shared by the sheet's .plist and its .png texture.
    const char* base;
    std::vector<std::string> frames;
    double w, h;
};

std::vector<SheetSpec> sheetSpecs()
{
    std::vector<SheetSpec> v;
    for (int k = 1; k <= 4; ++k) {
        // The base is filled in after the loop. It is a bare pointer, so a name composed here
        // would dangle once its string was gone; the literals assigned below live as long as the
        // program.
        SheetSpec s{nullptr, {}, 44, 40};
        for (int i = 1; i <= 5; ++i)
            s.frames.push_back("sqrl" + std::to_string(k) + "_" + std::to_string(i) + ".png");
        v.push_back(s);
    }
    // Indexes 0 to 3 are the squirrels because they are pushed before the birds and spiders.
    v[0].base = "squirrel1", v[1].base = "squirrel2", v[2].base = "squirrel3", v[3].base = "squirrel4";
    const std::pair<const char*, char> birds[4] = {{"bird_blue", 'B'}, {"bird_red", 'R'}, {"bird_yellow", 'Y'},
                                                   {"bird_purple", 'P'}};
    for (const auto& [base, c] : birds) {
        // The letter tells the colours apart in the frame names: bird_blue has flyB1.png to
        // flyB5.png.
        SheetSpec s{base, {}, 59, 44};
        for (int i = 1; i <= 5; ++i)
            s.frames.push_back(std::string("fly") + c + std::to_string(i) + ".png");
        v.push_back(s);
    }
    const std::pair<const char*, const char*> spiders[6] = {{"spider_black", "B"}, {"spider_tan", "T"},
                                                            {"spider_red", "R"},   {"spider_green", "G"},
                                                            {"spider_yellow", "Y"}, {"spider_yellow_big", "YB"}};
    for (const auto& [base, c] : spiders) {
        // The big yellow spider has its own letters, so its frames spiderYB1.png and spiderYB2.png
        // don't clash with the small one's spiderY1.png and spiderY2.png, and its frames are 40 ×
        // 26 pts instead of 30 × 20.
        const bool big = std::string(c) == "YB";
        v.push_back({base, {std::string("spider") + c + "1.png", std::string("spider") + c + "2.png"}, big ? 40.0 : 30.0,
                     big ? 26.0 : 20.0});
    }
    return v;
}

class ArtTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so failed generation is
    // reported as such and not as a string of wrong sizes.
    void SetUp() override { ASSERT_EQ(generated().errors, 0) << "generation into " << generated().root; }
};

TEST_F(ArtTest, EveryBandPictureHasItsDesignSizeInEveryBand)
{
    for (int b = 0; b < 3; ++b)
        for (const Size& s : kPictures) {
            // The acorn of 14 × 17 pts, for example, must be 30 × 36 px in the IPad band (29.87
            // and 36.27 rounded). A missing file reads as 0 × 0 and fails here too.
            const auto [w, h] = pngSize(bandFile(b, s.name));
            EXPECT_EQ(w, px(s.w, kBands[b].f)) << kBands[b].folder << "/" << s.name;
            EXPECT_EQ(h, px(s.h, kBands[b].f)) << kBands[b].folder << "/" << s.name;
            double lw = 0, lh = 0;
            // The lookup takes no band and must give back exactly the pts of the table; a picture
            // resized in just one of the two places is caught here.
            EXPECT_TRUE(artPictureSize(s.name, lw, lh) && lw == s.w && lh == s.h) << s.name;
        }
}

// Height of the ridge above the picture's bottom in each column, in px (alpha over half).
std::vector<int> ridgeHeights(const Pixels& p)
{
    // A column without any pixel over half alpha keeps height 0, which the callers see as a gap in
    // the ridge.
    std::vector<int> out(static_cast<size_t>(p.w), 0);
    for (int x = 0; x < p.w; ++x)
        for (int y = 0; y < p.h; ++y)
            if (p.alpha(x, y) > 128) {
                // Rows count from the top, so in a picture 150 px high a first hit at row 50 means
                // a ridge of 100 px. Stopping at the first hit makes it the top edge, whatever
                // lies below it.
                out[static_cast<size_t>(x)] = p.h - y;
                break;
            }
    return out;
}

// Hills are laid side by side overlapping by up to 35 pts in any order: both ends must stand
// at one height for longer than that (else a step shows), and no valley may dip below it.
TEST_F(ArtTest, HillsJoinAtOneHeightWithoutValleys)
{
    for (int b = 0; b < 3; ++b) {
        const double f = kBands[b].f;
        for (int k = 1; k <= 54; ++k) {
            const std::string name = "hill" + std::to_string(k) + ".png";
            const std::vector<int> ridge = ridgeHeights(decode(bandFile(b, name)));
            ASSERT_FALSE(ridge.empty()) << name;
            // 36 pts is one more than the largest overlap of 35. Truncated to whole columns, it is
            // 36, 76 and 153 px in the three bands.
            const int end = ridge.front(), flat = static_cast<int>(36 * f);
            // The ends must stand at least as high as the plinth given for this hill, less one
            // pixel for rounding.
            EXPECT_GE(end, art::hillPlinth(k) * f - 1) << kBands[b].folder << "/" << name;
            // Both ends are compared with the leftmost column, not each with its own edge, so a
            // hill with two level ends of different heights fails.
            for (int i = 0; i < flat; ++i) {
                EXPECT_NEAR(ridge[static_cast<size_t>(i)], end, 1) << name << " left end, column " << i;
                EXPECT_NEAR(ridge[ridge.size() - 1 - static_cast<size_t>(i)], end, 1) << name << " right end";
            }
            // Checks the columns between the two ends as well, where a valley could still fall
            // below the joining height.
            EXPECT_GE(*std::min_element(ridge.begin(), ridge.end()), end - 1) << name << " dips below its ends";
        }
    }
}

// The far hill row of each world stands on the layout's height (20 window px, plus its
// world's offset in pts, then 10 pts lower while the squirrel is near the ground) and is
// scaled with the zoom; its lowest ridge must stay at or above the grass top (44 pts up,
// also zoomed), or sky shows between them.
TEST_F(ArtTest, FarHillsReachTheGrassAtEveryZoomAndScale)
{
    struct World {
        int first;     // first of its six far hills
        double lift;   // pts above the 20 px base
    };
    // Each entry covers six hills in a row, so {43, 32} stands for hill43 to hill48 raised by 32
    // pts.
    const World worlds[] = {{43, 32}, {37, 30}, {7, 0}, {13, 30}, {25, 30}, {49, 32}};
    const double scales[] = {1.0, 1.333333, 1.5, 2.0, 2.133333, 2.5, 2.8125, 3.375, 4.266667};
    for (const double s : scales) {
        const int b = s > 3.2 ? 2 : s >= 1.5 ? 1 : 0;  // the band of a window with this scale
        // Turns file pixels into window pixels. At scale 1.333333 the IPhone band is used and this
        // is 0.75, so 75 file px cover 100 window px; at 4.266667 the IPadHD files map one to one.
        const double csf = kBands[b].f / s;              // file px per window px
        for (const World& w : worlds)
            for (int k = w.first; k < w.first + 6; ++k) {
                const std::vector<int> ridge = ridgeHeights(decode(bandFile(b, "hill" + std::to_string(k) + ".png")));
                // The lowest column decides, because a single low spot is enough to let the sky
                // through.
                const double lowest = *std::min_element(ridge.begin(), ridge.end()) / csf;
                for (const double zoom : {0.5, 0.7, 1.0}) {
                    // The picture's bottom edge in window px. The 10 pt drop isn't zoomed but the
                    // rest is, which makes the smallest zoom the hardest case. For hill7 at scale
                    // 1 and zoom 0.5 it is -10 + 0.5 * 20 = 0, and the grass top is at 22, so the
                    // ridge must be at least 44 px high.
                    const double bottom = -10 * s + zoom * (20 + w.lift * s);
                    EXPECT_GE(bottom + zoom * lowest, zoom * 44 * s)
                        << "hill" << k << " at scale " << s << ", zoom " << zoom;
                }
            }
    }
}

TEST_F(ArtTest, HillsAndBranchesStayInTheirSizeRanges)
{
    for (int b = 0; b < 3; ++b) {
        const double f = kBands[b].f;
        for (int k = 1; k <= 54; ++k) {
            const std::string name = "hill" + std::to_string(k) + ".png";
            const auto [w, h] = pngSize(bandFile(b, name));
            EXPECT_GT(w / f, 42.0) << name;
            // The design range is 240 to 320 pts wide and 90 to 160 pts high; the half point on
            // either side absorbs the rounding to whole pixels.
            EXPECT_GE(w / f, 239.5) << name;
            EXPECT_LE(w / f, 320.5) << name;
            EXPECT_GE(h / f, 89.5) << name;
            EXPECT_LE(h / f, 160.5) << name;
        }
        for (int k = 1; k <= 10; ++k) {
            const std::string name = "branch" + std::to_string(k) + ".png";
            const auto [w, h] = pngSize(bandFile(b, name));
            double lw = 0, lh = 0;
            // A branch's width varies from one to the next and comes from the lookup, so the files
            // are held to that value. The height is the same 36 pts for each of them.
            ASSERT_TRUE(artPictureSize(name, lw, lh)) << name;
            EXPECT_EQ(w, px(lw, f)) << name; // levels place blocks by the looked-up width
            EXPECT_EQ(h, px(36, f)) << name;
            EXPECT_GE(lw, 120);
            EXPECT_LE(lw, 300);
        }
    }
}

TEST_F(ArtTest, RootPicturesAndSizeLimits)
{
    // These pictures lie beside the band folders and exist in one size, so their pixel sizes are
    // fixed and no band factor applies.
    EXPECT_EQ(pngSize(generated().root / "rotateBK.png"), std::make_pair(700, 700));
    EXPECT_EQ(pngSize(generated().root / "Raindrop.png"), std::make_pair(32, 32));
    EXPECT_EQ(pngSize(generated().root / "smoke.png"), std::make_pair(64, 64));
    const auto [pw, ph] = pngSize(generated().root / "8x42-pipe.png");
    // The pipe has lower bounds only; it may grow without breaking this test, up to the general
    // limit below.
    EXPECT_GE(pw, 32);
    EXPECT_GE(ph, 168);
    int count = 0;
    // Walks everything that was generated, so sheet textures and pictures missing from the tables
    // above are held to the limits as well.
    for (const auto& e : fs::recursive_directory_iterator(generated().root)) {
        if (e.path().extension() != ".png")
            continue;
        ++count;
        const auto [w, h] = pngSize(e.path());
        EXPECT_GT(w, 0) << e.path();
        EXPECT_LE(w, 2048) << e.path();
        EXPECT_LE(h, 2048) << e.path();
    }
    // Guards against the loop passing on a nearly empty folder: more than 540 pictures must have
    // been seen.
    EXPECT_GT(count, 3 * 180);
}

TEST_F(ArtTest, SheetsParseAndTheirFramesLieInsideTheirTextures)
{
    std::set<std::string> allFrames;
    for (int b = 0; b < 3; ++b)
        for (const SheetSpec& s : sheetSpecs()) {
            const std::string where = std::string(kBands[b].folder) + "/" + s.base;
            // The test owns this dictionary and releases it at the end of the pass. frames and
            // meta belong to it and must not be used after that.
            engine::Dictionary* d = engine::dictionaryFromPlistOwned(bandFile(b, std::string(s.base) + ".plist").string());
            auto* frames = d->objectForKeyAs<engine::Dictionary>("frames");
            auto* meta = d->objectForKeyAs<engine::Dictionary>("metadata");
            ASSERT_TRUE(frames && meta) << where;
            EXPECT_EQ(meta->valueForKey("textureFileName")->str(), std::string(s.base) + ".png");
            const auto [tw, th] = pngSize(bandFile(b, std::string(s.base) + ".png"));
            // The text must give the texture's real pixel size, written without a space after the
            // comma, as in {232,44}.
            EXPECT_EQ(meta->valueForKey("size")->str(), "{" + std::to_string(tw) + "," + std::to_string(th) + "}");
            // Together with the lookups by name below, an equal count means that the list holds
            // exactly the expected frames and no stray ones.
            EXPECT_EQ(frames->count(), s.frames.size()) << where;
            // Expected frame size in px: a squirrel of 44 × 40 pts is 94 × 85 in the IPad band.
            const int fw = px(s.w, kBands[b].f), fh = px(s.h, kBands[b].f);
            for (const std::string& name : s.frames) {
                auto* fr = frames->objectForKeyAs<engine::Dictionary>(name);
                ASSERT_TRUE(fr) << where << " " << name;
                // A frame name may occur in one sheet only. The other bands repeat the same names
                // on purpose, so the set is filled from the first band alone.
                if (b == 0) {
                    EXPECT_TRUE(allFrames.insert(name).second) << "frame name used twice: " << name;
                }
                // The rectangle is stored as text and parsed with the engine's own reader; text it
                // can't read fails here before the value is used.
                const auto rect = engine::parseRectText(fr->valueForKey("frame")->str());
                ASSERT_TRUE(rect.has_value()) << name;
                EXPECT_EQ(rect->size.width, fw) << where << " " << name;
                EXPECT_EQ(rect->size.height, fh) << where << " " << name;
                EXPECT_GE(rect->minX(), 0);
                EXPECT_GE(rect->minY(), 0);
                EXPECT_LE(rect->maxX(), tw) << where << " " << name;
                EXPECT_LE(rect->maxY(), th) << where << " " << name;
                // Frames are stored upright and untrimmed: the offset is zero, and the source size
                // and colour rectangle both equal the frame's size.
                EXPECT_EQ(fr->valueForKey("rotated")->str(), "false") << name;
                EXPECT_EQ(fr->valueForKey("offset")->str(), "{0,0}") << name;
                EXPECT_EQ(fr->valueForKey("sourceSize")->str(),
                          "{" + std::to_string(fw) + "," + std::to_string(fh) + "}");
                EXPECT_EQ(fr->valueForKey("sourceColorRect")->str(),
                          "{{0,0},{" + std::to_string(fw) + "," + std::to_string(fh) + "}}");
            }
            d->release();
        }
}

TEST_F(ArtTest, GroundIsPowerOfTwoWithTheGrassTop44PtsAboveItsBottomAndWrapsSideways)
{
    const int sizes[3][2] = {{256, 64}, {512, 128}, {1024, 256}};
    for (int b = 0; b < 3; ++b) {
        const Pixels g = decode(bandFile(b, "ground.png"));
        ASSERT_EQ(g.w, sizes[b][0]) << kBands[b].folder;
        ASSERT_EQ(g.h, sizes[b][1]) << kBands[b].folder;
        const double f = kBands[b].f;
        // Rounded up to skip the row that the edge cuts through: in the IPad band 128 - 93.87 =
        // 34.13, so checking starts at row 35.
        const int topRow = static_cast<int>(std::ceil(g.h - 44 * f)); // first row wholly below the floor edge
        // Rounded down for the same reason: 17.07 gives rows 0 to 16 in the IPad band. The rows
        // between the two limits hold the grass blades and may have any alpha.
        const int clearRow = static_cast<int>(std::floor(g.h - 52 * f)); // above the tallest grass tips
        for (int x = 0; x < g.w; ++x) {
            for (int y = topRow; y < g.h; ++y)
                ASSERT_EQ(g.alpha(x, y), 255) << kBands[b].folder << " at " << x << "," << y;
            for (int y = 0; y < clearRow; ++y)
                ASSERT_EQ(g.alpha(x, y), 0) << kBands[b].folder << " at " << x << "," << y;
        }
        // The ground repeats from left to right, so its last column is compared with its first.
        EXPECT_TRUE(wrapsSeamlessly(g, true)) << kBands[b].folder;
    }
}

TEST_F(ArtTest, TrunkStacksSeamlesslyAndIsTallEnough)
{
    for (int b = 0; b < 3; ++b) {
        const Pixels t = decode(bandFile(b, "trunk.png"));
        // The trunk must cover at least 384 pts, a little less than its design height of 400.
        ASSERT_GE(t.h / kBands[b].f, 384.0);
        // Trunk pieces stand on top of each other, so here the last row is compared with the
        // first.
        EXPECT_TRUE(wrapsSeamlessly(t, false)) << kBands[b].folder;
    }
}

TEST_F(ArtTest, BranchesAreFlatOnTheWalkingLineWithNothingAboveIt)
{
    for (int b = 0; b < 3; ++b)
        for (int k = 1; k <= 10; ++k) {
            const Pixels p = decode(bandFile(b, "branch" + std::to_string(k) + ".png"));
            const double f = kBands[b].f;
            // In the IPhone band rows 0 to 4 must be fully transparent. Anything drawn there would
            // stick up above the line that creatures walk on.
            const int above = static_cast<int>(std::floor(5 * f)); // rows clear of the outline
            // The row for the solid check, row 8 in the IPhone band. The last 8 pts at the right
            // are left out of that check because the limb tapers off at its tip.
            const int below = static_cast<int>(std::ceil(7.5 * f));
            for (int x = 0; x < p.w; ++x)
                for (int y = 0; y < above; ++y)
                    ASSERT_EQ(p.alpha(x, y), 0) << "branch" << k << " " << kBands[b].folder << " at " << x << "," << y;
            // Solid limb just under the line from the base (left) to near the tip (right).
            for (int x = 0; x < p.w - static_cast<int>(8 * f); ++x)
                ASSERT_GT(p.alpha(x, below), 200) << "branch" << k << " " << kBands[b].folder << " at " << x;
        }
}

// Where the white of the eyes lies: the facing the game assumes unflipped.
TEST_F(ArtTest, CreaturesFaceTheWayTheGameAssumes)
{
    struct Case {
        const char* file;
        double frameW; // pts; the first frame of a sheet
        // True when the white of the eyes lies in the left half of the frame.
        bool left;
    };
    const Case cases[] = {{"squirrel1.png", 44, true}, {"squirrel3.png", 44, true}, {"bird_blue.png", 59, false},
                          {"bird_purple.png", 59, false}, {"spider_black.png", 30, false},
                          {"spider_yellow_big.png", 40, false}, {"bee.png", 12, true}, {"bumble_bee.png", 16, true}};
    for (const Case& c : cases) {
        // The largest band has the most pixels, so small eyes still leave some that are pure white
        // and not blended with their outline.
        const Pixels p = decode(bandFile(2, c.file));
        ASSERT_GT(p.w, 0) << c.file;
        // The two bees are single pictures that start at column 0. The other files are sheets,
        // whose first frame starts after a 2 px margin.
        const bool sheet = std::string(c.file).find("bee") == std::string::npos;
        const int x0 = sheet ? 2 : 0, fw = px(c.frameW, kBands[2].f);
        double sum = 0;
        int n = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = x0; x < x0 + fw && x < p.w; ++x) {
                const uint8_t* q = p.at(x, y);
                // Near-white and fully opaque, which leaves out blended edges and pale body
                // colours.
                if (q[3] == 255 && q[0] > 245 && q[1] > 245 && q[2] > 245) {
                    sum += x - x0;
                    ++n;
                }
            }
        ASSERT_GT(n, 0) << c.file;
        // Compares the mean column of the white pixels with the frame's middle. A squirrel frame
        // is 188 px wide here, so a mean below 94 counts as facing left.
        EXPECT_EQ(sum / n < fw / 2.0, c.left) << c.file;
    }
}

TEST_F(ArtTest, EyeOverlaysSitOnTheOpenEyes)
{
    // Squirrel skin 1: eyes under the 17 x 10 overlays at x 0-17, 13-23 from the top; bird:
    // under the 22 x 12 lids at x 35-57, 7-19.
    struct Case {
        const char* sheet;
        // Frame width, then the overlay's rectangle measured from the frame's top-left corner, in
        // pts.
        double fw, x0, y0, w, h;
        const char* overlay;
    };
    const Case cases[] = {{"squirrel1.png", 44, 0, 13, 17, 10, "eyes_half_blink.png"},
                          {"bird_red.png", 59, 35, 7, 22, 12, "bird_full_blink.png"}};
    for (const Case& c : cases)
        for (int b = 0; b < 3; ++b) {
            const double f = kBands[b].f;
            const Pixels p = decode(bandFile(b, c.sheet));
            // Frames stand in one row with 2 px before, between and after them, so the width is 2
            // + n * (fw + 2). A squirrel sheet 232 px wide gives 230 / 46 = 5 frames in the IPhone
            // band.
            const int frames = static_cast<int>((p.w - 2) / (px(c.fw, f) + 2));
            for (int i = 0; i < frames; ++i) {
                // Left edge of frame i: 2, 48, 94 and so on for squirrels in the IPhone band.
                const int fx = 2 + i * (px(c.fw, f) + 2), fw = px(c.fw, f);
                // The start is rounded down and the end up, so pixels that the overlay covers in
                // part count as covered.
                const int x0 = static_cast<int>(c.x0 * f), x1 = static_cast<int>(std::ceil((c.x0 + c.w) * f));
                const int y0 = static_cast<int>(c.y0 * f), y1 = static_cast<int>(std::ceil((c.y0 + c.h) * f));
                // For the squirrel in the IPhone band the box is 17 × 10 = 170 px, so more than
                // 170 / 8 = 21 white pixels must lie in it.
                int white = 0, outside = 0;
                // The 4 rows taken off are the 2 px margins above and below the frames.
                for (int y = 0; y < p.h - 4; ++y)
                    for (int x = 0; x < fw; ++x) {
                        const uint8_t* q = p.at(fx + x, 2 + y);
                        if (!(q[3] == 255 && q[0] > 240 && q[1] > 240 && q[2] > 240))
                            continue;
                        // Allows one extra pixel around the box for smoothed edges; white any
                        // further out would show beside a closed lid.
                        if (x >= x0 - 1 && x <= x1 && y >= y0 - 1 && y <= y1)
                            ++white;
                        else
                            ++outside;
                    }
                // The eyes show, and nothing of them sticks out from under the overlays.
                EXPECT_GT(white, (x1 - x0) * (y1 - y0) / 8) << c.sheet << " frame " << i + 1 << " " << kBands[b].folder;
                EXPECT_EQ(outside, 0) << c.sheet << " frame " << i + 1 << " " << kBands[b].folder;
            }
            const Pixels o = decode(bandFile(b, c.overlay));
            int opaque = 0;
            // Alpha is the fourth byte of each pixel, so the scan starts at 3 and moves by 4.
            for (int k = 3; k < static_cast<int>(o.rgba.size()); k += 4)
                opaque += o.rgba[k] > 200;
            // More than a quarter of the overlay must be nearly opaque, or the open eyes would
            // shine through when it is laid over them.
            EXPECT_GT(opaque, o.w * o.h / 4) << c.overlay;
        }
}

TEST_F(ArtTest, TintedPicturesAreWhiteOrLightGrey)
{
    // Pictures that get their colour from a tint. A hue of their own would mix into it, and a dark
    // grey would dull it.
    const char* tinted[] = {"sparkle.png", "star.png", "enemy_meter.png", "slider.png", "bird_half_blink.png",
                            "bird_full_blink.png"};
    for (int b = 0; b < 3; ++b)
        for (const char* name : tinted) {
            const Pixels p = decode(bandFile(b, name));
            double lum = 0, weight = 0;
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) {
                    const uint8_t* q = p.at(x, y);
                    // Faint pixels are skipped because their colour is coarse: when colour is
                    // stored multiplied by an 8-bit alpha, as Cairo does, one step at alpha 31 is
                    // about 8 levels.
                    if (q[3] < 32)
                        continue;
                    // The strongest and weakest channel may differ by 6: (230, 232, 235) passes
                    // with 5.
                    ASSERT_LE(std::max({q[0], q[1], q[2]}) - std::min({q[0], q[1], q[2]}), 6)
                        << name << " has colour at " << x << "," << y;
                    // Weighted by alpha, so solid areas count more than soft edges: red 250 at
                    // alpha 255 and red 100 at alpha 51 average 225. Red can stand for brightness
                    // since the channels were just found nearly equal.
                    lum += q[0] * q[3];
                    weight += q[3];
                }
            ASSERT_GT(weight, 0) << name;
            EXPECT_GT(lum / weight, 200) << name << " " << kBands[b].folder;
        }
}

TEST_F(ArtTest, ShapesTheGameMeasures)
{
    for (int b = 0; b < 3; ++b) {
        const double f = kBands[b].f;
        // The hand is whole (no solid pixel on an edge: a shape cut by it would be solid there,
        // one touching it is only partly covered) and its fingertip, the touch point, lies at
        // the top-left corner.
        const Pixels hand = decode(bandFile(b, "hand.png"));
        double tip = 1e9;
        for (int y = 0; y < hand.h; ++y)
            for (int x = 0; x < hand.w; ++x) {
                const bool edge = x == 0 || y == 0 || x == hand.w - 1 || y == hand.h - 1;
                EXPECT_FALSE(edge && hand.alpha(x, y) >= 250) << "hand cut at " << x << "," << y << " " << kBands[b].folder;
                if (hand.alpha(x, y) >= 128)
                    tip = std::min(tip, std::hypot(x + 0.5, y + 0.5) / f);
            }
        EXPECT_LE(tip, 3.0) << kBands[b].folder;
        // Aim rings: hollow ring in the top square, pointer down below it.
        for (const char* ring : {"target_ring.png", "target_ring_red.png"}) {
            const Pixels r = decode(bandFile(b, ring));
            EXPECT_EQ(r.alpha(r.w / 2, r.w / 2), 0) << ring;
            EXPECT_GT(r.alpha(r.w / 2, static_cast<int>(2 * f)), 128) << ring; // top of the ring
            EXPECT_GT(r.alpha(r.w / 2, r.h - static_cast<int>(4 * f)), 128) << ring; // pointer tip
            EXPECT_EQ(r.alpha(static_cast<int>(10 * f), r.h - static_cast<int>(4 * f)), 0) << ring;
        }
        // The arrow chevron points down: its lowest opaque pixels are at the centre.
        const Pixels a = decode(bandFile(b, "target_arrow.png"));
        EXPECT_GT(a.alpha(a.w / 2, a.h - 1 - static_cast<int>(1.2 * f)), 128);
        EXPECT_EQ(a.alpha(0, a.h - 1), 0);
        EXPECT_EQ(a.alpha(a.w - 1, a.h - 1), 0);
        // The standing squirrel's feet end about 2 pts above its frame's bottom edge.
        for (int skin = 1; skin <= 4; ++skin) {
            const Pixels sq = decode(bandFile(b, "squirrel" + std::to_string(skin) + ".png"));
            const int fw = px(44, f), fh = px(40, f);
            int lowest = -1;
            for (int y = fh - 1; y >= 0 && lowest < 0; --y)
                for (int x = 0; x < fw; ++x)
                    if (sq.alpha(2 + x, 2 + y) > 128) {
                        lowest = y;
                        break;
                    }
            const double gap = (fh - 1 - lowest) / f;
            EXPECT_GE(gap, 1.5) << "squirrel" << skin << " " << kBands[b].folder;
            EXPECT_LE(gap, 3.0) << "squirrel" << skin << " " << kBands[b].folder;
        }
        // The shield ring reaches the picture's edge: its half width is the zap reach.
        const Pixels s = decode(bandFile(b, "shield_ring.png"));
        int first = -1;
        for (int x = 0; x < s.w && first < 0; ++x)
            if (s.alpha(x, s.h / 2) > 0)
                first = x;
        EXPECT_LE(first, static_cast<int>(2 * f) + 1);
    }
}

// Red means armed: the red ring shows beyond the aim radius (the aim factor times the ring
// picture's width on the window), and a release nearer than the throw minimum cancels the
// throw. Computed as the game does, in window px, for a window of each band.
TEST_F(ArtTest, RedAimRingShowsOnlyWhereAReleaseThrows)
{
    struct Window {
        int band;
        float w, h;
    };
    const Window windows[] = {{0, 480, 320}, {1, 960, 640}, {1, 1024, 768}, {2, 2048, 1536}};
    for (const Window& win : windows) {
        const float scale = std::min(win.w / 480, win.h / 320);
        const float csf = static_cast<float>(kBands[win.band].f) / scale; // file px per window px
        const int ringPx = pngSize(bandFile(win.band, "target_ring.png")).first;
        // The red ring is drawn at the size of the radius it marks.
        EXPECT_EQ(pngSize(bandFile(win.band, "target_ring_red.png")).first, ringPx) << kBands[win.band].folder;
        const float ringWidth = ringPx / csf;
        for (const double k : {game_rules::kAimFactor, game_rules::kAimFactorAfterThrow})
            EXPECT_GE(k * ringWidth, game_rules::kThrowCancelDistance * scale)
                << kBands[win.band].folder << " at " << win.w << " x " << win.h << ", aim factor " << k;
    }
}

// The large board serves the title, results, settings and achievement rows: a cut-out would
// be an empty hole on all but one of them, so its wood is solid from rim to rim.
TEST_F(ArtTest, SignBoardHasNoHoles)
{
    for (int b = 0; b < 3; ++b) {
        const double f = kBands[b].f;
        const Pixels p = decode(bandFile(b, "rewardSign.png"));
        ASSERT_GT(p.w, 0);
        const double top = art::kSignBoardTop, bottom = p.h / f - art::kSignBoardFoot; // the wood, pts
        int holes = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const double xp = (x + 0.5) / f, yp = (y + 0.5) / f;
                // Clear of the outline and the rounded corners.
                const bool wood = (yp > top + 2 && yp < bottom - 2 && xp > 16 && xp < p.w / f - 16) ||
                                  (yp > top + 16 && yp < bottom - 16 && xp > 2 && xp < p.w / f - 2);
                holes += wood && p.alpha(x, y) < 255;
            }
        EXPECT_EQ(holes, 0) << kBands[b].folder;
    }
}

TEST(ArtRunTest, TwoRunsGiveByteIdenticalFiles)
{
    // The sample mixes the three bands, a subfolder, a root picture, a sheet and its property
    // list, so the various ways of drawing and writing are compared without two full runs.
    const char* sample[] = {"IPad/Default.png", "IPhone/hill7.png", "IPadHD/bird_red.png", "IPadHD/bird_red.plist",
                            "rotateBK.png",     "IPad/bam.png",     "IPhone/Awards/Gold.png", "IPadHD/ground.png"};
    // A sheet is selected by its texture; its plist comes with it.
    auto keep = [&](const std::string& rel) { return std::find(std::begin(sample), std::end(sample), rel) != std::end(sample); };
    // Two separate folders, so a file that took in its output path would differ between the runs
    // as well.
    TempDir a, b;
    ASSERT_EQ(art::generateSome(a.path(), keep), 0);
    ASSERT_EQ(art::generateSome(b.path(), keep), 0);
    for (const char* s : sample) {
        const std::vector<uint8_t> first = readBytes(a.fsPath() / s);
        // A missing file reads as empty, and two missing files would compare equal; this check
        // keeps that from passing.
        ASSERT_FALSE(first.empty()) << s;
        EXPECT_EQ(first, readBytes(b.fsPath() / s)) << s;
    }
}

TEST(ArtRunTest, RefusesToWriteOutsideTheOutputFolder)
{
    TempDir root, elsewhere;
    // IPad inside the output root is a link that leads out of it, so writing IPad/key.png would
    // land in the other folder.
    fs::create_symlink(elsewhere.fsPath(), root.fsPath() / "IPad");
    const int errors = art::generateSome(root.path(), [](const std::string& rel) {
        return rel == "IPad/key.png" || rel == "IPhone/key.png";
    });
    // The refusal must be counted as an error, must leave the link's target empty, and must not
    // stop the other band from being written.
    EXPECT_GT(errors, 0);
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    EXPECT_TRUE(fs::exists(root.fsPath() / "IPhone/key.png"));
    // An empty output path has to be reported as an error as well.
    EXPECT_GT(generateArt(""), 0);
}

TEST_F(ArtTest, ContactSheetShowsABandFolder)
{
    TempDir t;
    // Written to its own temporary folder, since the generated pictures are shared with other test
    // processes.
    const fs::path out = t.fsPath() / "IPad.png";
    EXPECT_EQ(writeContactSheet(generated().root.string(), "IPad", out.string()), 0);
    const auto [w, h] = pngSize(out);
    EXPECT_GT(w, 1000);
    EXPECT_GT(h, 1000);
    // The band must be an existing folder name directly under the root: an unknown name and one
    // that climbs out with .. both have to give a nonzero result.
    EXPECT_NE(writeContactSheet(generated().root.string(), "NoSuchBand", (t.fsPath() / "x.png").string()), 0);
    EXPECT_NE(writeContactSheet(generated().root.string(), "../IPad", (t.fsPath() / "y.png").string()), 0);
}

} // namespace
