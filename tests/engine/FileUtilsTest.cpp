#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "engine/FileUtils.h"
#include "tests/engine/ValuesTestUtil.h"

using engine::FileUtils;
using values_test::LogCapture;
using values_test::TempDir;

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::instance().setAssetRoot(dir_.path()); }
    void TearDown() override { FileUtils::instance().resetAssetRoot(); }
    TempDir dir_;
};

TEST_F(Files, FullPathJoinsRelativeNamesUnderTheRoot) {
    const std::string root = FileUtils::instance().assetRoot();
    EXPECT_EQ(root, dir_.path());
    // Only a whole component of two dots counts as an escape, so "..." and "a..b" pass. Paths are
    // joined as text: "./" stays in, and an absolute path already under the root comes back
    // unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"acorn.png", root + "/acorn.png"},
        {"gold glow.png", root + "/gold glow.png"},
        {"Audio/Comedic Juggernaut.mp3", root + "/Audio/Comedic Juggernaut.mp3"},
        {"IPad/Acorn.PNG", root + "/IPad/Acorn.PNG"},
        {"...", root + "/..."},
        {"a..b/c", root + "/a..b/c"},
        {"./x.png", root + "/./x.png"},
        {root + "/IPhone/lock.png", root + "/IPhone/lock.png"},
    };
    LogCapture logs;
    for (const auto& [name, expected] : cases) EXPECT_EQ(FileUtils::instance().fullPath(name), expected) << name;
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(Files, FullPathRefusesEscapesWithALogLine) {
    const std::string root = FileUtils::instance().assetRoot();
    // "a/.." is refused although it stays within the root. The root followed by "x/evil.png"
    // shares the root's leading text but names a sibling folder, so a bare prefix comparison would
    // not do.
    const std::string refused[] = {
        "",  "..",  "../secret", "a/../../b", "a/..", "IPad/../../etc/passwd",
        "/etc/passwd", root,  root + "/", root + "x/evil.png", root + "/../x.png", "/",
    };
    for (const auto& name : refused) {
        LogCapture logs;
        EXPECT_EQ(FileUtils::instance().fullPath(name), "") << name;
        EXPECT_EQ(logs.lines.size(), 1u) << name;
    }
}

TEST_F(Files, ReadFileGivesWholeBytesOrNothing) {
    // The explicit length of 5 keeps the bytes after the embedded zero, where a plain C string
    // would end.
    std::string bytes("a\0b\xff\n", 5);
    std::string big(300000, 'z');
    auto path = dir_.write("data.bin", bytes);
    auto bigPath = dir_.write("big.bin", big);
    auto emptyPath = dir_.write("empty.txt", "");

    auto got = FileUtils::readFile(path);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(std::string(got->begin(), got->end()), bytes);
    EXPECT_EQ(FileUtils::readFile(bigPath)->size(), big.size());
    // An empty file gives a value with no bytes, which callers can tell apart from the missing
    // value of a failed read.
    auto empty = FileUtils::readFile(emptyPath);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    EXPECT_FALSE(FileUtils::readFile(dir_.path() + "/missing.png").has_value());
    EXPECT_FALSE(FileUtils::readFile(dir_.path()).has_value());  // a folder
    EXPECT_FALSE(FileUtils::readFile("").has_value());

    EXPECT_TRUE(FileUtils::fileExists(path));
    EXPECT_FALSE(FileUtils::fileExists(dir_.path()));
    EXPECT_FALSE(FileUtils::fileExists(dir_.path() + "/missing.png"));
}

TEST_F(Files, SwitchingTheRootTellsEveryListener) {
    int first = 0, second = 0;
    FileUtils& fu = FileUtils::instance();
    int a = fu.addRootChangedListener([&] { ++first; });
    int b = fu.addRootChangedListener([&] { ++second; });
    TempDir other;
    fu.setAssetRoot(other.path() + "/");
    // The trailing slash is stripped, so joined paths do not get a double one.
    EXPECT_EQ(fu.assetRoot(), other.path());
    EXPECT_EQ(fu.fullPath("x.png"), other.path() + "/x.png");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    fu.removeRootChangedListener(a);
    fu.setAssetRoot(dir_.path());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // The listeners refer to local counters, so both must be removed before this test returns;
    // TearDown resets the root after that.
    fu.removeRootChangedListener(b);
}

TEST_F(Files, DefaultRootComesFromTheEnvironmentThenBesideTheExecutable) {
    const char* saved = getenv("BRAMBLESHOT_ASSETS");
    std::string keep = saved ? saved : "";
    FileUtils& fu = FileUtils::instance();

    setenv("BRAMBLESHOT_ASSETS", dir_.path().c_str(), 1);
    fu.resetAssetRoot();
    EXPECT_EQ(fu.assetRoot(), dir_.path());

    unsetenv("BRAMBLESHOT_ASSETS");
    fu.resetAssetRoot();
    std::string exeDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(fu.assetRoot(), FileUtils::findAssetRoot("", nullptr, exeDir));

    if (saved) setenv("BRAMBLESHOT_ASSETS", keep.c_str(), 1);
}

// The engine and the host's start-up check share this rule, so the check reads the folder
// the game loads from; the build tree keeps its programs one folder below assets/.
TEST_F(Files, AssetRootIsChosenThenEnvironmentThenBesideTheProgramThenInTheBuildTree) {
    TempDir tree;
    const std::string build = tree.path();
    std::filesystem::create_directories(build + "/host");
    std::filesystem::create_directories(build + "/assets");
    std::filesystem::create_directories(build + "/installed/assets");
    std::filesystem::create_directories(build + "/bare/bin");
    const std::string env = build + "/env";
    struct Case {
        const char* what;
        std::string chosen;
        const char* environment;
        std::string programDir;
        std::string root;
    } cases[] = {
        {"--assets wins", build + "/x/../chosen/", build.c_str(), build + "/host", build + "/chosen"},
        {"then the environment", "", env.c_str(), build + "/host", env},
        {"an empty environment is unset", "", "", build + "/installed", build + "/installed/assets"},
        {"assets/ beside the program", "", nullptr, build + "/installed", build + "/installed/assets"},
        {"the build tree's, one folder up", "", nullptr, build + "/host", build + "/assets"},
        {"neither: the one beside the program", "", nullptr, build + "/bare/bin", build + "/bare/bin/assets"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileUtils::findAssetRoot(c.chosen, c.environment, c.programDir), c.root) << c.what;
    }
}

}  // namespace
