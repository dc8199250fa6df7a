// Shared pieces of the content generator: a seeded random source and checked file output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// SplitMix64: small, fast, and the same sequence on every platform for a seed.
class Prng {
public:
    explicit Prng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // Uniform integer in [lo, hi] (inclusive); lo when hi < lo.
    int range(int lo, int hi);
    // Uniform real in [0, 1).
    double unit();
    double real(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

private:
    uint64_t state_;
};

// Mixes a base seed with a few numbers (adventure, level, purpose) into a new seed.
uint64_t mixSeed(uint64_t base, uint64_t a, uint64_t b = 0, uint64_t c = 0);

// Writes files below one output folder only. Relative names with ".." parts, absolute names
// and names that resolve outside the folder are refused.
class OutputFolder {
public:
    explicit OutputFolder(std::string root);
    const std::string& root() const { return root_; }
    // Full path of a relative name, or "" when the name would leave the folder.
    std::string pathFor(const std::string& relative) const;
    // Creates the parent folders and writes the bytes. False (with a log line) on refusal or error.
    bool write(const std::string& relative, const std::string& bytes) const;
    bool write(const std::string& relative, const std::vector<uint8_t>& bytes) const;

private:
    std::string root_;
};

bool isSafeRelativeName(const std::string& relative);

// Appends little-endian integers to a byte buffer.
void putLE16(std::vector<uint8_t>& out, uint32_t v);
void putLE32(std::vector<uint8_t>& out, uint32_t v);

// One log line on standard error, prefixed with the generator's name.
void logLine(const std::string& text);

// XML text escaping for attribute values and plist strings.
std::string xmlEscape(const std::string& text);

} // namespace content
