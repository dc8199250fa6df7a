#include "screens/AwardScene.h"

#include <cstring>
#include <vector>

#include "engine/Array.h"
#include "engine/BitmapLabel.h"
#include "engine/Dictionary.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/String.h"
#include "frontend/LevelCompletedScene.h"
#include "frontend/ScreenKit.h"
#include "frontend/SlidingMenuGrid.h"
#include "frontend/WorldMenuScene.h"
#include "platform/MessageBox.h"
#include "screens/SideScreen.h"
#include "screens/WebLinks.h"
#include "state/GameData.h"

namespace {

float s() { return GameData.Scale; }

// Indexed by medal level, 0 for none. The words serve as entry keys for the thresholds, as picture
// names and as shown text, so they must match the achievements data and the picture files.
const char* const kMedalWords[4] = {"", "Bronze", "Silver", "Gold"};
const char* const kHighest = "Highest Level Achieved!";
const char* const kDefaultGoal = "Destroy %d";
// Levels whose gold results the shared medal of "Damaging Defense" counts.
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 180;

int intOf(const engine::Dictionary* entry, const char* key) { return entry->valueForKey(key)->intValue(); }

std::string textOf(const engine::Dictionary* entry, const char* key, const char* fallback) {
    return entry->objectForKey(key) ? entry->valueForKey(key)->str() : fallback;
}

// Whether a format's conversions fit the values handed to it: at most `kinds` in order,
// 'd' an int and 's' a text. A format from the achievements file that does not fit is shown
// as written instead of reading values that are not there.
bool formatFits(const std::string& format, const char* kinds) {
    // Conversions matched so far, and so the index of the next expected kind. With "ds", both "%d
    // more for %s" and "%d" alone fit; a leading "%s" or a third conversion does not.
    size_t used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        // A doubled percent sign prints one and uses up no value.
        if (i < format.size() && format[i] == '%') continue;
        while (i < format.size() && format[i] != '\0' && std::strchr("-+ #0123456789.", format[i])) ++i;
        // The text ended inside a conversion, as in "50%".
        if (i >= format.size()) return false;
        // Length letters and '*' are not skipped above, so "%ld" and "%*d" are refused below.
        const char kind = format[i] == 'i' ? 'd' : format[i];
        if (kinds[used] == '\0' || kinds[used] != kind) return false;
        ++used;
    }
    return true;
}

std::string formatLine(const std::string& format, int value, const char* medal) {
    if (!formatFits(format, "ds")) {
        engine::log("achievement text \"%s\" does not fit its values", format.c_str());
        return format;
    }
    // There may be fewer conversions than values: a text with only %d leaves the medal word
    // unused.
    return string_format(format, value, medal);
}

std::string withoutBlanks(std::string name) {
    std::string out;
    for (char c : name)
        if (c != ' ') out += c;
    return out;
}

engine::Sprite* medalFrame(const std::string& medal) { return makePicture("Awards/" + medal + ".png"); }

}  // namespace

AwardScene* AwardScene::create() { return engine::createWith<AwardScene>(); }

engine::Scene* AwardScene::scene() { return sceneWith<AwardScene>(); }

bool AwardScene::init() {
    if (!Layer::init()) return false;
    const engine::Size win = engine::Director::instance().windowSize();
    startMenuMusic();
    skyLayers = addSkyBackdrop(this, 1);

    // The arrow is a child of an invisible, larger button, so it is easy to hit.
    engine::Sprite* normal = makePicture("backArrow.png");
    normal->setOpacity(0);
    engine::Sprite* selected = makePicture("backArrow.png");
    selected->setOpacity(0);
    selected->setAnchorPoint({0, 0.5f});
    engine::SpriteMenuItem* back =
        engine::SpriteMenuItem::create(normal, selected, [this](engine::Ref* sender) { onBack(sender); });
    engine::Menu* backMenu = engine::Menu::create();
    if (back) {
        engine::Sprite* arrow = makePicture("backArrow.png");
        arrow->setAnchorPoint({0, 0.5f});
        arrow->setPosition(20 * s(), 20 * s());
        back->addChild(arrow);
        back->setContentSize({80 * s(), 45 * s()});
        backMenu->addChild(back);
    }
    backMenu->alignHorizontally(50 * s());
    backMenu->setPosition(60 * s(), win.height - 28 * s());
    addChild(backMenu, 1);

    // Read once and kept, since the back button and sharing still depend on it after
    // ResetAchievements has run.
    showingNew = GameData.HasNewAchievements();
    const char* title = "Achievements";
    if (showingNew) {
        title = "New Achievements";
        backMenu->setPosition(30 * s(), win.height - 28 * s());
    }
    addDropShadowTitle(this, title, eFontLarge, {win.width / 2, win.height - 28 * s()}, 1);

    loadAwards();
    // Comes after loadAwards, whose rows read each entry's new-level flag.
    GameData.ResetAchievements();
    return true;
}

// Fields lists database variables separated by commas; their values are added up, with 0 as the
// default for each. Two fields holding 3 and 4 give 7; no entry or no list gives 0.
int AwardScene::fieldsCount(const engine::Dictionary* entry) {
    int count = 0;
    if (entry && entry->objectForKey("Fields"))
        for (const std::string& field : split(entry->valueForKey("Fields")->str(), ','))
            count += GameData.Database->GetVarAsInt(field, 0);
    return count;
}

// Keeps the highest medal whose threshold is reached; an equal count is enough. With thresholds
// 10, 50 and 100, a count of 60 gives 2 (Silver) and 9 gives 0.
int AwardScene::medalLevel(const engine::Dictionary* entry, int count) {
    int level = 0;
    for (int medal = 1; medal <= 3; ++medal)
        if (count >= intOf(entry, kMedalWords[medal])) level = medal;
    return level;
}

// Returns null when only new medals are listed and this entry has none, or when the sign cannot be
// made; loadAwards leaves such rows out.
engine::Node* AwardScene::makeRow(const std::string& name, engine::Dictionary* entry) {
    const bool atNewLevel = entry->objectForKey("AtNewLevel") && entry->valueForKey("AtNewLevel")->boolValue();
    if (showingNew && !atNewLevel) return nullptr;

    const int count = name == "Damaging Defense" ? GameData.Database->GetVarAsInt("got_gold", 0) : fieldsCount(entry);
    const int level = medalLevel(entry, count);
    const std::string medalWord = kMedalWords[level];
    // Level 0 has no word to name a picture with, so it borrows the Bronze one, darkened below.
    const std::string medalPicture = level == 0 ? "Bronze" : medalWord;
    const std::string next = textOf(entry, "Format", kHighest);
    const std::string goal = textOf(entry, "GoalFormat", kDefaultGoal);
    const std::string initial = textOf(entry, "InitialFormat", kDefaultGoal);

    std::string goalLine, nextLine;
    if (level == 0) {
        goalLine = string_format("Goal: %s", initial.c_str());
        // Shows what is still missing: Bronze at 10 and a count of 4 give 6.
        nextLine = formatLine(next, intOf(entry, "Bronze") - count, "Bronze");
    } else {
        goalLine = formatLine(goal, count, "");
        // Gold is the last word in the table, so level 3 must not look up level + 1. At level 2,
        // with Gold at 100 and a count of 60, the text gets 40 and "Gold".
        nextLine = level == 3 ? kHighest
                              : formatLine(next, intOf(entry, kMedalWords[level + 1]) - count, kMedalWords[level + 1]);
    }

    std::string artName = withoutBlanks(name);
    if (artName == "DamagingDefense") artName += medalPicture;
    // Called twice because the normal and selected states each need their own nodes; the art is
    // returned too, so that it can be dimmed later.
    auto framedArt = [&](uint8_t opacity) {
        engine::Sprite* frame = medalFrame(medalPicture);
        frame->setOpacity(opacity);
        engine::Sprite* art = makePicture("Awards/" + artName + ".png");
        art->setPosition(47 * s(), 47 * s());
        frame->addChild(art);
        return std::make_pair(frame, art);
    };
    auto [normalFrame, normalArt] = framedArt(255);
    engine::Sprite* selectedFrame = framedArt(100).first;
    if (level == 0) {
        // Not yet earned: a dark Bronze frame over dimmed art.
        engine::Sprite* shade = medalFrame("Bronze");
        shade->setColor({0, 0, 0});
        shade->setOpacity(70);
        shade->setPosition(47 * s(), 47 * s());
        normalFrame->addChild(shade);
        normalArt->setOpacity(70);
    }
    auto share = [this](engine::Ref* sender) { onFacebook(sender); };
    // The medal and the sign behind it both share when tapped, so both carry the ID that
    // onFacebook looks up.
    const int id = intOf(entry, "ID");
    engine::SpriteMenuItem* medal = engine::SpriteMenuItem::create(normalFrame, selectedFrame, share);
    if (medal) {
        if (level == 0) medal->setOpacity(150);
        medal->setTag(id);
    }

    engine::SpriteMenuItem* row = makeSignButton("rewardSign.png", share, achievementRowButtonStyle());
    if (!row) return nullptr;
    row->setTag(id);
    for (engine::Node* image : {row->normalImage(), row->selectedImage()}) {
        if (!image) continue;
        image->setFlipX(true);
        image->setScaleX(0.9f);
        image->setScaleY(0.5f);
        image->setPosition(107 * s(), 0);
    }
    if (medal) {
        medal->setPosition(55 * s(), 50 * s());
        row->addChild(medal, 100);
    }

    const float x = 122 * s();
    addShadowedLabel(row, string_format("%s %s", name.c_str(), medalWord.c_str()), achievementRowLabelStyle(),
                     {x, 80 * s()});
    addShadowedLabel(row, goalLine, achievementRowLabelStyle(), {x, 55 * s()});
    addShadowedLabel(row, nextLine, achievementRowLabelStyle(), {x, 35 * s()});
    addPicture(row, "facebook.png", {429 * s(), 35 * s()}, 0);
    // The right part of the sign reacts too.
    row->setContentSize({row->contentSize().width * 1.5f, row->contentSize().height});
    if (showingNew) {
        engine::BitmapLabel* offer =
            engine::BitmapLabel::create("Get a Free Shield by sharing!", GameData.GetFontPath(eFontSmall));
        offer->setAnchorPoint({0, 0.5f});
        offer->setPosition(x, 16 * s());
        row->addChild(offer, 0);
    }
    return row;
}

void AwardScene::loadAwards() {
    const engine::Size win = engine::Director::instance().windowSize();
    engine::Array* items = engine::Array::create();
    for (engine::Ref* key : *GameData.GetAchievementKeys()) {
        auto* name = dynamic_cast<engine::String*>(key);
        if (!name) continue;
        engine::log("key: %s", name->c_str());
        engine::Dictionary* entry = GameData.GetAchievementObject(name->str());
        if (!entry) continue;
        if (engine::Node* row = makeRow(name->str(), entry)) items->add(row);
    }
    // An empty last row of no height, so the list scrolls the last sign fully into view.
    engine::Sprite* blank = makePicture("rewardSign.png");
    blank->setOpacity(0);
    engine::Sprite* blankSelected = makePicture("rewardSign.png");
    blankSelected->setOpacity(0);
    if (engine::SpriteMenuItem* spacer = engine::SpriteMenuItem::create(
            blank, blankSelected, [this](engine::Ref* sender) { onFacebook(sender); })) {
        spacer->setContentSize({spacer->contentSize().width, 0});
        items->add(spacer);
    }
    grid = SlidingMenuGrid::menuWithArray(0, items, 1, static_cast<int>(items->count()),
                                          {win.width / 2 + 60 * s(), win.height - 58 * s()},
                                          {220 * s(), 110 * s()}, true, 1.0f);
    if (grid) addChild(grid);
}

void AwardScene::onBack(engine::Ref*) {
    switchToScene(showingNew ? LevelCompletedScene::scene() : WorldMenuScene::scene());
}

std::string AwardScene::achievementLink(int id, int level) { return string_format(kAchievementLinkFormat, id, level); }

void AwardScene::onFacebook(engine::Ref* sender) {
    SQLiteDatabase* db = GameData.Database;
    // The key must keep this spelling: another one would start again from the default 0.
    db->SetVarAsInt("acheivements_shared", db->GetVarAsInt("acheivements_shared", 0) + 1);

    auto* node = dynamic_cast<engine::Node*>(sender);
    // A sender that is no node gets -1; if no entry has the ID, the level stays 0.
    const int id = node ? node->tag() : -1;
    int level = 0;
    for (engine::Ref* key : *GameData.GetAchievementKeys()) {
        auto* name = dynamic_cast<engine::String*>(key);
        engine::Dictionary* entry = name ? GameData.GetAchievementObject(name->str()) : nullptr;
        if (!entry || intOf(entry, "ID") != id) continue;
        // The level is worked out again from current counts, because the sender carries only an
        // ID.
        const int count = name->str() == "Damaging Defense" ? db->GetGoldCount(kFirstLevel, kLastLevel)
                                                            : fieldsCount(entry);
        level = medalLevel(entry, count);
    }
    // The achievement link travels inside another URL, so its own ':' and '/' are encoded to keep
    // them from being read as parts of the outer one.
    const std::string share = string_format(kSharePageFormat, urlencode(achievementLink(id, level)).c_str());
    openURL(share.c_str());

    if (showingNew) {
        db->SetVarAsInt("shields", db->GetVarAsInt("shields", 0) + 1);
        switchToScene(LevelCompletedScene::scene());
    }
}

std::string AwardScene::char2hex(char c) {
    static const char digits[] = "0123456789abcdef";
    // char may be signed; without the cast a byte above 0x7f could give a negative index. '/'
    // (0x2f) gives "2f".
    const auto byte = static_cast<unsigned char>(c);
    return {digits[byte >> 4], digits[byte & 0x0f]};
}

std::string AwardScene::urlencode(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Only ASCII letters, digits and the listed marks pass unchanged; '-', '_' and '.' are
        // encoded too. strchr also finds the terminating zero, hence the test for it. A space
        // becomes "%20", and a UTF-8 character is encoded byte by byte.
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= 'a' && byte <= 'z') || (c != '\0' && std::strchr("~!*()'", c));
        if (plain)
            out += c;
        else
            out += "%" + char2hex(c);
    }
    return out;
}
