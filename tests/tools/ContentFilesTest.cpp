// The generated asset root's non-picture files: audio, fonts, property lists, levels, and
// the generator's determinism and output-folder guard.
#include "tools/gen/content_Util.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two kinds of test live here. Those on the GeneratedRoot fixture only read the asset root built
// beforehand at kRoot, while the ContentGenerator ones work in temporary folders, either by
// starting the generator as a child process through run() or by calling content::OutputFolder
// directly. Small readers such as walkMp3, decodePng, readPlist and manifestNames turn a file into
// plain values, and the tests compare those with expectations written out by hand. The tests share
// no changing state, so they can run in any order.
const fs::path kRoot = BRAMBLESHOT_ASSETS_DIR;

// A missing or unreadable file gives an empty string, just as an empty file does, so callers that
// care must check the result. Binary mode keeps the bytes exact for the audio walks and the
// byte-for-byte comparisons.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a program with an argument vector (no shell); returns its exit status.
int run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which outlive the call. The cast is only there
    // because execv takes char* const[]; it does not change the text.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null entry.
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which exit() would run and flush a second time. The parent then
        // sees status 127, which matches neither the 0 nor the 1 the tests expect.
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0)
        return -1;
    // A child ended by a signal has no exit status and is reported as -1, like a failed fork or
    // wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Clears leftovers of an earlier process with the same id but does not create the folder; a caller
// that needs it to exist creates it. The process id keeps test processes running side by side
// apart, and the name keeps folders within one process apart.
fs::path tempFolder(const std::string& name)
{
    fs::path p = fs::temp_directory_path() / ("brambleshot-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(p);
    return p;
}

// Maps each regular file's path relative to root to its bytes, so two trees in different places
// can be compared with a single ==.
std::map<std::string, std::string> allFiles(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).string()] = readFile(e.path());
    return files;
}

class GeneratedRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so a root that was not built
        // gives this one message instead of a string of missing files.
        if (!fs::is_directory(kRoot))
            FAIL() << "no generated asset root at " << kRoot << " (build the generated_assets target)";
    }
};

// What walkMp3 found. A positive frames means the walk ended exactly at the end of the file; a
// negative one is the count of frames read before it went wrong. version and layer are the raw
// header bit codes, not the usual numbers, and like rate they come from the last header examined,
// while bitrates has one entry per counted frame.
struct Mp3Info {
    int frames = 0;
    int version = 0, layer = 0, rate = 0;
    std::vector<int> bitrates;
    bool tags = false;
};

// Walks the MPEG frames from the first byte: any tag, junk or broken frame stops the walk short.
Mp3Info walkMp3(const std::string& b)
{
    // Indexed by the four bitrate bits of an MPEG-1 layer III header. The zeros at both ends stand
    // for "free" and "bad", which give no usable frame length, so the walk stops there; the zero
    // in rates does the same for the reserved code.
    static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    Mp3Info info;
    // An ID3v2 tag opens the file, while an ID3v1 tag fills its last 128 bytes and starts with
    // TAG.
    info.tags = b.compare(0, 3, "ID3") == 0 || (b.size() > 128 && b.compare(b.size() - 128, 3, "TAG") == 0);
    size_t at = 0;
    while (at + 4 <= b.size()) {
        const auto* h = reinterpret_cast<const unsigned char*>(b.data() + at);
        // A frame header starts with eleven set bits: the whole first byte and the top three bits
        // of the second.
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
            break;
        info.version = (h[1] >> 3) & 3; // 3 = MPEG-1
        info.layer = (h[1] >> 1) & 3;   // 1 = layer III
        int bitrate = kbps[h[2] >> 4];
        info.rate = rates[(h[2] >> 2) & 3];
        if (bitrate == 0 || info.rate == 0)
            break;
        info.bitrates.push_back(bitrate);
        // A layer III frame takes 144 * bitrate / rate bytes, rounded down, plus one if the
        // padding bit is set. At 128 kbps and 44100 Hz that is 417 bytes, or 418 with padding. The
        // step must be exact, since the next header is looked for right there.
        at += size_t(144 * bitrate * 1000 / info.rate + ((h[2] >> 1) & 1));
        ++info.frames;
    }
    // Also catches a last frame that is cut short, because at then lies past the end. With no
    // frame read the count stays 0, which the caller's check for more than 0 rejects as well.
    if (at != b.size())
        info.frames = -info.frames;
    return info;
}

TEST_F(GeneratedRoot, EveryMp3IsCbrMpeg1LayerThreeWithoutTags)
{
    // name -> (shortest, longest) seconds
    const std::map<std::string, std::pair<double, double>> mp3 = {
        {"Beehive.mp3", {9, 11}},           {"Bird_scream.mp3", {0.5, 3.3}}, {"hatch.mp3", {0.3, 0.8}},
        {"long_scream.mp3", {3, 4}},        {"Punch.mp3", {0.1, 0.4}},       {"reward.mp3", {0.6, 1.0}},
        {"Splatz.mp3", {0.3, 0.8}},         {"Comedic Juggernaut.mp3", {60, 90}}, {"Waunobe March.mp3", {30, 60}},
        {"FluffingADuck.mp3", {60, 120}},   {"DumDumDum.mp3", {4, 8}},
    };
    for (const auto& [name, range] : mp3) {
        SCOPED_TRACE(name);
        std::string bytes = readFile(kRoot / "Audio" / name);
        ASSERT_FALSE(bytes.empty());
        Mp3Info info = walkMp3(bytes);
        EXPECT_FALSE(info.tags);
        ASSERT_GT(info.frames, 0) << "frame walk broke after " << -info.frames << " frames";
        EXPECT_EQ(info.version, 3);
        EXPECT_EQ(info.layer, 1);
        EXPECT_EQ(info.rate, 44100);
        // Constant bitrate means that every frame repeats the first one's rate.
        for (int k : info.bitrates)
            ASSERT_EQ(k, info.bitrates.front());
        EXPECT_GE(info.bitrates.front(), 96);
        EXPECT_LE(info.bitrates.front(), 128);
        // An MPEG-1 layer III frame holds 1152 samples, so 383 frames at 44100 Hz last about
        // 10.005 seconds.
        double seconds = info.frames * 1152.0 / info.rate;
        EXPECT_GE(seconds, range.first);
        EXPECT_LE(seconds, range.second + 0.1); // the encoder pads the last frame
    }
}

TEST_F(GeneratedRoot, EveryWavIsMonoPcm16)
{
    const std::map<std::string, std::pair<double, double>> wav = {
        {"beep.wav", {0.1, 0.2}},       {"Bird_death_scream.wav", {0.4, 0.8}}, {"boing.wav", {0.2, 0.4}},
        {"boost.wav", {0.2, 0.4}},      {"KABLOOM.wav", {0.8, 1.2}},           {"short_scream.wav", {0.3, 0.5}},
        {"Thud.wav", {0.15, 0.35}},     {"Twang.wav", {0.3, 0.5}},             {"wilhelm.wav", {0.6, 1.0}},
    };
    // The casts to unsigned char keep bytes of 0x80 and above from turning negative where char is
    // signed. Bytes 44 AC 00 00 read through le32 give 0xAC44, which is 44100. Neither lambda
    // checks bounds.
    auto le16 = [](const std::string& b, size_t at) { return unsigned((unsigned char)b[at]) | unsigned((unsigned char)b[at + 1]) << 8; };
    auto le32 = [&](const std::string& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; };
    for (const auto& [name, range] : wav) {
        SCOPED_TRACE(name);
        std::string b = readFile(kRoot / "Audio" / name);
        // All the fixed offsets below lie within these 44 bytes, so this has to stop the test
        // before they are read.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        // The RIFF size leaves out its own eight bytes of tag and length.
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(le16(b, 20), 1u); // PCM
        EXPECT_EQ(le16(b, 22), 1u); // mono
        unsigned rate = le32(b, 24);
        EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
        EXPECT_EQ(le16(b, 34), 16u);
        // The data chunk must follow a 16-byte fmt chunk directly: 12 + 8 + 16 = 36. Together with
        // the length check below, this rules out further chunks before or after the samples.
        EXPECT_EQ(b.substr(36, 4), "data");
        EXPECT_EQ(le32(b, 40), b.size() - 44);
        // Two bytes per mono sample: 44100 data bytes at 22050 Hz make one second.
        double seconds = (b.size() - 44) / 2.0 / rate;
        EXPECT_GE(seconds, range.first);
        EXPECT_LE(seconds, range.second);
    }
    // Exactly the twenty names the game plays, no more.
    int count = 0;
    for (const auto& e : fs::directory_iterator(kRoot / "Audio"))
        count += e.is_regular_file() ? 1 : 0;
    // Eleven mp3 names and nine wav names are checked one by one in the two audio tests, so a
    // total of 20 leaves no room for an extra file.
    EXPECT_EQ(count, 20);
}

// Decodes all pixels rather than just the header, so a damaged picture body fails too. If the
// header cannot be read, w and h keep the caller's values.
bool decodePng(const fs::path& path, unsigned& w, unsigned& h)
{
    png_image image;
    // libpng's simplified API needs a zeroed structure with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    w = image.width;
    h = image.height;
    png_image_free(&image);
    return ok;
}

TEST_F(GeneratedRoot, FontsCoverPrintableAsciiOnOnePage)
{
    // Font number and its line height. Number 2 is left out on purpose; the end of the test checks
    // that it has no file.
    const std::pair<int, int> fonts[] = {{1, 15}, {3, 20}, {4, 30}, {5, 42}, {6, 62}, {7, 85}, {8, 126}};
    const std::regex common(R"(common lineHeight=(\d+) base=(\d+) scaleW=(\d+) scaleH=(\d+) pages=1)");
    // The backslash before the closing quote is needed: without it, the bracket and quote would
    // end the raw string early. The regex still matches a plain quote.
    const std::regex page(R"(page id=0 file="(\d+\.png)\")");
    // Groups used below: 1 id, 2 x, 3 y, 4 width, 5 height, 8 xadvance. Only the offsets may be
    // negative.
    const std::regex ch(R"(char id=(\d+) x=(\d+) y=(\d+) width=(\d+) height=(\d+) xoffset=(-?\d+) yoffset=(-?\d+) xadvance=(\d+))");
    const std::regex kern(R"(kernings count=(\d+))");
    for (auto [number, lineHeight] : fonts) {
        SCOPED_TRACE("font " + std::to_string(number));
        std::string fnt = readFile(kRoot / "Fonts" / (std::to_string(number) + ".fnt"));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(fnt, m, common));
        EXPECT_EQ(std::stoi(m[1]), lineHeight);
        // Taken out as numbers now, because the next search reuses m and overwrites its groups. m
        // also points into fnt, which must stay unchanged while m is in use.
        unsigned scaleW = unsigned(std::stoul(m[3])), scaleH = unsigned(std::stoul(m[4]));
        ASSERT_TRUE(std::regex_search(fnt, m, page));
        EXPECT_EQ(m[1].str(), std::to_string(number) + ".png");
        unsigned w = 0, h = 0;
        ASSERT_TRUE(decodePng(kRoot / "Fonts" / m[1].str(), w, h));
        EXPECT_EQ(w, scaleW);
        EXPECT_EQ(h, scaleH);
        // 127 entries let a character code from 32 to 126 serve directly as the index; the two
        // asserts in the loop keep other codes out.
        std::vector<bool> seen(127, false);
        for (auto it = std::sregex_iterator(fnt.begin(), fnt.end(), ch); it != std::sregex_iterator(); ++it) {
            const std::smatch& c = *it;
            int id = std::stoi(c[1]);
            ASSERT_GE(id, 32);
            ASSERT_LE(id, 126);
            seen[size_t(id)] = true;
            EXPECT_LE(std::stoul(c[2]) + std::stoul(c[4]), scaleW) << id;
            EXPECT_LE(std::stoul(c[3]) + std::stoul(c[5]), scaleH) << id;
            EXPECT_GT(std::stoi(c[8]), 0) << id;
            // The space has no picture but still has to move the pen, so its width is 0 while its
            // xadvance is positive.
            if (id == 32)
                EXPECT_EQ(std::stoi(c[4]), 0);
            else
                EXPECT_GT(std::stoi(c[4]), 0) << id;
        }
        for (int id = 32; id <= 126; ++id)
            EXPECT_TRUE(seen[size_t(id)]) << "missing char " << id;
        ASSERT_TRUE(std::regex_search(fnt, m, kern));
        EXPECT_GT(std::stoi(m[1]), 0);
    }
    EXPECT_FALSE(fs::exists(kRoot / "Fonts" / "2.fnt"));
}

// Root dict of a plist as key -> child dict (key -> element text) in file order.
using PlistEntries = std::vector<std::pair<std::string, std::map<std::string, std::pair<std::string, std::string>>>>;

// Keys and values alternate as sibling elements, so each loop takes them in pairs. A child dict
// "2" holding Start as integer 31 becomes {"2", {"Start": {"integer", "31"}}}. Keeping the element
// name lets tests check the type as well as the text. A file that does not parse gives no entries,
// and a key without a value ends its loop.
PlistEntries readPlist(const fs::path& path)
{
    PlistEntries entries;
    xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (doc == nullptr)
        return entries;
    xmlNodePtr plist = xmlDocGetRootElement(doc);
    xmlNodePtr dict = plist ? xmlFirstElementChild(plist) : nullptr;
    for (xmlNodePtr k = dict ? xmlFirstElementChild(dict) : nullptr; k; k = xmlNextElementSibling(k)) {
        xmlNodePtr v = xmlNextElementSibling(k);
        if (!v)
            break;
        xmlChar* name = xmlNodeGetContent(k);
        std::map<std::string, std::pair<std::string, std::string>> fields;
        for (xmlNodePtr fk = xmlFirstElementChild(v); fk; fk = xmlNextElementSibling(xmlNextElementSibling(fk))) {
            xmlNodePtr fv = xmlNextElementSibling(fk);
            if (!fv)
                break;
            xmlChar* key = xmlNodeGetContent(fk);
            xmlChar* text = xmlNodeGetContent(fv);
            fields[reinterpret_cast<char*>(key)] = {reinterpret_cast<const char*>(fv->name), reinterpret_cast<char*>(text)};
            // xmlNodeGetContent hands over a new buffer that the caller must free; the map already
            // holds its own copies.
            xmlFree(key);
            xmlFree(text);
        }
        entries.push_back({reinterpret_cast<char*>(name), fields});
        xmlFree(name);
        // Steps onto the value, so that the loop's own step lands on the next key.
        k = v;
    }
    xmlFreeDoc(doc);
    return entries;
}

TEST_F(GeneratedRoot, AdventuresPlistNamesSixAdventuresOfThirtyLevels)
{
    PlistEntries e = readPlist(kRoot / "Adventures.plist");
    ASSERT_EQ(e.size(), 6u);
    for (int a = 1; a <= 6; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(e[size_t(a - 1)].first, std::to_string(a));
        auto& f = e[size_t(a - 1)].second;
        // Asserted before f["Name"] is used, since operator[] on a map adds a missing key instead
        // of reporting it.
        ASSERT_TRUE(f.count("Name"));
        EXPECT_FALSE(f["Name"].second.empty());
        EXPECT_LE(f["Name"].second.size(), 18u);
        // Ranges join without gaps: adventure 2 runs from 31 to 60, adventure 6 from 151 to 180.
        EXPECT_EQ(f["Start"], std::make_pair(std::string("integer"), std::to_string(30 * (a - 1) + 1)));
        EXPECT_EQ(f["End"], std::make_pair(std::string("integer"), std::to_string(30 * a)));
    }
}

TEST_F(GeneratedRoot, AchievementsPlistHasTheEightGoalsInOrder)
{
    const char* names[] = {"Winter Planner", "Lock Picker", "Nest Nabber", "Bird Basher",
                           "Spider Smasher", "Bee Buster", "Enemy Eliminator", "Damaging Defense"};
    PlistEntries e = readPlist(kRoot / "Achievements.plist");
    ASSERT_EQ(e.size(), 8u);
    std::set<int> ids;
    // regex_match must cover the whole text, so exactly one %d followed by one %s is allowed and
    // no other percent sign. goal permits a single %d in the same way.
    const std::regex format(R"([^%]*%d[^%]*%s[^%]*)");
    const std::regex goal(R"([^%]*%d[^%]*)");
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(e[i].first, names[i]);
        auto& f = e[i].second;
        EXPECT_FALSE(f.count("AtNewLevel"));
        EXPECT_EQ(f["Fields"].first, "string");
        EXPECT_EQ(f["Fields"].second.find(' '), std::string::npos);
        int bronze = std::stoi(f["Bronze"].second), silver = std::stoi(f["Silver"].second), gold = std::stoi(f["Gold"].second);
        EXPECT_LT(bronze, silver);
        EXPECT_LT(silver, gold);
        // insert reports false for a value already in the set, so a repeated ID fails here.
        EXPECT_TRUE(ids.insert(std::stoi(f["ID"].second)).second);
        EXPECT_TRUE(std::regex_match(f["Format"].second, format)) << f["Format"].second;
        EXPECT_TRUE(std::regex_match(f["GoalFormat"].second, goal)) << f["GoalFormat"].second;
        EXPECT_EQ(f["InitialFormat"].second.find('%'), std::string::npos);
        // With six added and a limit of 40, a text of 34 bytes passes and one of 35 fails.
        for (const char* k : {"Format", "GoalFormat", "InitialFormat"})
            EXPECT_LE(f[k].second.size() + 6, 40u) << k;
    }
}

TEST_F(GeneratedRoot, EveryLevelFileExists)
{
    int count = 0;
    for (int n = 0; n <= 180; ++n) {
        // Thirty levels per adventure: level 30 gives 29 / 30 + 1 = 1, level 31 gives 2 and level
        // 180 gives 6. Level 0 sits in adventure 1 as an extra.
        int adventure = n == 0 ? 1 : (n - 1) / 30 + 1;
        fs::path p = kRoot / "Adventures" / std::to_string(adventure) / ("level" + std::to_string(n) + ".xml");
        EXPECT_TRUE(fs::is_regular_file(p)) << p;
        count += fs::is_regular_file(p) ? 1 : 0;
    }
    EXPECT_EQ(count, 181);
    // Levels 0 to 30, and nothing else in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(kRoot / "Adventures" / "1"), fs::directory_iterator()), 31);
}

TEST(ContentGenerator, SameSeedGivesTheSameBytesAndOtherSeedsOtherLevels)
{
    fs::path a = tempFolder("content-a"), b = tempFolder("content-b"), c = tempFolder("content-c");
    ASSERT_EQ(run({BRAMBLESHOT_ASSET_GEN, "--out", a.string(), "--only", "content"}), 0);
    ASSERT_EQ(run({BRAMBLESHOT_ASSET_GEN, "--out", b.string(), "--only", "content"}), 0);
    auto fa = allFiles(a), fb = allFiles(b);
    // The fonts are seven .fnt files with one .png each. The sum is 218.
    EXPECT_EQ(fa.size(), 2u + 14u + 20u + 181u + 1u); // plists, fonts, audio, levels, manifest
    EXPECT_TRUE(fa == fb);
    // The comparison above only says whether the trees differ; this loop names the files that do.
    // It must come second, as fb[name] adds entries that are missing.
    for (const auto& [name, bytes] : fa)
        EXPECT_EQ(bytes, fb[name]) << name;

    ASSERT_EQ(run({BRAMBLESHOT_ASSET_GEN, "--out", c.string(), "--only", "content", "--seed", "99"}), 0);
    auto fc = allFiles(c);
    // Level 75 belongs to adventure 3, as 74 / 30 + 1 = 3. Levels follow the seed, while the
    // achievement list must not.
    EXPECT_NE(fa["Adventures/3/level75.xml"], fc["Adventures/3/level75.xml"]);
    EXPECT_EQ(fa["Achievements.plist"], fc["Achievements.plist"]);
    for (const fs::path& p : {a, b, c})
        fs::remove_all(p);
}

// The names a manifest lists, in its order.
std::vector<std::string> manifestNames(const fs::path& root)
{
    std::istringstream in(readFile(root / "Manifest.txt"));
    std::string line;
    std::vector<std::string> names;
    std::getline(in, line);
    // EXPECT rather than ASSERT, because gtest's fatal checks cannot be used in a function that
    // returns a value.
    EXPECT_EQ(line.rfind("brambleshot-assets 1 ", 0), 0u) << line;
    while (std::getline(in, line)) {
        // A line is eight characters, a space, a second field, a space and the name. Searching
        // from index 9 finds the space after the second field, so a name with spaces of its own,
        // such as "IPad/gold glow.png", stays whole.
        const size_t gap = line.find(' ', 9);
        EXPECT_EQ(line.find(' '), 8u) << line;
        names.push_back(gap == std::string::npos ? "" : line.substr(gap + 1));
    }
    return names;
}

TEST_F(GeneratedRoot, ManifestIsWrittenLastAndListsEveryOtherFileInOrder)
{
    std::vector<std::string> files;
    const auto manifestTime = fs::last_write_time(kRoot / "Manifest.txt");
    for (const auto& e : fs::recursive_directory_iterator(kRoot)) {
        if (!e.is_regular_file() || e.path() == kRoot / "Manifest.txt")
            continue;
        files.push_back(fs::relative(e.path(), kRoot).generic_string());
        // Equal times are allowed, since files written in quick succession can share a timestamp.
        EXPECT_LE(e.last_write_time(), manifestTime) << files.back();
    }
    // Directory iteration has no set order, so the sort supplies the byte order that the manifest
    // is expected to follow.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(manifestNames(kRoot), files);
}

TEST(ContentGenerator, ManifestOnlyListsAFolderMadeByHand)
{
    fs::path root = tempFolder("manifest-only");
    fs::create_directories(root / "IPad");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // generator starts. The space in the name tests how manifest lines are split.
    std::ofstream(root / "IPad" / "gold glow.png") << "picture";
    std::ofstream(root / "Adventures.plist") << "<plist/>";
    ASSERT_EQ(run({BRAMBLESHOT_ASSET_GEN, "--out", root.string(), "--only", "manifest"}), 0);
    EXPECT_EQ(manifestNames(root), (std::vector<std::string>{"Adventures.plist", "IPad/gold glow.png"}));
    fs::remove_all(root);
}

TEST(ContentGenerator, AFailedRunLeavesNoManifest)
{
    fs::path root = tempFolder("failed-run"), outside = tempFolder("failed-run-outside");
    fs::create_directories(root);
    fs::create_directories(outside);
    // A manifest from an earlier run; the failed run has to remove it, not merely avoid writing a
    // new one.
    std::ofstream(root / "Manifest.txt") << "brambleshot-assets 1 0\n";
    fs::create_directory_symlink(outside, root / "Fonts"); // every font write is refused
    // Exactly 1 is the generator's own failure. A program that could not start would give 127, and
    // one ended by a signal -1.
    EXPECT_EQ(run({BRAMBLESHOT_ASSET_GEN, "--out", root.string(), "--only", "content"}), 1);
    EXPECT_FALSE(fs::exists(root / "Manifest.txt"));
    EXPECT_TRUE(fs::is_empty(outside));
    fs::remove_all(root);
    fs::remove_all(outside);
}

TEST(ContentGenerator, RefusesToWriteOutsideItsFolder)
{
    fs::path root = tempFolder("guard");
    fs::path outside = tempFolder("guard-outside");
    fs::create_directories(root);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, root / "link");
    content::OutputFolder folder(root.string());
    // These cover climbing out at the start and in the middle, an absolute path, empty and "."
    // components, a backslash, and a link inside the root that leads outside.
    for (const char* bad : {"../escape.txt", "/tmp/escape.txt", "a/../../escape.txt", "", "a//b", "./x", "link/escape.txt", "a\\b"})
        EXPECT_FALSE(folder.write(bad, std::string("x"))) << bad;
    EXPECT_TRUE(fs::is_empty(outside));
    // An ordinary name must still work, including creating the Fonts folder, which does not exist
    // yet. Without this, a write that refused everything would pass.
    EXPECT_TRUE(folder.write("Fonts/1.fnt", std::string("ok")));
    EXPECT_EQ(readFile(root / "Fonts" / "1.fnt"), "ok");
    fs::remove_all(root);
    fs::remove_all(outside);
}

} // namespace
