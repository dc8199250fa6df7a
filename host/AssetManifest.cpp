/*
 * Makes and reads the list of the files in an asset folder: a first line with their number, then a
 * line with checksum, size and name for each. writeFor() walks the folder, takes size and checksum
 * from crcOfFile() and writes what format() returns. parse() goes the other way and is strict: the
 * first line that does not fit ends it with a message, and the entries read up to then stay in the
 * vector.
 */
#include "host/AssetManifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace host {

namespace fs = std::filesystem;

namespace {

// Ends in a space because the number of files follows directly.
constexpr const char* kMagic = "brambleshot-assets 1 ";
constexpr size_t kBlock = 1 << 20;

bool allDigits(const std::string& s) {
    // Nineteen digits always fit in 64 bits, so std::stoull() cannot go out of range on a text
    // that passes here.
    if (s.empty() || s.size() > 19) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool parseHex32(const std::string& s, uint32_t& value) {
    if (s.size() != 8) return false;
    value = 0;
    for (char c : s) {
        // Lower case only, as format() writes it: "0000001f" gives 31, "0000001F" is refused.
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        value = value << 4 | static_cast<uint32_t>(d);
    }
    return true;
}

// Relative, '/'-separated, and staying inside the root.
bool insideRoot(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    // The length 3 is needed: without it the string would end at its own null character, and names
    // holding one would pass.
    if (name.find_first_of(std::string("\\\r\0", 3)) != std::string::npos) return false;
    size_t start = 0;
    // Runs once more when start equals the size, so that "a/" is refused for its empty last part,
    // just as "a//b" is for its middle one.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string lineError(size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

std::string AssetManifest::format(std::vector<AssetManifestEntry> entries) {
    // Sorted by name, so the same files give the same text in whatever order the folder was
    // walked.
    std::sort(entries.begin(), entries.end(),
              [](const AssetManifestEntry& a, const AssetManifestEntry& b) { return a.name < b.name; });
    std::string text = kMagic + std::to_string(entries.size()) + "\n";
    char crc[16];
    for (const AssetManifestEntry& e : entries) {
        std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(e.crc));
        text += std::string(crc) + " " + std::to_string(e.size) + " " + e.name + "\n";
    }
    return text;
}

bool AssetManifest::parse(const std::string& text, std::vector<AssetManifestEntry>& entries,
                          std::string& error) {
    entries.clear();
    const std::string magic = kMagic;
    const size_t firstEnd = text.find('\n');
    // The order of the tests matters: the number is cut out only once the magic is known to be
    // there and the line to have an end.
    if (text.compare(0, magic.size(), magic) != 0 || firstEnd == std::string::npos ||
        !allDigits(text.substr(magic.size(), firstEnd - magic.size()))) {
        error = lineError(1, "not the start of a list of the game's files");
        return false;
    }
    const uint64_t count = std::stoull(text.substr(magic.size(), firstEnd - magic.size()));
    // With a newline at the very end, every search for a line's end below succeeds.
    if (text.back() != '\n') {
        error = "cut off in its last line";
        return false;
    }
    std::set<std::string> seen;
    size_t line = 1;
    for (size_t start = firstEnd + 1; start < text.size();) {
        ++line;
        const size_t end = text.find('\n', start);
        const std::string row = text.substr(start, end - start);
        start = end + 1;
        const size_t gap1 = row.find(' ');
        // The name is all that follows the second space and may hold spaces itself: "0000001f 12
        // my file.png" names "my file.png". An empty line has no gap and is refused.
        const size_t gap2 = gap1 == std::string::npos ? gap1 : row.find(' ', gap1 + 1);
        AssetManifestEntry e;
        if (gap2 == std::string::npos || !parseHex32(row.substr(0, gap1), e.crc) ||
            !allDigits(row.substr(gap1 + 1, gap2 - gap1 - 1))) {
            error = lineError(line, "not \"CRC SIZE NAME\"");
            return false;
        }
        e.size = std::stoull(row.substr(gap1 + 1, gap2 - gap1 - 1));
        e.name = row.substr(gap2 + 1);
        if (!insideRoot(e.name)) {
            error = lineError(line, "\"" + e.name + "\" is not a name inside the folder");
            return false;
        }
        if (!seen.insert(e.name).second) {
            error = lineError(line, "\"" + e.name + "\" is listed twice");
            return false;
        }
        entries.push_back(std::move(e));
    }
    // Catches a list cut off exactly between two lines, where each line left is still whole.
    if (entries.size() != count) {
        error = "lists " + std::to_string(entries.size()) + " files, its first line " +
                std::to_string(count);
        return false;
    }
    return true;
}

bool AssetManifest::writeFor(const std::string& root, std::string& error) {
    std::vector<AssetManifestEntry> entries;
    std::vector<unsigned char> buffer;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        AssetManifestEntry e;
        e.name = it->path().lexically_relative(root).generic_string();
        // The list cannot hold its own checksum, since writing it would change it. Only the one
        // directly in the root is skipped; the relative name of one in a subfolder differs.
        if (e.name == kFileName) continue;
        if (crcOfFile(it->path().string(), buffer, e.size, e.crc) != FileCrc::Read) {
            error = "cannot read " + it->path().string();
            return false;
        }
        entries.push_back(std::move(e));
    }
    // An error while walking also ends the loop, so it is told apart from a normal end here,
    // before an incomplete list is written.
    if (ec) {
        error = "cannot list " + root + ": " + ec.message();
        return false;
    }
    const std::string path = (fs::path(root) / kFileName).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << format(std::move(entries));
    // Closed before the check, so that a failure to write out the last buffered bytes is seen too.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The caller owns `buffer` and can pass it again for the next file to save the allocation. `crc`
// is set only when the result is Read, while `size` may also be set on other results. A null
// `expectedSize` means any size will do.
FileCrc crcOfFile(const std::string& path, std::vector<unsigned char>& buffer, uint64_t& size,
                  uint32_t& crc, const uint64_t* expectedSize) {
    // Non-blocking so that a pipe put in a file's place is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileCrc::Missing : FileCrc::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return FileCrc::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileCrc::NotAFile;
    }
    size = static_cast<uint64_t>(st.st_size);
    // A wrong size is settled here without reading the file.
    if (expectedSize && *expectedSize != size) {
        ::close(fd);
        return FileCrc::OtherSize;
    }
    if (buffer.size() < kBlock) buffer.resize(kBlock);
    uLong running = ::crc32(0L, Z_NULL, 0);
    uint64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // A read broken off by a signal took nothing and is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return FileCrc::Unreadable;
        }
        if (n == 0) break;
        running = ::crc32(running, buffer.data(), static_cast<uInt>(n));
        total += static_cast<uint64_t>(n);
    }
    ::close(fd);
    // A file that grows or shrinks while it is read is counted by what was read.
    size = total;
    crc = static_cast<uint32_t>(running);
    // Checked again with the bytes really read, as the file may have changed since its size was
    // taken.
    if (expectedSize && *expectedSize != size) return FileCrc::OtherSize;
    return FileCrc::Read;
}

}  // namespace host
