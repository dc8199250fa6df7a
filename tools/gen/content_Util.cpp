/*
 * Gives the generator repeatable random numbers and confines its file output to one folder. Prng's
 * only state is a counter that advances with each draw, so the number and order of draws decide
 * the results. A write gets its full path from pathFor, which checks the text of the name first
 * and then where it resolves on disk.
 */
#include "tools/gen/content_Util.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace content {

uint64_t Prng::next()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Prng::range(int lo, int hi)
{
    // Returns without a draw, so the sequence does not advance.
    if (hi <= lo)
        return lo;
    // Widened to 64 bits before subtracting, so bounds far apart do not overflow int. For 3 to 7
    // the span is 5 and the remainder 0 to 4.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
    return lo + static_cast<int>(next() % span);
}

double Prng::unit()
{
    // 53 bits fit a double exactly; the largest result is 1 - 2^-53, so 1 never comes out.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

uint64_t mixSeed(uint64_t base, uint64_t a, uint64_t b, uint64_t c)
{
    // A multiplier of its own for each number keeps (1, 2) and (2, 1) apart; an omitted number is
    // 0 and leaves the seed unchanged.
    Prng p(base ^ (a * 0x100000001B3ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ (c * 0x165667B19E3779F9ull));
    p.next();
    return p.next();
}

bool isSafeRelativeName(const std::string& relative)
{
    if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string::npos
        || relative.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // The bound includes size() so that the empty part after a final slash is seen: "a/" is
    // refused.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        std::string part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

OutputFolder::OutputFolder(std::string root) : root_(std::move(root))
{
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
}

std::string OutputFolder::pathFor(const std::string& relative) const
{
    if (root_.empty() || !isSafeRelativeName(relative))
        return "";
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::weakly_canonical(fs::path(root_), ec);
    if (ec)
        return "";
    fs::path full = fs::weakly_canonical(base / relative, ec);
    if (ec)
        return "";
    // A symbolic link inside the folder could still point outside it.
    auto rel = full.lexically_relative(base);
    if (rel.empty() || rel.native().rfind("..", 0) == 0)
        return "";
    return full.string();
}

bool OutputFolder::write(const std::string& relative, const std::string& bytes) const
{
    return write(relative, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool OutputFolder::write(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    std::string path = pathFor(relative);
    if (path.empty()) {
        logLine("refusing to write outside the output folder: " + relative);
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        logLine("cannot write " + path);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only in the check after it.
    out.close();
    if (!out) {
        logLine("write failed: " + path);
        return false;
    }
    return true;
}

void putLE16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void putLE32(std::vector<uint8_t>& out, uint32_t v)
{
    putLE16(out, v & 0xFFFF);
    putLE16(out, (v >> 16) & 0xFFFF);
}

void logLine(const std::string& text)
{
    std::fprintf(stderr, "asset_gen: %s\n", text.c_str());
}

std::string xmlEscape(const std::string& text)
{
    // One pass over the input, so an ampersand just added is not escaped again. Apostrophes stay:
    // attribute values need double quotes.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace content
