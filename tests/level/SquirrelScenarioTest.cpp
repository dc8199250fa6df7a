// A play-through on the generated content: the first tutorial level's layout (renumbered so
// that no tutorial rules apply), the generated pictures, the director stepped frame by frame
// and scripted touches only. The squirrel walks along the branch it starts on, jumps from
// there onto the low branch, on to the high one, and the view is zoomed out by a pinch.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/level/SquirrelTestSupport.h"

using engine::TouchPhase;
using engine::Vec2;

namespace squirrel_test {
namespace {

const std::string kGenerated = std::string(BRAMBLESHOT_BUILD_DIR) + "/assets";

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

class SquirrelScenarioTest : public SquirrelTest {
protected:
    void SetUp() override {
        SquirrelTest::SetUp();
        namespace fs = std::filesystem;
        source_ = readText(kGenerated + "/Adventures/1/level0.xml");
        if (source_.empty()) return;
        // The generated pictures, sounds and fonts beside a level file of the test's own.
        for (const auto& entry : fs::directory_iterator(kGenerated)) {
            const std::string name = entry.path().filename().string();
            if (name == "Adventures" || fs::exists(assets_.root() + "/" + name)) continue;
            fs::create_symlink(entry.path(), assets_.root() + "/" + name);
        }
        GameData.ResourceFolder = engine::String::create("IPhone/");
        GameData.PinchZoom = true;
    }

    // Waits in the air until the squirrel stands again; false when it never does.
    bool land(int frames = 240) { return settle(frames); }

    std::string source_;
};

TEST_F(SquirrelScenarioTest, WalksJumpsUpTwoBranchesAndZoomsOut) {
    if (source_.empty()) GTEST_SKIP() << "no generated level in " << kGenerated;
    std::string text = source_;
    replaceOnce(text, "number=\"0\"", "number=\"5\"");
    replaceOnce(text, "next=\"1\"", "next=\"6\"");
    Squirrel* squirrel = start(text);
    ASSERT_NE(squirrel, nullptr);
    ASSERT_NE(squirrel->body, nullptr);
    ASSERT_EQ(GameData.LevelWidth, 1280);

    // On the branch it starts on (surface 141, x 160–456).
    ASSERT_TRUE(land());
    EXPECT_NEAR(centre().y, 141 + kHalfHeight, 1.0f);
    const float startX = centre().x;

    // Walk right by holding a finger ahead of the squirrel.
    touch(TouchPhase::Began, {startX + 220, 80});
    step(90);
    EXPECT_TRUE(squirrel->walking);
    EXPECT_GT(centre().x, startX + 150);
    touch(TouchPhase::Ended, {startX + 220, 80});
    step(5);
    const float walkedTo = centre().x;
    step(20);
    EXPECT_NEAR(centre().x, walkedTo, 0.5f);
    EXPECT_NEAR(centre().y, 141 + kHalfHeight, 1.0f);

    // Up onto the low branch (surface 210, x 470–750).
    tapAt({540, 310});
    step(5);
    EXPECT_FALSE(squirrel->grounded);
    ASSERT_TRUE(land());
    EXPECT_NEAR(centre().y, 210 + kHalfHeight, 1.5f);
    EXPECT_GE(centre().x, 470);
    EXPECT_LE(centre().x, 750);
    EXPECT_GE(squirrel->branchIndex, 0);
    const int lowBranch = squirrel->branchIndex;

    // On to the high branch (surface 350, x 750–990).
    tapAt({800, 450});
    ASSERT_TRUE(land());
    EXPECT_NEAR(centre().y, 350 + kHalfHeight, 1.5f);
    EXPECT_GE(centre().x, 750);
    EXPECT_LE(centre().x, 990);
    EXPECT_NE(squirrel->branchIndex, lowBranch);

    // The camera keeps the squirrel in the window.
    const Vec2 seen = toWindow(centre());
    EXPECT_GT(seen.x, 0);
    EXPECT_LT(seen.x, 480);
    EXPECT_GT(seen.y, 0);
    EXPECT_LT(seen.y, 320);

    // Pinch in to zoom out to the smallest zoom of this window; the zoom is stored on the lift.
    ASSERT_FLOAT_EQ(level_->scale(), 1);
    headless().touches(TouchPhase::Began, {{1, 160, 160}, {2, 320, 160}});
    for (int i = 1; i <= 10; ++i) {
        const float in = 6.0f * i;
        headless().touches(TouchPhase::Moved, {{1, 160 + in, 160}, {2, 320 - in, 160}});
        step();
    }
    EXPECT_FLOAT_EQ(level_->scale(), 0.7f);
    headless().touches(TouchPhase::Ended, {{1, 220, 160}, {2, 260, 160}});
    EXPECT_FLOAT_EQ(GameData.Database->GetVarAsFloat("scale", -1), 0.7f);
    step(30);
    // Still standing on the high branch, still in view, and the view inside the scaled level.
    EXPECT_NEAR(centre().y, 350 + kHalfHeight, 1.5f);
    const Vec2 zoomedSeen = toWindow(centre());
    EXPECT_GT(zoomedSeen.x, 0);
    EXPECT_LT(zoomedSeen.x, 480);
    EXPECT_GE(level_->position().x, 480 - 1280 * 0.7f - 1);
    EXPECT_LE(level_->position().x, 0);
    // The remaining finger was lifted with the pinch; a new tap jumps again.
    tapAt({centre().x, centre().y + 100});
    EXPECT_GT(squirrel->body->GetLinearVelocity().y, 5);
}

}  // namespace
}  // namespace squirrel_test
