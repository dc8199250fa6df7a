// asset_gen --out DIR [--only art|content|manifest] [--seed N] [--contact-sheet BAND OUT.png] [--routes DIR]
// Writes the whole asset root (pictures, fonts, sounds, property lists, levels) into DIR,
// with --routes each level's route for the level bot into a folder of its own, and last the
// manifest listing every file in DIR with its size and CRC-32, which the game checks at
// start-up. "--only manifest" writes just the manifest, for a folder made by hand.
// The same seed and generator give byte-identical files.
#include "host/AssetManifest.h"
#include "tools/gen/Art.h"
#include "tools/gen/content_Audio.h"
#include "tools/gen/content_Fonts.h"
#include "tools/gen/content_Levels.h"
#include "tools/gen/content_Plists.h"
#include "tools/gen/content_Util.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr uint64_t kDefaultSeed = 0xB4A3B1E5407ull;

int usage()
{
    std::fprintf(stderr, "usage: asset_gen --out DIR [--only art|content|manifest] [--seed N] [--contact-sheet BAND OUT.png] [--routes DIR]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string out, only, sheetBand, sheetPng, routes;
    uint64_t seed = kDefaultSeed;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--out") {
            const char* v = value();
            if (!v)
                return usage();
            out = v;
        } else if (arg == "--only") {
            const char* v = value();
            if (!v)
                return usage();
            only = v;
            if (only != "art" && only != "content" && only != "manifest")
                return usage();
        } else if (arg == "--seed") {
            const char* v = value();
            if (!v)
                return usage();
            char* end = nullptr;
            seed = std::strtoull(v, &end, 0);
            if (end == v || *end != '\0')
                return usage();
        } else if (arg == "--routes") {
            const char* v = value();
            if (!v)
                return usage();
            routes = v;
        } else if (arg == "--contact-sheet") {
            const char* band = value();
            const char* png = value();
            if (!band || !png)
                return usage();
            sheetBand = band;
            sheetPng = png;
        } else {
            return usage();
        }
    }
    if (out.empty())
        return usage();

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out, ec)) {
        content::logLine("cannot create the output folder " + out);
        return 1;
    }

    // An old list must not outlive a run that fails half-way.
    std::filesystem::remove(std::filesystem::path(out) / host::AssetManifest::kFileName, ec);

    int errors = 0;
    if (only.empty() || only == "art")
        errors += generateArt(out);
    if (only.empty() || only == "content") {
        content::OutputFolder folder(out);
        errors += content::writePlists(folder);
        errors += content::writeFonts(folder);
        errors += content::writeAudio(folder, seed);
        std::unique_ptr<content::OutputFolder> routeFolder;
        if (!routes.empty())
            routeFolder = std::make_unique<content::OutputFolder>(routes);
        errors += content::writeLevels(folder, seed, routeFolder.get());
    }
    if (!sheetBand.empty())
        errors += writeContactSheet(out, sheetBand, sheetPng);
    // Last, so that it covers whatever else landed in the folder (a contact sheet included).
    if (errors == 0) {
        std::string error;
        if (!host::AssetManifest::writeFor(out, error)) {
            content::logLine(error);
            ++errors;
        }
    }

    if (errors != 0) {
        content::logLine(std::to_string(errors) + " error(s)");
        return 1;
    }
    return 0;
}
