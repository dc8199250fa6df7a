// Checks on the screenshots of a gallery run (scripts/gallery), what a player would see:
//   gallery_check --flat DIR          no screenshot in DIR is one flat colour
//   gallery_check --results FILE      the results title stays clear of the board's top frame
//   gallery_check --ground FILE...    level shots (squirrel low in the level, zoom 1): no sky
//                                     shows between the grass and the hills behind it
//   gallery_check --demo BAR FILE...  frames of a lesson's demo whose lower light-box bar is
//                                     BAR design points high: both bars are there, and the
//                                     squirrel, the demo hand and the target run under neither
// Prints one line per fault and exits 1 when there is any.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Image.h"

namespace {

struct Shot {
    std::string name;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    // The game's design scale for this window.
    float scale() const { return std::min(w / 480.0f, h / 320.0f); }
};

bool load(const std::string& path, Shot& shot) {
    auto bytes = engine::FileUtils::readFile(path);
    engine::Image image;
    std::string error;
    if (!bytes || !image.decodePng(bytes->data(), bytes->size(), &error)) {
        std::printf("%s: cannot read the screenshot %s\n", path.c_str(), error.c_str());
        return false;
    }
    shot.name = path;
    shot.w = static_cast<int>(image.width());
    shot.h = static_cast<int>(image.height());
    shot.rgba = image.pixels();
    return shot.w > 0 && shot.h > 0;
}

int faults = 0;

void fault(const Shot& shot, const std::string& what) {
    std::printf("%s: %s\n", shot.name.c_str(), what.c_str());
    ++faults;
}

// A screen that failed to draw is one colour (black, or the clear colour) over nearly all
// of it; colours are compared at 4 bits a channel so gradients do not count as many.
void checkNotFlat(const Shot& shot) {
    std::map<unsigned, size_t> counts;
    for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4)
        ++counts[(shot.rgba[i] >> 4) << 8 | (shot.rgba[i + 1] >> 4) << 4 | (shot.rgba[i + 2] >> 4)];
    size_t most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    if (most * 100 > size_t(shot.w) * size_t(shot.h) * 97) fault(shot, "nearly all one flat colour");
}

int channelDistance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

bool frameBrown(const uint8_t* p) { return p[0] > p[1] && p[1] > p[2] && p[0] >= 40 && p[0] <= 180 && p[0] - p[2] > 30; }

// The board is centred 2 pts above the window's middle: its frame top is found in a column
// left of the title, then the frame's rows must look the same under the whole title.
void checkResultsTitle(const Shot& shot) {
    const float s = shot.scale();
    const int xRef = static_cast<int>(shot.w / 2 - 180 * s);
    const int from = std::max(0, static_cast<int>(shot.h / 2 - 150 * s));
    const int to = std::min(shot.h - 1, static_cast<int>(shot.h / 2 - 60 * s));
    int top = -1;
    for (int y = from; y <= to && top < 0; ++y)
        if (frameBrown(shot.at(xRef, y))) top = y;
    if (top < 0) {
        fault(shot, "no board frame found left of the title");
        return;
    }
    const int rows = std::max(2, static_cast<int>(5 * s));
    for (int x = static_cast<int>(shot.w / 2 - 100 * s); x <= static_cast<int>(shot.w / 2 + 100 * s); ++x)
        for (int y = top + 1; y <= top + rows; ++y)
            if (channelDistance(shot.at(x, y), shot.at(xRef, y)) > 90) {
                fault(shot, "the title crosses the board's top frame at x " + std::to_string(x) + ", y " +
                                std::to_string(y));
                return;
            }
}

bool skyColoured(const uint8_t* p) { return p[2] > p[1] && p[2] > p[0]; }

// With the squirrel on the ground and zoom 1 the level lies on the window's bottom edge, so
// the grass top is 44 pts up. Just above it only grass tips, hills, trunks or creatures
// may show; sky there is a gap between the ground and the far hills.
void checkGroundMeetsHills(const Shot& shot) {
    const float s = shot.scale();
    const int grassTop = shot.h - static_cast<int>(44 * s);
    const int rows = std::max(3, static_cast<int>(3 * s));
    for (int x = 0; x < shot.w; ++x) {
        int sky = 0;
        for (int y = grassTop - rows; y < grassTop - 1; ++y) sky += y >= 0 && skyColoured(shot.at(x, y));
        if (sky >= 2) {
            fault(shot, "sky shows between the grass and the hills at x " + std::to_string(x));
            return;
        }
    }
}

bool nearBlack(const uint8_t* p) { return p[0] < 24 && p[1] < 24 && p[2] < 24; }

// The squirrel's orange fur and the demo hand's skin, as the art draws them (a bird's beak
// or a hive's straw comes close); sky, hills, bark and leaves do not.
bool furOrSkin(const uint8_t* p) {
    const bool fur = p[0] >= 170 && p[0] <= 235 && p[0] - p[1] >= 60 && p[1] - p[2] >= 40;
    const bool skin = p[0] >= 240 && p[1] >= 200 && p[1] <= 235 && p[2] >= 160 && p[2] <= 205;
    return fur || skin;
}

// The bars are as high as the game makes them: (int)(BAR x scale) at the bottom, (int)(60 x
// scale) at the top. A squirrel, hand or target cut by a bar shows right at the bar's edge,
// in the open band's first rows.
void checkDemo(const Shot& shot, int lowerBar) {
    const float s = shot.scale();
    const int lower = static_cast<int>(lowerBar * s), upper = static_cast<int>(60 * s);
    // Left of the title, which stands in the upper bar.
    const int x0 = shot.w / 16;
    if (!nearBlack(shot.at(x0, upper / 2)) || !nearBlack(shot.at(x0, shot.h - 1 - lower / 2))) {
        fault(shot, "no light-box bars");
        return;
    }
    const int rows = std::max(2, static_cast<int>(2 * s));
    const struct {
        int from;
        const char* bar;
    } edges[] = {{upper, "upper"}, {shot.h - lower - rows, "lower"}};
    for (const auto& edge : edges) {
        int seen = 0, firstX = -1;
        for (int y = edge.from; y < edge.from + rows; ++y)
            for (int x = 0; x < shot.w; ++x) {
                if (!furOrSkin(shot.at(x, y))) continue;
                if (seen++ == 0) firstX = x;
            }
        if (seen >= 3)
            fault(shot, std::string("the lesson's squirrel, hand or target runs under the ") + edge.bar +
                            " bar at x " + std::to_string(firstX));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gallery_check --flat DIR | --results FILE | --ground FILE... | --demo BAR FILE...\n");
        return 2;
    }
    const std::string mode = argv[1];
    std::vector<std::string> files;
    int lowerBar = 0;
    if (mode == "--flat") {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(argv[2], ec))
            if (entry.path().extension() == ".png") files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            std::printf("%s: no screenshots\n", argv[2]);
            return 1;
        }
    } else if (mode == "--results" || mode == "--ground") {
        files.assign(argv + 2, argv + argc);
    } else if (mode == "--demo" && argc >= 4 && (lowerBar = std::atoi(argv[2])) > 0) {
        files.assign(argv + 3, argv + argc);
    } else {
        std::fprintf(stderr, "gallery_check: unknown check %s\n", mode.c_str());
        return 2;
    }
    for (const std::string& file : files) {
        Shot shot;
        if (!load(file, shot)) {
            ++faults;
            continue;
        }
        if (mode == "--flat") checkNotFlat(shot);
        if (mode == "--results") checkResultsTitle(shot);
        if (mode == "--ground") checkGroundMeetsHills(shot);
        if (mode == "--demo") checkDemo(shot, lowerBar);
    }
    std::printf("%zu screenshot(s) checked, %d fault(s)\n", files.size(), faults);
    return faults ? 1 : 0;
}
