// level_check [--assets ROOT] FILE|FOLDER...
// Checks level files as the game's reader sees them and reports each fault with file and line.
// Exit status 0 only when every file passes.
#include "tools/checker/LevelRules.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Order matters: the missing-picture lookup stops at the first band that lacks the file, so a
// picture absent from two bands is reported under the earlier one.
const char* const kBands[] = {"IPhone", "IPad", "IPadHD"};

// Returns false when the file cannot be opened or the read breaks. An empty file still counts as
// read: bytes ends up empty and goes on to checkLevel. Binary mode hands over the bytes exactly as
// stored.
bool readWhole(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return !in.bad();
}

// A picture name is looked up inside the band folders only.
bool safePictureName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    // Compares whole path parts, so "a..b.png" passes while "x/../key.png" is refused.
    for (const auto& part : fs::path(name))
        if (part == "..")
            return false;
    return true;
}

// Returns 2 so that a bad command line differs from exit status 1, which means a level failed. The
// --help branch ignores this value and returns 0.
int usage()
{
    std::fprintf(stderr, "usage: level_check [--assets ROOT] FILE|FOLDER...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string assets;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--assets") {
            if (i + 1 >= argc)
                return usage();
            assets = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            inputs.push_back(arg);
        }
    }
    if (inputs.empty())
        return usage();

    std::vector<std::string> files;
    bool missingInput = false;
    for (const std::string& in : inputs) {
        std::error_code ec;
        // With ec, a path that does not exist gives false instead of throwing. It then joins the
        // file list and is reported as unreadable in the checking loop.
        if (fs::is_directory(in, ec)) {
            std::vector<std::string> found;
            for (auto it = fs::recursive_directory_iterator(in, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file(ec) && it->path().extension() == ".xml")
                    found.push_back(it->path().string());
            // Directory iteration has no defined order; sorting keeps the reports the same from
            // run to run.
            std::sort(found.begin(), found.end());
            if (found.empty()) {
                std::printf("%s: no level files found\n", in.c_str());
                missingInput = true;
            }
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.push_back(in);
        }
    }

    std::map<std::string, std::string> bandCache;
    levelcheck::Options options;
    // Without --assets both callbacks stay unset, so checkLevel skips the picture checks and
    // measures with the built-in size table.
    if (!assets.empty()) {
        // Answers are cached by picture name, including "" for a picture present everywhere, so
        // levels sharing a picture do not probe the disk again. The captures are references, so
        // bandCache and assets must outlive options.
        options.missingBand = [&](const std::string& image) -> std::string {
            auto it = bandCache.find(image);
            if (it != bandCache.end())
                return it->second;
            std::string missing;
            for (const char* band : kBands) {
                std::error_code ec;
                // An unsafe name fails on the first pass, so it is reported as missing from
                // "IPhone/" without touching the disk.
                if (!safePictureName(image) || !fs::is_regular_file(fs::path(assets) / band / image, ec)) {
                    missing = std::string(band) + "/";
                    break;
                }
            }
            bandCache[image] = missing;
            return missing;
        };
        // Phone pictures are drawn at one pixel per design point.
        options.pictureSize = [&](const std::string& image, double& w, double& h) {
            int pw = 0, ph = 0;
            if (!safePictureName(image) || !levelcheck::pngSize((fs::path(assets) / "IPhone" / image).string(), pw, ph))
                return false;
            w = pw;
            h = ph;
            return true;
        };
    }

    int failed = missingInput ? 1 : 0;
    for (const std::string& file : files) {
        std::string bytes;
        if (!readWhole(file, bytes)) {
            std::printf("%s:0: cannot read the file\n", file.c_str());
            ++failed;
            continue;
        }
        int number = -1;
        // options is shared by the whole loop, so the number is set again for each file. A name
        // without a level number must put back -1, or the previous file's number would be checked
        // against it.
        options.expectedNumber = levelcheck::numberFromFileName(file, number) ? number : -1;
        auto faults = levelcheck::checkLevel(bytes, file, options);
        for (const auto& f : faults)
            std::printf("%s:%d: %s\n", file.c_str(), f.line, f.message.c_str());
        if (!faults.empty())
            ++failed;
    }
    std::printf("%zu level file(s) checked, %d failed\n", files.size(), failed);
    return failed == 0 ? 0 : 1;
}
