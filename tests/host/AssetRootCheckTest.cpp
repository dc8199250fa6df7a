// The start-up check of the asset root: damaged copies of the generated root, foreign and empty
// folders, and the manifest's own format; the real program on a few of them.
#include "host/AssetRootCheck.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/AssetManifest.h"
#include "tests/host/HostRun.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using host::AssetManifest;
using host::AssetManifestEntry;
using host::AssetRootCheck;
using engine::test::TempDir;
using Verdict = AssetRootCheck::Verdict;

// Builds throwaway folders, runs AssetRootCheck::of on them and compares verdict, faults and
// message; the manifest tests pass text straight to AssetManifest, and the last group starts the
// host program and reads its exit status and stderr. Damaged roots are mirrors of the generated
// one and share its files through hard links. A mirrored file must therefore be removed before
// other bytes are written under its name, or the build's own assets would change. Row tables hold
// functions that make the folder, because the temporary directory exists only once a test runs.
const fs::path kGenerated = fs::path(BRAMBLESHOT_BUILD_DIR) / "assets";

// A file that cannot be opened gives an empty string rather than an error, so callers see it as a
// mismatch in what they compare.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates whatever is already at the path, through a hard link too, so a mirrored file has to be
// unlinked before this is called on it.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The generated root mirrored into `to` by hard links (a copy where links cannot be made),
// so a row costs a folder walk rather than 15 MB. A damaged file is replaced, never written
// through its link.
void mirrorGenerated(const fs::path& to) {
    // The walk yields a folder before its contents, so a file's parent is already there. It does
    // not yield the top folder itself, so `to` must exist beforehand.
    for (const auto& e : fs::recursive_directory_iterator(kGenerated)) {
        const fs::path target = to / fs::relative(e.path(), kGenerated);
        if (e.is_directory()) {
            fs::create_directories(target);
            continue;
        }
        // With an error code the failed link is reported instead of thrown, which is what lets the
        // copy take over, for example when the temporary folder is on another file system.
        std::error_code ec;
        fs::create_hard_link(e.path(), target, ec);
        if (ec) fs::copy_file(e.path(), target);
    }
}

// One kind for each thing the check compares: presence, size and checksum.
enum class Damage { Remove, Truncate, Garbage };

void damage(const fs::path& root, const std::string& name, Damage how) {
    const fs::path path = root / name;
    // Read before the removal, since both kinds of replacement are derived from the original
    // bytes.
    const std::string bytes = readFile(path);
    // Drops only the mirror's name for the file; the generated root keeps its own link and
    // content.
    fs::remove(path);
    switch (how) {
        case Damage::Remove: break;
        // Half by integer division: 7 bytes become 3. The file needs at least one byte for its
        // size to change.
        case Damage::Truncate: writeFile(path, bytes.substr(0, bytes.size() / 2)); break;
        case Damage::Garbage: {
            // Same size, other bytes: only the checksum can tell.
            std::string garbage(bytes.size(), '\0');
            // The cast keeps the low eight bits, so the bytes run 7, 138, 13 and so on.
            for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 131 + 7);
            // A file that already held this very pattern would pass the check, so one byte is
            // inverted.
            if (garbage == bytes) garbage[0] = static_cast<char>(~garbage[0]);
            writeFile(path, garbage);
            break;
        }
    }
}

// Its name in test names, and what the message says of it.
struct DamageText {
    const char* label;
    // Only the fixed part of the text. For a truncated file it is the middle of a phrase with the
    // two sizes on either side, which depend on the file.
    const char* problem;
};

DamageText textOf(Damage how) {
    switch (how) {
        case Damage::Remove: return {"removed", ": missing"};
        case Damage::Truncate: return {"truncated", " bytes, expected "};
        case Damage::Garbage: return {"garbage", ": content changed (CRC-32 "};
    }
    // Not reached for the three kinds above; a new kind of damage needs its own case.
    return {"", ""};
}

class GeneratedRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // FAIL in SetUp keeps the test body from running, so without generated assets each test
        // reports this one cause instead of a trail of later errors.
        if (!fs::is_regular_file(kGenerated / AssetManifest::kFileName)) {
            FAIL() << "no generated asset root with a manifest at " << kGenerated;
        }
    }
};

TEST_F(GeneratedRootTest, TheGeneratedRootIsWholeAndEveryFileIsListed) {
    const AssetRootCheck check = AssetRootCheck::of(kGenerated.string());
    EXPECT_TRUE(check.whole()) << check.message();
    EXPECT_EQ(check.message(), "");
    size_t files = 0;
    // Adds 1 for a regular file and 0 for a folder.
    for (const auto& e : fs::recursive_directory_iterator(kGenerated)) files += e.is_regular_file();
    EXPECT_EQ(check.listedFiles(), files - 1);  // all but the manifest
}

// One file of each kind the game reads, each damaged each way.
const char* const kKinds[] = {
    "IPad/world_bg.png",       // a picture
    "IPad/squirrel1.plist",    // a sheet's frame list
    "IPhone/squirrel1.png",    // a sheet's picture
    "Fonts/1.fnt",             // a font
    "Audio/Comedic Juggernaut.mp3",  // a sound, with a blank in its name
    "Adventures/1/level1.xml",  // a shipped level
    "Adventures.plist",
};

struct DamagedRow {
    std::string name;
    Damage how;
};

// The parameter interface is not itself a test class, so combining it with the fixture leaves a
// single Test base.
class DamagedFileTest : public GeneratedRootTest, public ::testing::WithParamInterface<DamagedRow> {};

TEST_P(DamagedFileTest, IsNamedWithWhatIsWrong) {
    const DamagedRow& row = GetParam();
    TempDir dir("brambleshot-assets");
    mirrorGenerated(dir.fsPath());
    damage(dir.fsPath(), row.name, row.how);

    const AssetRootCheck check = AssetRootCheck::of(dir.path());
    EXPECT_EQ(check.verdict(), Verdict::Damaged);
    ASSERT_EQ(check.faultCount(), 1u);
    EXPECT_EQ(check.firstFaults()[0].name, row.name);
    const std::string message = check.message();
    // The total after "1 of" is left open because it grows with the generated root.
    EXPECT_NE(message.find(dir.path() + " is damaged: 1 of "), std::string::npos) << message;
    // The line break and two blanks pin the name to the start of its own line in the list.
    EXPECT_NE(message.find("\n  " + row.name), std::string::npos) << message;
    EXPECT_NE(message.find(textOf(row.how).problem), std::string::npos) << message;
}

std::vector<DamagedRow> damagedRows() {
    std::vector<DamagedRow> rows;
    for (const char* name : kKinds) {
        // Seven files by three kinds of damage make 21 tests.
        for (Damage how : {Damage::Remove, Damage::Truncate, Damage::Garbage}) rows.push_back({name, how});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedFileTest, ::testing::ValuesIn(damagedRows()),
                         [](const ::testing::TestParamInfo<DamagedRow>& info) {
                             std::string n;
                             // Test names may hold only letters, digits and underscores, so
                             // Fonts/1.fnt removed becomes Fonts_1_fnt_removed. Names that differ
                             // only in punctuation would collide. The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (char c : info.param.name) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n + "_" + textOf(info.param.how).label;
                         });

TEST_F(GeneratedRootTest, ManyFaultsListTheFirstTenAndCountTheRest) {
    TempDir dir("brambleshot-assets");
    mirrorGenerated(dir.fsPath());
    // Audio sorts before Fonts, so with 20 sounds gone the ten listed faults are all sounds and
    // the fonts appear only in the count.
    fs::remove_all(dir.fsPath() / "Audio");
    fs::remove_all(dir.fsPath() / "Fonts");
    const AssetRootCheck check = AssetRootCheck::of(dir.path());
    EXPECT_EQ(check.verdict(), Verdict::Damaged);
    EXPECT_EQ(check.faultCount(), 34u);  // 20 sounds, 7 fonts of two files each
    EXPECT_EQ(check.firstFaults().size(), AssetRootCheck::kListed);
    const std::string message = check.message();
    EXPECT_NE(message.find("34 of "), std::string::npos) << message;
    EXPECT_NE(message.find("  Audio/Beehive.mp3: missing\n"), std::string::npos) << message;
    // 34 faults less the 10 listed.
    EXPECT_NE(message.find("  and 24 more\n"), std::string::npos) << message;
    // However many threads read, the faults come in the manifest's order.
    EXPECT_EQ(AssetRootCheck::of(dir.path(), 1).message(), message);
    // Seven readers finish in no fixed order, so an equal message shows that the faults are put in
    // order regardless of who found them.
    EXPECT_EQ(AssetRootCheck::of(dir.path(), 7).message(), message);
}

TEST_F(GeneratedRootTest, APipeInAFilesPlaceIsRefusedNotWaitedOn) {
    TempDir dir("brambleshot-assets");
    mirrorGenerated(dir.fsPath());
    fs::remove(dir.fsPath() / "IPad/world_bg.png");
    // Opening a pipe for reading normally blocks until someone writes, so a check that simply
    // opened it would hang here. The old file had to go first, because mkfifo fails on an existing
    // name.
    ASSERT_EQ(mkfifo(dir.file("IPad/world_bg.png").c_str(), 0600), 0);
    const AssetRootCheck check = AssetRootCheck::of(dir.path());
    ASSERT_EQ(check.faultCount(), 1u);
    EXPECT_EQ(check.firstFaults()[0].problem, "not a file");
}

TEST_F(GeneratedRootTest, FilesTheManifestDoesNotListAreNoFault) {
    TempDir dir("brambleshot-assets");
    mirrorGenerated(dir.fsPath());
    // A new name in the mirror, so no linked file is touched.
    writeFile(dir.fsPath() / "notes.txt", "a player's own file");
    EXPECT_TRUE(AssetRootCheck::of(dir.path()).whole());
}

// Folders that are not a whole root at all, and a damaged manifest.
struct FolderRow {
    const char* label;
    // Returns a path instead of just filling the directory, since some rows point at the source
    // tree or at a folder that does not exist.
    std::function<std::string(const TempDir&)> make;  // the folder to check
    Verdict verdict;
    const char* said;  // in the message
};

class NotARootTest : public GeneratedRootTest, public ::testing::WithParamInterface<FolderRow> {};

TEST_P(NotARootTest, IsRefusedWithTheManifestNamed) {
    TempDir dir("brambleshot-assets");
    const std::string root = GetParam().make(dir);
    const AssetRootCheck check = AssetRootCheck::of(root);
    EXPECT_EQ(check.verdict(), GetParam().verdict);
    EXPECT_FALSE(check.whole());
    const std::string message = check.message();
    EXPECT_NE(message.find(GetParam().said), std::string::npos) << message;
    // Each refusal, whatever its verdict, also has to mention the option that chooses the folder.
    EXPECT_NE(message.find("--assets"), std::string::npos) << message;
}

// Mirrors the generated root and replaces its manifest by what `edit` makes of the original text,
// so the listed files stay whole and the manifest alone is at fault.
std::string mirrorWithManifest(const TempDir& dir, const std::function<std::string(std::string)>& edit) {
    mirrorGenerated(dir.fsPath());
    const fs::path manifest = dir.fsPath() / AssetManifest::kFileName;
    const std::string text = readFile(manifest);
    // Unlinked first, so that the edited text does not land in the generated root's manifest.
    fs::remove(manifest);
    writeFile(manifest, edit(text));
    return dir.path();
}

const FolderRow kFolders[] = {
    {"empty", [](const TempDir& d) { return d.path(); }, Verdict::NoManifest, "  Manifest.txt: missing\n"},
    {"source_scripts", [](const TempDir&) { return std::string(BRAMBLESHOT_SOURCE_DIR) + "/scripts"; },
     Verdict::NoManifest, "/scripts is not an asset folder"},
    {"foreign_files",
     [](const TempDir& d) {
         // A file with a listed name does not make the folder a root; without a manifest the
         // verdict stays NoManifest.
         writeFile(d.fsPath() / "IPad" / "world_bg.png", "a picture of someone else's");
         return d.path();
     },
     Verdict::NoManifest, "  Manifest.txt: missing\n"},
    {"does_not_exist", [](const TempDir& d) { return d.file("nowhere"); }, Verdict::NoFolder,
     "/nowhere does not exist"},
    {"manifest_removed",
     [](const TempDir& d) {
         mirrorGenerated(d.fsPath());
         fs::remove(d.fsPath() / AssetManifest::kFileName);
         return d.path();
     },
     Verdict::NoManifest, "  Manifest.txt: missing\n"},
    {"manifest_garbage", [](const TempDir& d) { return mirrorWithManifest(d, [](std::string) { return "\x89PNG\r\n"; }); },
     Verdict::BadManifest, "  Manifest.txt: damaged (line 1"},
    {"manifest_cut_off_in_a_line",
     [](const TempDir& d) { return mirrorWithManifest(d, [](std::string t) { return t.substr(0, t.size() / 2); }); },
     Verdict::BadManifest, "  Manifest.txt: damaged ("},
    {"manifest_cut_off_after_a_line",
     [](const TempDir& d) {
         // Cuts just behind the last line break in the first half, so the remaining lines are all
         // well formed and only the count in the first line betrays the loss. Of "h\na\nb\n", 6
         // characters long, "h\na\n" is left.
         return mirrorWithManifest(d, [](std::string t) { return t.substr(0, t.rfind('\n', t.size() / 2) + 1); });
     },
     Verdict::BadManifest, "  Manifest.txt: damaged (lists "},
    {"manifest_is_a_pipe",
     [](const TempDir& d) {
         // No mirror is needed: the manifest is refused for what it is before any listed file
         // matters.
         mkfifo(d.file(AssetManifest::kFileName).c_str(), 0600);
         return d.path();
     },
     Verdict::BadManifest, "  Manifest.txt: not a file\n"},
    {"manifest_far_too_large",
     [](const TempDir& d) {
         // A valid first line, so that the size and not the format is the reason for the refusal.
         writeFile(d.fsPath() / AssetManifest::kFileName, "brambleshot-assets 1 1\n");
         // Grows the file to 64 MiB of zero bytes without writing them.
         fs::resize_file(d.fsPath() / AssetManifest::kFileName, 64u << 20);  // sparse
         return d.path();
     },
     Verdict::BadManifest, "  Manifest.txt: far too large"},
    {"manifest_is_a_folder",
     [](const TempDir& d) {
         fs::create_directories(d.fsPath() / AssetManifest::kFileName);
         return d.path();
     },
     Verdict::BadManifest, "  Manifest.txt: not a file\n"},
};

INSTANTIATE_TEST_SUITE_P(Folders, NotARootTest, ::testing::ValuesIn(kFolders),
                         [](const ::testing::TestParamInfo<FolderRow>& info) { return std::string(info.param.label); });

// ---- the manifest's own format ----

TEST(AssetManifestTest, FormatAndParseAgreeAndSortByName) {
    // Given out of order on purpose, with a name containing a blank, an empty file and a checksum
    // that needs leading zeros.
    const std::vector<AssetManifestEntry> entries = {
        {"IPad/gold glow.png", 4096, 0xdeadbeef}, {"Adventures.plist", 0, 0}, {"Audio/a b.mp3", 7, 0x0000000f}};
    const std::string text = AssetManifest::format(entries);
    // The first line ends in the number of entries. In an entry the checksum is padded to eight
    // lower-case hex digits, the size is decimal, and the name comes last so that it may contain
    // blanks.
    EXPECT_EQ(text,
              "brambleshot-assets 1 3\n"
              "00000000 0 Adventures.plist\n"
              "0000000f 7 Audio/a b.mp3\n"
              "deadbeef 4096 IPad/gold glow.png\n");
    std::vector<AssetManifestEntry> back;
    std::string error;
    ASSERT_TRUE(AssetManifest::parse(text, back, error)) << error;
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2].name, "IPad/gold glow.png");
    EXPECT_EQ(back[2].size, 4096u);
    EXPECT_EQ(back[2].crc, 0xdeadbeefu);
}

TEST(AssetManifestTest, RefusesWhatIsNotAWholeList) {
    // A last line without its line break counts as cut off even if the entry looks complete. In
    // the last row the count of 2 is right, so only the repeated name is wrong, and the line
    // reported is that of the second mention.
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"", "line 1"},
        {"brambleshot-assets 2 0\n", "line 1"},
        {"brambleshot-assets 1 x\n", "line 1"},
        {"brambleshot-assets 1 1\n00000000 1 a.png", "cut off"},
        {"brambleshot-assets 1 2\n00000000 1 a.png\n", "lists 1 files, its first line 2"},
        {"brambleshot-assets 1 0\n00000000 1 a.png\n", "lists 1 files"},
        {"brambleshot-assets 1 1\n0000000 1 a.png\n", "line 2"},
        {"brambleshot-assets 1 1\n0000000G 1 a.png\n", "line 2"},
        {"brambleshot-assets 1 1\n00000000 -1 a.png\n", "line 2"},
        {"brambleshot-assets 1 1\n00000000 1\n", "line 2"},
        {"brambleshot-assets 1 1\n00000000 1 ../outside.png\n", "not a name inside"},
        {"brambleshot-assets 1 1\n00000000 1 /etc/passwd\n", "not a name inside"},
        {"brambleshot-assets 1 1\n00000000 1 IPad//x.png\n", "not a name inside"},
        {"brambleshot-assets 1 1\n00000000 1 \n", "not a name inside"},
        {"brambleshot-assets 1 2\n00000000 1 a.png\n00000000 1 a.png\n", "line 3: \"a.png\" is listed twice"},
    };
    for (const auto& row : rows) {
        std::vector<AssetManifestEntry> entries;
        std::string error;
        EXPECT_FALSE(AssetManifest::parse(row.text, entries, error)) << row.text;
        EXPECT_NE(error.find(row.error), std::string::npos) << row.text << " -> " << error;
    }
}

TEST(AssetManifestTest, WriteForListsEveryFileButItselfAndTheCheckAgrees) {
    TempDir dir("brambleshot-manifest");
    writeFile(dir.fsPath() / "a.plist", "<plist/>");
    writeFile(dir.fsPath() / "IPad" / "gold glow.png", std::string(3000, 'x'));
    writeFile(dir.fsPath() / AssetManifest::kFileName, "an old list");
    std::string error;
    ASSERT_TRUE(AssetManifest::writeFor(dir.path(), error)) << error;
    std::vector<AssetManifestEntry> entries;
    ASSERT_TRUE(AssetManifest::parse(readFile(dir.fsPath() / AssetManifest::kFileName), entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "IPad/gold glow.png");
    EXPECT_EQ(entries[0].size, 3000u);
    EXPECT_EQ(entries[1].name, "a.plist");
    EXPECT_EQ(entries[1].crc, 0x49337955u) << std::hex << entries[1].crc;
    EXPECT_TRUE(AssetRootCheck::of(dir.path()).whole());
}

// ---- the real program refuses to start ----

#ifdef BRAMBLESHOT_HOST_PROGRAM
using host::test::RunResult;

RunResult runHost(const std::vector<std::string>& extra, const TempDir& scratch) {
    std::vector<std::string> args = {BRAMBLESHOT_HOST_PROGRAM, "--headless", "--frames", "10",
                                      "--user-dir", scratch.file("user")};
    args.insert(args.end(), extra.begin(), extra.end());
    return host::test::runProgram(args, scratch.file("stderr.txt"));
}

struct HostRow {
    const char* label;
    std::function<std::string(const TempDir&)> make;  // the --assets folder
    const char* named;
};

class HostRefusesTest : public GeneratedRootTest, public ::testing::WithParamInterface<HostRow> {};

TEST_P(HostRefusesTest, WithOneMessageAndStatusOne) {
    // Two directories, so that the run's stderr file and user folder do not end up inside the
    // asset root being checked.
    TempDir dir("brambleshot-assets"), scratch("brambleshot-run");
    const std::string root = GetParam().make(dir);
    const RunResult r = runHost({"--assets", root}, scratch);
    EXPECT_EQ(r.status, 1) << r.err;
    // rfind from position 0 can match only at the start, so nothing may be printed before this
    // text.
    EXPECT_EQ(r.err.rfind("brambleshot: cannot start: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().named), std::string::npos) << r.err;
    // Refused before the first scene: no saved game was made.
    EXPECT_FALSE(fs::exists(scratch.fsPath() / "user")) << r.err;
}

std::string mirrorDamaged(const TempDir& dir, const std::string& name, Damage how) {
    mirrorGenerated(dir.fsPath());
    damage(dir.fsPath(), name, how);
    return dir.path();
}

// A sample of the rows above, enough to show that the program acts on the check: one file for each
// kind of damage and two folders that are no root.
const HostRow kHostRows[] = {
    {"picture_removed", [](const TempDir& d) { return mirrorDamaged(d, "IPad/world_bg.png", Damage::Remove); },
     "  IPad/world_bg.png: missing\n"},
    {"sheet_garbage", [](const TempDir& d) { return mirrorDamaged(d, "IPhone/squirrel1.plist", Damage::Garbage); },
     "  IPhone/squirrel1.plist: content changed"},
    {"level_truncated", [](const TempDir& d) { return mirrorDamaged(d, "Adventures/1/level1.xml", Damage::Truncate); },
     "  Adventures/1/level1.xml: "},
    {"source_scripts", [](const TempDir&) { return std::string(BRAMBLESHOT_SOURCE_DIR) + "/scripts"; },
     "scripts is not an asset folder: it has no Manifest.txt"},
    {"empty", [](const TempDir& d) { return d.path(); }, "  Manifest.txt: missing\n"},
};

INSTANTIATE_TEST_SUITE_P(Program, HostRefusesTest, ::testing::ValuesIn(kHostRows),
                         [](const ::testing::TestParamInfo<HostRow>& info) { return std::string(info.param.label); });
#endif

}  // namespace
