/*
 * Gives a front-end test a closed environment and the means to run a screen, tap it and read what
 * it shows. SetUp() takes a copy of the global GameData values before changing them, then opens a
 * database, installs the fakes and writes the files that screens load. A test passes a scene to
 * runScreen(), drives it with step(), tapNode() and finishSwitch(), and looks at the scene asked
 * for or the one running. TearDown() resets the director first, while the fakes and the database
 * still exist, and then puts the old values back. The label and picture queries only read the node
 * tree.
 */
#pragma once
// Shared set-up of the front-end tests: a temporary asset root with small pictures, sheets
// and the adventures list, a store of the test's own, fake clocks, recorded links and Java
// calls, and the game data put back afterwards. Plus queries for labels and buttons.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/BitmapLabel.h"
#include "engine/Clock.h"
#include "engine/Dialogs.h"
#include "engine/Director.h"
#include "engine/JavaBridge.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/String.h"
#include "engine/Transition.h"
#include "engine/UrlOpener.h"
#include "state/GameData.h"
#include "state/PlatformHelpers.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Headless.h"

namespace frontend_test {

constexpr float kFrame = 1.0f / 60;

// Six worlds of 30 levels without gaps: world n runs from 30 * (n - 1) + 1 to 30 * n, so world 3
// is 61 to 90. That entry stores its numbers as strings where the others use integers, so a reader
// has to cope with both.
inline const char* kAdventuresPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>1</key><dict><key>Name</key><string>Bluebird Hollow</string><key>Start</key><integer>1</integer><key>End</key><integer>30</integer></dict>
  <key>2</key><dict><key>Name</key><string>Red Feather Ridge</string><key>Start</key><integer>31</integer><key>End</key><integer>60</integer></dict>
  <key>3</key><dict><key>Name</key><string>Golden Canopy</string><key>Start</key><string>61</string><key>End</key><string>90</string></dict>
  <key>4</key><dict><key>Name</key><string>Spider Thicket</string><key>Start</key><integer>91</integer><key>End</key><integer>120</integer></dict>
  <key>5</key><dict><key>Name</key><string>Bumble Glade</string><key>Start</key><integer>121</integer><key>End</key><integer>150</integer></dict>
  <key>6</key><dict><key>Name</key><string>Emerald Woods</string><key>Start</key><integer>151</integer><key>End</key><integer>180</integer></dict>
</dict></plist>
)";

// A level the play screen can load: no squirrel, so its frame step waits.
inline std::string quietLevel(int number, int next) {
    // Writes only the level element and three colours. next goes in as given: level 33 is written
    // with 34, and level 60 with -1.
    return string_format(
        "<levelfile>\n<level number=\"%d\" music=\"\" next=\"%d\" width=\"1280\" height=\"720\"/>\n"
        "<color location=\"top\" r=\"30\" g=\"156\" b=\"215\"/>\n"
        "<color location=\"middle\" r=\"150\" g=\"200\" b=\"230\"/>\n"
        "<color location=\"bottom\" r=\"244\" g=\"250\" b=\"253\"/>\n</levelfile>\n",
        number, next);
}

// Writes whatever the screens under test load, into the test's own root. A screen that starts
// using another picture, sheet or level needs an entry here.
inline void writeFrontendAssets(const engine::test::AssetTree& assets) {
    struct Picture {
        const char* name;
        uint32_t w, h;
    };
    static const Picture pictures[] = {
        {"world_bg.png", 250, 165},      {"rewardSign.png", 400, 220},   {"Default.png", 480, 320},
        {"sun.png", 72, 72},             {"Cloud2.png", 120, 60},        {"Cloud4.png", 120, 60},
        {"wood plank.png", 220, 20},     {"ground.png", 256, 64},        {"acorn_icon.png", 50, 50},
        {"acorn_gold.png", 50, 50},      {"acorn_silver.png", 50, 50},   {"acorn_bronze.png", 50, 50},
        {"acorn_selected_icon.png", 50, 50}, {"acorn_icon_grey.png", 50, 50}, {"pop.png", 48, 48},
        {"sparkle.png", 24, 24},         {"backArrow.png", 36, 36},      {"info.png", 36, 36},
        {"mail.png", 36, 36},            {"facebook.png", 36, 36},       {"settings.png", 36, 36},
        {"achievements.png", 36, 36},    {"menu.png", 36, 36},           {"reload.png", 36, 36},
        {"unselected_page.png", 10, 10}, {"selected_page.png", 10, 10},  {"beehive.png", 40, 50},
        {"bumble_beehive.png", 40, 50},  {"bee.png", 12, 10},            {"bumble_bee.png", 16, 13},
        {"spider_egg_hatched.png", 22, 26}, {"tan_spider_egg_hatched.png", 22, 26},
        {"red_spider_egg_hatched.png", 22, 26}, {"green_spider_egg_hatched.png", 22, 26},
    };
    for (const Picture& p : pictures) assets.writePng(p.name, p.w, p.h);
    assets.writePng("rotateBK.png", 70, 70);

    // Lays the frames out in one row with a gap of 2 px, numbering them from 1. Frame k starts at
    // (w + 2) * (k - 1): five squirrel frames 44 px wide begin at 0, 46, 92, 138 and 184 on a
    // texture of 230 by 40.
    auto sheet = [&](const char* plist, const char* texture, const char* format, int frames,
                     uint32_t w, uint32_t h) {
        std::vector<engine::test::AssetTree::Frame> list;
        for (int k = 1; k <= frames; ++k)
            list.emplace_back(string_format(format, k),
                              engine::Rect(float((w + 2) * (k - 1)), 0, float(w), float(h)));
        assets.writeSheet(plist, texture, (w + 2) * frames, h, list);
    };
    sheet("squirrel1.plist", "squirrel1.png", "sqrl1_%d.png", 5, 44, 40);
    sheet("bird_blue.plist", "bird_blue.png", "flyB%d.png", 5, 59, 44);
    sheet("bird_red.plist", "bird_red.png", "flyR%d.png", 5, 59, 44);
    sheet("bird_yellow.plist", "bird_yellow.png", "flyY%d.png", 5, 59, 44);
    sheet("bird_purple.plist", "bird_purple.png", "flyP%d.png", 5, 59, 44);
    sheet("spider_black.plist", "spider_black.png", "spiderB%d.png", 2, 30, 20);
    sheet("spider_tan.plist", "spider_tan.png", "spiderT%d.png", 2, 30, 20);
    sheet("spider_red.plist", "spider_red.png", "spiderR%d.png", 2, 30, 20);
    sheet("spider_green.plist", "spider_green.png", "spiderG%d.png", 2, 30, 20);

    assets.write("Adventures.plist", kAdventuresPlist);
    // The recording audio back end needs the files to exist, not to be real sound.
    for (const char* track : {"Audio/Comedic Juggernaut.mp3", "Audio/Waunobe March.mp3", "Audio/FluffingADuck.mp3"})
        assets.write(track, "ID3");
    // Only these five levels can be played. Level 3 names level 4 as its successor although no
    // such file is written, so a test must not play on from there. The first pair spells out its
    // type so that the compiler can deduce it for the rest of the list.
    for (auto [world, level] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 33}, {2, 60}})
        assets.write(string_format("Adventures/%d/level%d.xml", world, level),
                     quietLevel(level, level % 30 == 0 ? -1 : level + 1));
}

// Game data as a fresh process has it for a phone-sized screen, with its own store.
class FrontendTest : public engine::test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Has to come before the first assignment below, or the test's own values would be saved
        // and later put back as if they were the originals.
        saved_ = Saved::take();
        GameData.ResourceFolder = engine::String::create("");
        GameData.Scale = 1;
        GameData.IsIOS = false;
        GameData.MusicOn = true;
        GameData.MusicVolume = 1;
        GameData.KiipEnabled = false;
        GameData.CurrentWorld = 1;
        GameData.CurrentLevel = 1;
        GameData.NextLevel = 2;
        GameData.MenuGridStartPage = 0;
        for (int& page : GameData.LevelMenuPage) page = 0;
        GameData.EnemyCount = 0;
        GameData.EnemiesKilled = 0;
        // Owned by the fixture and deleted in TearDown(). The pointer that was here before is kept
        // in saved_ and not deleted.
        GameData.Database = new SQLiteDatabase();
        // A failure here leaves SetUp() early and skips the test body, but GoogleTest still runs
        // TearDown(), so the globals saved above are restored even then.
        ASSERT_TRUE(GameData.Database->InitWithPath(assets.root() + "/brambleshot.db"));
        engine::Clock::setBackend(&clock);
        engine::installDialogAndUrlHandlers();
        engine::UrlOpener::clearOpened();
        // Handlers are registered by class, method and signature, so the signature must match the
        // caller's: (Z)V takes a boolean, (Ljava/lang/String;)V a string and ()V nothing. Each one
        // just returns an empty value; what was called is looked up through the bridge's record.
        for (const char* method : {"Appirater_UserDidSignificantEvent"})
            engine::JavaBridge::registry().setHandler(kActivityClass, method, "(Z)V",
                                                      [](const engine::JavaArgs&) { return engine::JavaValue(); });
        for (const char* method : {"kiipSaveMoment"})
            engine::JavaBridge::registry().setHandler(kActivityClass, method, "(Ljava/lang/String;)V",
                                                      [](const engine::JavaArgs&) { return engine::JavaValue(); });
        engine::JavaBridge::registry().setHandler(kActivityClass, "facebookInvite", "()V",
                                                  [](const engine::JavaArgs&) { return engine::JavaValue(); });
        // Empties the call record so that javaCallsTo() counts from zero in each test.
        engine::JavaBridge::clearRecord();
        writeFrontendAssets(assets);
    }

    void TearDown() override {
        // Drops the scenes first: a layer being destroyed may still reach for the clock, the
        // database or GameData.
        engine::Director::instance().reset();
        // The fake clock is a member of this fixture, so the engine must let go of its address
        // before the fixture is destroyed.
        engine::Clock::setBackend(nullptr);
        engine::Dialogs::reset();
        engine::UrlOpener::clearOpened();
        // Must come before restore(), which overwrites this pointer with the saved one; in the
        // other order the saved database would be deleted and the test's own one leaked.
        delete GameData.Database;
        saved_.restore();
        HeadlessTest::TearDown();
    }

    // Runs a freshly made scene and returns its first child as the screen layer.
    template <typename T>
    T* runScreen(engine::Scene* scene) {
        engine::Director::instance().run(scene);
        // Null means that the scene is empty or that its first child is of another type, so assert
        // on the result before using it.
        return scene->children().empty() ? nullptr : dynamic_cast<T*>(scene->children().front());
    }

    void step(int frames = 1) { headless().stepFrames(frames, kFrame); }
    // Steps until the fade of a switch has finished and the new scene runs on its own.
    void finishSwitch() { headless().runFor(0.6f); }

    // The screen layer of the running scene (after a switch has finished).
    engine::Node* screenLayer() {
        // During a fade the running scene can be the transition itself, whose first child is not
        // the screen. Call finishSwitch() before this.
        engine::Scene* running = engine::Director::instance().runningScene();
        if (!running || running->children().empty()) return nullptr;
        return running->children().front();
    }
    template <typename T>
    T* runningScreen() {
        return dynamic_cast<T*>(screenLayer());
    }

    // The scene a switch asked for: the fade's incoming scene, pending or running.
    engine::Scene* requestedScene() {
        // A switch that was just asked for is still pending, and some frames later its fade is the
        // running scene, so both places are tried in that order. The result is null when neither
        // is a fade, which also tells a test that no switch was requested.
        engine::Scene* next = engine::Director::instance().pendingScene();
        if (!next) next = engine::Director::instance().runningScene();
        auto* fade = dynamic_cast<engine::TransitionFade*>(next);
        return fade ? fade->incomingScene() : nullptr;
    }
    template <typename T>
    T* requestedScreen() {
        // Lets a test check the target of a switch without waiting for the fade to finish.
        engine::Scene* next = requestedScene();
        if (!next || next->children().empty()) return nullptr;
        return dynamic_cast<T*>(next->children().front());
    }

    // Taps the middle of a node's content (window coordinates).
    void tapNode(const engine::Node* node) {
        // Uses the box in window coordinates, so the position and scale of the parents are
        // included. A box at (100, 50) measuring 36 by 36 is tapped at (118, 68).
        engine::Rect box = engine::test::worldBoundingBox(node);
        headless().tap(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    }

    // Declared in the fixture, so the folder lasts through TearDown() and the database in it is
    // deleted before the folder's owner goes.
    engine::test::AssetTree assets;
    engine::FakeClock clock;

private:
    struct Saved {
        // Holds a reference, so the old string stays alive while GameData points to the test's own
        // one.
        engine::RefPtr<engine::String> folder;
        SQLiteDatabase* db;
        float scale;
        bool isIOS, musicOn, kiip;
        float musicVolume;
        // groundHeight is saved although SetUp() does not set it, so a change made during a test
        // does not leak into the next one.
        int world, level, next, gridPage, enemies, killed, groundHeight;
        int levelPages[10];

        // A new GameData field that SetUp() or a screen changes has to be added to the struct, to
        // this copy and to restore(); leaving out any of the three lets the value carry over into
        // later tests.
        static Saved take() {
            Saved s;
            s.folder = GameData.ResourceFolder;
            s.db = GameData.Database;
            s.scale = GameData.Scale;
            s.isIOS = GameData.IsIOS;
            s.musicOn = GameData.MusicOn;
            s.kiip = GameData.KiipEnabled;
            s.musicVolume = GameData.MusicVolume;
            s.world = GameData.CurrentWorld;
            s.level = GameData.CurrentLevel;
            s.next = GameData.NextLevel;
            s.gridPage = GameData.MenuGridStartPage;
            s.enemies = GameData.EnemyCount;
            s.killed = GameData.EnemiesKilled;
            s.groundHeight = GameData.GroundHeight;
            for (int i = 0; i < 10; ++i) s.levelPages[i] = GameData.LevelMenuPage[i];
            return s;
        }
        void restore() {
            // The string is handed back before this reference is dropped; in the other order get()
            // would return null.
            GameData.ResourceFolder = folder.get();
            folder = nullptr;
            GameData.Database = db;
            GameData.Scale = scale;
            GameData.IsIOS = isIOS;
            GameData.MusicOn = musicOn;
            GameData.KiipEnabled = kiip;
            GameData.MusicVolume = musicVolume;
            GameData.CurrentWorld = world;
            GameData.CurrentLevel = level;
            GameData.NextLevel = next;
            GameData.MenuGridStartPage = gridPage;
            GameData.EnemyCount = enemies;
            GameData.EnemiesKilled = killed;
            GameData.GroundHeight = groundHeight;
            for (int i = 0; i < 10; ++i) GameData.LevelMenuPage[i] = levelPages[i];
        }
    };
    // Zeroed at construction, so the pointer and numbers have defined values until take() fills
    // them.
    Saved saved_{};
};

// ---- queries ----

inline std::vector<std::string> labelTexts(engine::Node* root) {
    // The texts keep the order in which the tree search finds the labels, and duplicates are kept
    // too.
    std::vector<std::string> texts;
    for (auto* label : engine::test::findAllOfType<engine::BitmapLabel>(root)) texts.push_back(label->string());
    return texts;
}

// Compares the whole text, so a label reading "Level 12" does not match "Level 1".
inline bool hasLabel(engine::Node* root, const std::string& text) {
    for (const std::string& t : labelTexts(root))
        if (t == text) return true;
    return false;
}

// The labels with this text, in tree order.
inline std::vector<engine::BitmapLabel*> labelsWith(engine::Node* root, const std::string& text) {
    // The pointers belong to the node tree and are valid only while the screen keeps those labels.
    std::vector<engine::BitmapLabel*> found;
    for (auto* label : engine::test::findAllOfType<engine::BitmapLabel>(root))
        if (label->string() == text) found.push_back(label);
    return found;
}

// The texture name of the image a sprite menu item shows now.
inline std::string shownPicture(const engine::SpriteMenuItem* item) {
    // The images are tried as disabled, selected, normal, and the first visible sprite wins. If
    // the normal and the selected image were both visible, the selected one would be reported. An
    // image that is missing, hidden or not a sprite is passed over.
    for (engine::Node* image : {item->disabledImage(), item->selectedImage(), item->normalImage()})
        if (image && image->isVisible())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(image)) return sprite->textureName();
    return "";
}

// The length is compared first because the subtraction is unsigned: for a 5 character text and a 7
// character tail it would wrap to a huge position, and compare() would throw. An empty tail
// matches any text.
inline bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Counts calls since the record was last cleared, which SetUp() does before each test.
inline size_t javaCallsTo(const std::string& method) { return engine::JavaBridge::callsTo(method).size(); }

}  // namespace frontend_test
