#pragma once
// Before the first scene: is the asset root whole? Every file its manifest lists must be
// there with the listed size and CRC-32. A missing picture would otherwise give 0 x 0 sprites
// and buttons that cannot be pressed, a broken sheet a level that freezes, a missing font
// blank texts, all with only a log line; a folder that is not an asset root an empty sky.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "host/Options.h"

namespace host {

struct AssetFault {
    std::string name;     // relative to the root
    std::string problem;  // "missing", "120 bytes, expected 4096", ...
};

class AssetRootCheck {
public:
    enum class Verdict { Whole, NoFolder, NoManifest, BadManifest, Damaged };
    // How many faulty files the message lists; the rest are counted.
    static constexpr size_t kListed = 10;

    // Reads every listed file of `root` in full, with `readers` threads (0: one per core, at
    // most kReaders).
    static AssetRootCheck of(const std::string& root, unsigned readers = 0);
    static constexpr unsigned kReaders = 4;

    bool whole() const { return verdict_ == Verdict::Whole; }
    Verdict verdict() const { return verdict_; }
    // The first kListed faults, in manifest order, and how many there are in all.
    const std::vector<AssetFault>& firstFaults() const { return faults_; }
    size_t faultCount() const { return faultCount_; }
    size_t listedFiles() const { return listed_; }
    // What the player is told: what is wrong, the faulty files, what to do. Empty when whole.
    std::string message() const;

private:
    void fault(const std::string& name, const std::string& problem);

    std::string root_;
    Verdict verdict_ = Verdict::Whole;
    std::vector<AssetFault> faults_;
    size_t faultCount_ = 0;
    size_t listed_ = 0;
};

// The root the game will read for the --assets option `chosen` (may be empty): the engine's
// lookup, so the check reads the very folder the game then loads from.
inline std::string assetRootFor(const std::string& chosen) {
    return engine::FileUtils::findAssetRoot(chosen);
}

// The start-up gate: 0 when the root is whole; otherwise the message on stderr, in a box
// when there is a window (not headless, not CI), and exit status 1.
int refuseDamagedAssetRoot(const Options& options);

}  // namespace host
