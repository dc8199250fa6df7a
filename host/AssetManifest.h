#pragma once
// The asset root's list of its own files: name, size and CRC-32 of every file the generator
// made. The generator writes it last; the host reads it to tell a whole root from a damaged
// or foreign one before the first scene.
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct AssetManifestEntry {
    std::string name;  // relative to the root, '/'-separated
    uint64_t size = 0;
    uint32_t crc = 0;
};

class AssetManifest {
public:
    // The file's name in the asset root. It does not list itself.
    static constexpr const char* kFileName = "Manifest.txt";

    // First line "brambleshot-assets 1 COUNT", then one "CRC SIZE NAME" line per file, CRC in
    // eight lower-case hex digits, sorted by name (names may hold blanks, so they come last).
    static std::string format(std::vector<AssetManifestEntry> entries);
    // False, with a reason naming the line, when the text is not a whole manifest: another
    // first line, a malformed or repeated entry, a name leaving the root, or fewer or more
    // entries than the first line counts (a cut-off list must not pass for a short one).
    static bool parse(const std::string& text, std::vector<AssetManifestEntry>& entries,
                      std::string& error);

    // Lists every regular file below `root` except the manifest and writes the manifest
    // there. False with a reason when a file cannot be read or the manifest written.
    static bool writeFor(const std::string& root, std::string& error);
};

enum class FileCrc { Read, Missing, NotAFile, Unreadable, OtherSize };

// Size and CRC-32 of a file, read in blocks through `buffer` (kept between calls so a run over
// many files allocates once). With `expectedSize`, a file of another size is not read at all
// (OtherSize, `size` set). Missing when there is no such file, NotAFile for a folder or device.
FileCrc crcOfFile(const std::string& path, std::vector<unsigned char>& buffer, uint64_t& size,
                  uint32_t& crc, const uint64_t* expectedSize = nullptr);

}  // namespace host
