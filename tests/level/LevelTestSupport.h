#pragma once
// Shared set-up of the level tests: a temporary asset root with small pictures, a store of
// the test's own, game data put back afterwards, level files written by the test, and a
// squirrel with a plain body for levels that are stepped.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/Dialogs.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/String.h"
#include "entities/Character.h"
#include "entities/SpriteEX.h"
#include "level/LevelScene.h"
#include "state/GameData.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GameTestSupport.h"
#include "tests/support/Headless.h"

#include "entities/Squirrel.h"

namespace level_test {

constexpr float kFrame = 1.0f / 60;

// Small pictures every level test can use: world pieces, HUD pictures and hills.
inline void writeLevelPictures(const engine::test::AssetTree& assets) {
    assets.writePng("ground.png", 100, 20);
    assets.writePng("trunk.png", 40, 100);
    assets.writePng("branch.png", 200, 30);
    assets.writePng("key.png", 16, 16);
    assets.writePng("acorn.png", 16, 16);
    assets.writePng("acorn_gold.png", 20, 20);
    assets.writePng("lock.png", 16, 16);
    assets.writePng("8x42-pipe.png", 8, 42);
    for (int k = 1; k <= 54; ++k) assets.writePng(string_format("hill%d.png", k), 120, 60);
    for (const char* name :
         {"pausebutton.png", "map.png", "resume.png", "weapon_button1.png", "weapon_button2.png",
          "weapon_button3.png", "shield_count.png", "acorn_shield_powerup.png",
          "acorn_shield_powerup_glow.png", "electric_powerup.png", "electric_powerup_glow.png",
          "super_electric_powerup.png", "super_electric_powerup_glow.png", "heart.png",
          "enemyCnt.png", "menu.png", "reload.png"})
        assets.writePng(name, 30, 30);
}

// A level file with the given elements inside the root.
inline std::string levelXml(const std::string& body, int number = 5, int width = 1000, int height = 600) {
    return string_format("<levelfile>\n<level number=\"%d\" music=\"song.mp3\" next=\"%d\" width=\"%d\" "
                         "height=\"%d\"/>\n%s\n</levelfile>\n",
                         number, number + 1, width, height, body.c_str());
}

class LevelTest : public engine::test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        saved_.keep(GameData.ResourceFolder, GameData.Database, GameData.Scale, GameData.PtmRatio,
                    GameData.CurrentWorld, GameData.CurrentLevel, GameData.MusicOn, GameData.SoundOn);
        GameData.ResourceFolder = engine::String::create("");
        GameData.Scale = 1;
        GameData.PtmRatio = 32;
        GameData.CurrentWorld = 3;
        GameData.CurrentLevel = 5;
        GameData.MusicOn = false;
        GameData.SoundOn = false;
        dbPath_ = assets_.root() + "/brambleshot.db";
        GameData.Database = new SQLiteDatabase();
        GameData.Database->InitWithPath(dbPath_);
        engine::installDialogAndUrlHandlers();
        engine::Dialogs::setBackend(&dialogs_);
        writeLevelPictures(assets_);
    }

    void TearDown() override {
        level_ = nullptr;
        engine::Director::instance().reset();
        engine::Dialogs::reset();
        delete GameData.Database;
        saved_.restore();
        GameData.LockSprite = nullptr;
        GameData.LevelEnding = false;
        HeadlessTest::TearDown();
    }

    void writeLevel(const std::string& name, const std::string& text) { assets_.write(name + ".xml", text); }

    // Builds the level scene of `name` and runs it; the level layer is kept in level_.
    LevelScene* startLevel(const std::string& name) {
        engine::Scene* scene = LevelScene::scene(name);
        engine::Director::instance().run(scene);
        level_ = dynamic_cast<LevelScene*>(scene->childByTag(1));
        return level_.get();
    }

    LevelScene* startLevelText(const std::string& text, const std::string& name = "Adventures/3/level5") {
        writeLevel(name, text);
        return startLevel(name);
    }

    // A squirrel without pictures: only its dynamic box body at (x, y) metres.
    Squirrel* addSquirrel(float x, float y) {
        return game_test::addBareSquirrel(*level_, x, y, eCategorySquirrel,
                                          eCategoryBlock | eCategoryWall | eCategoryAcorn);
    }

    // A box body carrying `entity` in the level's world.
    b2Body* addBox(SpriteEX* entity, b2BodyType type, float x, float y, float hx, float hy,
                   uint16_t category = 0xFFFF, uint16_t mask = 0xFFFF) {
        return game_test::addTestBox(*level_->world, entity, type, x, y, hx, hy, category, mask);
    }

    void step(int frames = 1) { headless().stepFrames(frames, kFrame); }

    // Reads one integer straight from the store's file (default when there is no row).
    int storedInt(const std::string& sql, int fallback = -1) const { return queryInt(sql, nullptr, fallback); }
    int storedVar(const std::string& name) const {
        return queryInt("SELECT value FROM var WHERE name = ?", &name, -1);
    }

    engine::Node* hud(int tag) const { return level_ && level_->parent() ? level_->parent()->childByTag(tag) : nullptr; }

    // The first column of the first row of `sql` (with `text` bound to its one parameter,
    // when given), read from the store's file on a connection of its own.
    int queryInt(const std::string& sql, const std::string* text, int fallback) const {
        sqlite3* db = nullptr;
        int value = fallback;
        if (sqlite3_open_v2(dbPath_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
                (!text || sqlite3_bind_text(stmt, 1, text->c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK) &&
                sqlite3_step(stmt) == SQLITE_ROW)
                value = sqlite3_column_int(stmt, 0);
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return value;
    }

    game_test::KeptValues saved_;
    engine::test::AssetTree assets_;
    engine::ScriptedDialogs dialogs_;
    std::string dbPath_;
    engine::RefPtr<LevelScene> level_;
};

}  // namespace level_test
