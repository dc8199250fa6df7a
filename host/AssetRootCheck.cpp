#include "host/AssetRootCheck.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Dialogs.h"
#include "engine/FileUtils.h"
#include "host/AssetManifest.h"
#include "host/DialogLayout.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The width, in characters, of the lines of a native box.
constexpr size_t kNativeBoxColumns = 60;

// A root of thousands of files lists them in well under a megabyte.
constexpr uintmax_t kLargestManifest = 16u << 20;

// Pads with zeros to eight lower-case digits, the manifest's own form, so 0xbeef becomes
// "0000beef" and can be searched for there as printed.
std::string hex32(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(v));
    return text;
}

}  // namespace

// Goes on counting after the list is full: 25 faults leave 10 stored and faultCount_ at 25, from
// which message() derives "and 15 more". It takes no lock, so it must stay out of the reader
// threads.
void AssetRootCheck::fault(const std::string& name, const std::string& problem) {
    if (faults_.size() < kListed) faults_.push_back({name, problem});
    ++faultCount_;
}

AssetRootCheck AssetRootCheck::of(const std::string& root, unsigned readers) {
    AssetRootCheck check;
    check.root_ = engine::FileUtils::normalFolder(root);
    std::error_code ec;
    if (!fs::is_directory(check.root_, ec)) {
        check.verdict_ = Verdict::NoFolder;
        return check;
    }
    const std::string manifestPath = check.root_ + "/" + AssetManifest::kFileName;
    const fs::file_status status = fs::status(manifestPath, ec);
    if (!fs::exists(status)) {
        check.verdict_ = Verdict::NoManifest;
        check.fault(AssetManifest::kFileName, "missing");
        return check;
    }
    // Set before the manifest is examined, so the early returns below need only add their fault.
    // The last step replaces it.
    check.verdict_ = Verdict::BadManifest;
    // Not opened unless it is a plain file of a sensible size: a pipe would never end.
    if (!fs::is_regular_file(status)) {
        check.fault(AssetManifest::kFileName, "not a file");
        return check;
    }
    // On failure file_size gives the largest uintmax_t, so a manifest whose size cannot be told is
    // refused here too.
    if (fs::file_size(manifestPath, ec) > kLargestManifest) {
        check.fault(AssetManifest::kFileName, "far too large for a list of files");
        return check;
    }
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) {
        check.fault(AssetManifest::kFileName, "cannot be read");
        return check;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<AssetManifestEntry> entries;
    std::string error;
    if (!AssetManifest::parse(text.str(), entries, error)) {
        check.fault(AssetManifest::kFileName, "damaged (" + error + ")");
        return check;
    }
    check.listed_ = entries.size();
    // Files are read by a few threads at once: the CRC work is spread over cores and the disk
    // gets several reads queued when the files are not cached.
    struct Outcome {
        // A slot starts as a failure, so an entry that was not filled in could not pass for a good
        // file.
        FileCrc result = FileCrc::Unreadable;
        uint64_t size = 0;
        uint32_t crc = 0;
    };
    // Has its full size before the threads start and is not resized, so references into it stay
    // valid while they run.
    std::vector<Outcome> outcomes(entries.size());
    std::atomic<size_t> next{0};
    auto readSome = [&] {
        // One buffer per thread; a shared one would mix the blocks of files read at the same time.
        std::vector<unsigned char> buffer;
        // The atomic increment hands an index to one thread, so no file is read twice and a thread
        // that drew small files simply takes more. Each thread overshoots once to stop: 3 entries
        // and 2 readers leave next at 5.
        for (size_t i; (i = next++) < entries.size();) {
            Outcome& o = outcomes[i];
            o.result = crcOfFile(check.root_ + "/" + entries[i].name, buffer, o.size, o.crc, &entries[i].size);
        }
    };
    // hardware_concurrency may give 0 for "unknown", which the clamp raises to 1; 16 cores give 4.
    // A count passed by the caller is not clamped.
    if (readers == 0) readers = std::clamp(std::thread::hardware_concurrency(), 1u, kReaders);
    std::vector<std::thread> helpers;
    // Counts from 1 because the calling thread reads as well: 4 readers mean three helpers.
    for (unsigned t = 1; t < readers; ++t) helpers.emplace_back(readSome);
    readSome();
    for (std::thread& t : helpers) t.join();

    // Follows the manifest's order, not the order in which reads finished, so the faults that fit
    // the list are the same from run to run.
    for (size_t i = 0; i < entries.size(); ++i) {
        const AssetManifestEntry& e = entries[i];
        const Outcome& o = outcomes[i];
        switch (o.result) {
            case FileCrc::Read:
                if (o.crc != e.crc) {
                    check.fault(e.name, "content changed (CRC-32 " + hex32(o.crc) + ", expected " +
                                            hex32(e.crc) + ")");
                }
                break;
            case FileCrc::Missing: check.fault(e.name, "missing"); break;
            case FileCrc::NotAFile: check.fault(e.name, "not a file"); break;
            case FileCrc::Unreadable: check.fault(e.name, "cannot be read"); break;
            case FileCrc::OtherSize:
                check.fault(e.name, std::to_string(o.size) + " bytes, expected " + std::to_string(e.size));
                break;
        }
    }
    check.verdict_ = check.faultCount_ > 0 ? Verdict::Damaged : Verdict::Whole;
    return check;
}

// Joins a line for the verdict, the stored faults and the advice. NoFolder records no fault, so
// its advice follows the first line directly.
std::string AssetRootCheck::message() const {
    std::string text;
    switch (verdict_) {
        case Verdict::Whole: return "";
        case Verdict::NoFolder:
            text = "the asset folder " + root_ + " does not exist or is not a folder.\n";
            break;
        case Verdict::NoManifest:
            text = "" + root_ + " is not an asset folder: it has no " +
                   AssetManifest::kFileName + ", the list of the game's files.\n";
            break;
        case Verdict::BadManifest:
            text = "the asset folder " + root_ + " is damaged: its list of files, " +
                   AssetManifest::kFileName + ", cannot be used.\n";
            break;
        case Verdict::Damaged:
            text = "the asset folder " + root_ + " is damaged: " +
                   std::to_string(faultCount_) + " of " + std::to_string(listed_) + " files " +
                   (faultCount_ == 1 ? "is" : "are") + " missing or changed.\n";
            break;
    }
    for (const AssetFault& f : faults_) text += "  " + f.name + ": " + f.problem + "\n";
    if (faultCount_ > faults_.size()) {
        text += "  and " + std::to_string(faultCount_ - faults_.size()) + " more\n";
    }
    text += "Reinstall or rebuild the game (./play generates its files again), or give --assets "
            "the folder they were generated into.\n";
    return text;
}

int refuseDamagedAssetRoot(const Options& options) {
    const AssetRootCheck check = AssetRootCheck::of(assetRootFor(options.assets));
    if (check.whole()) return 0;
    const std::string text = check.message();
    std::fprintf(stderr, "brambleshot: cannot start: %s", text.c_str());
    // A box waits for a person: never in headless runs or under CI. It is SDL's own, not the
    // game's drawn one, as the game's pictures and fonts may be what is broken. SDL does not
    // wrap, so the text comes wrapped; where no box can be drawn (an X server without core
    // fonts, no zenity) the lines above are what is left.
    const char* ci = std::getenv("CI");
    if (!options.headless && !(ci && *ci)) {
        const char* title = "Brambleshot cannot start";
        const std::string boxed = wrapColumns(text, kNativeBoxColumns);
        engine::logDialog(title, boxed);
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, boxed.c_str(), nullptr) != 0) {
            std::fprintf(stderr, "brambleshot: no box could be shown: %s\n", SDL_GetError());
        }
    }
    return 1;
}

}  // namespace host
