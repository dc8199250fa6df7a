/*
 * Holds the global game state and fills it in two stages. Construction only creates the store
 * object and an empty resource folder; setDeviceSize then opens the store, loads settings and
 * achievements, and picks folder, fonts and scales from the window size. Later calls read these
 * fields, and the setters for music and sound write through to the store.
 */
#include "state/GameData.h"

#include <utility>

#include "engine/Dictionary.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/String.h"
#include "state/PlatformHelpers.h"

CGameData GameData;

namespace {

// Built without the autorelease pool: the game data exists before the first frame.
engine::String* ownedString(const char* text) {
    // The caller receives the reference made by new and has to release it.
    auto* s = new engine::String();
    s->init(text);
    return s;
}

}  // namespace

CGameData::CGameData() : Database(new SQLiteDatabase()) { setResourceFolder(""); }

CGameData::~CGameData() { delete Database; }

void CGameData::setResourceFolder(const char* folder) {
    engine::String* s = ownedString(folder);
    ResourceFolder = s;
    // Drops the creation reference, leaving ResourceFolder as the holder of the string.
    s->release();
}

// Needs an initialised store. The second argument of each read is the value used when the key has
// not been saved yet.
void CGameData::initGameData() {
    SoundOn = Database->GetVarAsBool("sound_on", true);
    MusicOn = Database->GetVarAsBool("music_on", true);
    MusicVolume = Database->GetVarAsFloat("music_volume", 1.0f);
    SoundFxVolume = Database->GetVarAsFloat("soundfx_volume", 1.0f);
    KiipEnabled = false;
    PinchZoom = Database->GetVarAsBool("pinch_zoom", false);
    EnemyCount = 0;
    EnemiesKilled = 0;
    MenuGridStartPage = 0;
    // Kept for the whole run; a second load (tests only) replaces the first.
    engine::Dictionary* loaded =
        engine::dictionaryFromPlistOwned(engine::FileUtils::instance().fullPath("Achievements.plist"));
    if (Achievements) Achievements->release();
    Achievements = loaded;
}

void CGameData::setDeviceSize(engine::Size window) {
    // The order matters: initGameData reads its settings from the store that Init prepares.
    Database->Init();
    initGameData();
    IsIOS = OSHelper::getOS() == 1;

    int L = static_cast<int>(window.width);
    int S = static_cast<int>(window.height);
    // L becomes the long side and S the short one, so portrait and landscape windows get the same
    // profile.
    if (window.width < window.height) std::swap(L, S);

    const float k = 0.6666667f;
    const float r = static_cast<float>(S) / static_cast<float>(L);
    float fit = static_cast<float>(S) / 320.0f;
    // Fits a 480 by 320 design area into the window. Up to a ratio of 2/3 the short side decides:
    // 800 by 480 gives 480 / 320 = 1.5. Squarer windows are limited by the long side: 1024 by 768
    // has ratio 0.75, so 768 / (1.125 * 320) = 2.133, the same as 1024 / 480.
    if (r > k) fit = static_cast<float>(S) / ((r / k) * 320.0f);

    float contentScale = 0;
    bool setContentScale = true;
    if (L > 1499) {
        setResourceFolder("IPadHD/");
        FontNumber[eFontSmall] = 6;
        FontNumber[eFontMedium] = 7;
        FontNumber[eFontLarge] = 8;
        Scale = fit;
        contentScale = 4.266667f / Scale;
    } else if (static_cast<float>(L) >= 650.0f) {
        setResourceFolder("IPad/");
        FontNumber[eFontSmall] = 4;
        FontNumber[eFontMedium] = 5;
        FontNumber[eFontLarge] = 6;
        Scale = fit;
        engine::log("Screen size is %f X %f Scale is %f", static_cast<double>(window.width),
                    static_cast<double>(window.height), static_cast<double>(Scale));
        // The factor is 1 for a 1024 by 768 window, where Scale is 2.133 too; 800 by 480 gives
        // 2.133 / 1.5 = 1.422. The other two profiles work alike with their own constants.
        contentScale = 2.133333f / Scale;
    } else {
        setResourceFolder("IPhone/");
        FontNumber[eFontSmall] = 1;
        FontNumber[eFontMedium] = 3;
        FontNumber[eFontLarge] = 4;
        if (IsIOS) {
            Scale = 1.0f;
            setContentScale = false;
        } else {
            Scale = fit;
            engine::log("Screen size is %f X %f ", static_cast<double>(window.width),
                        static_cast<double>(window.height));
            contentScale = 1.0f / Scale;
        }
    }
    if (setContentScale) engine::Director::instance().setContentScaleFactor(contentScale);

    PtmRatio = 32.0f * Scale;
    // Uses the short side without the ratio correction, so it can differ from Scale: 1024 by 768
    // gives 2.4 against 2.133.
    WidthScale = static_cast<float>(S) / 320.0f;
}

// Keeps the field and the stored setting in step; starting or stopping the music is left to the
// caller.
void CGameData::put_MusicOn(bool on) {
    MusicOn = on;
    Database->SetVarAsBool("music_on", on);
}

void CGameData::put_SoundOn(bool on) {
    SoundOn = on;
    Database->SetVarAsBool("sound_on", on);
}

std::string CGameData::GetFontPath(eFontSize size) const {
    const int index = static_cast<int>(size);
    // A size outside the table falls back to font number 0 instead of reading past the array.
    return ::string_format("Fonts/%d.fnt", index >= 0 && index < 4 ? FontNumber[index] : 0);
}

const char* CGameData::getResourcePath(std::string name) const {
    return engine::String::createWithFormat("%s%s", ResourceFolder->c_str(), name.c_str())->c_str();
}

std::vector<std::string> CGameData::split(const std::string& text, char delimiter) const {
    // The leading :: selects the free function; without it the method would call itself.
    return ::split(text, delimiter);
}

std::vector<std::string>& CGameData::split(const std::string& text, char delimiter,
                                           std::vector<std::string>& items) const {
    return ::split(text, delimiter, items);
}

void CGameData::setLevelMenuPage(int index, int page) {
    if (index < 0 || index >= 10) {
        engine::log("setLevelMenuPage: index %d out of range", index);
        return;
    }
    LevelMenuPage[index] = page;
}

int CGameData::getLevelMenuPage(int index) const {
    if (index < 0 || index >= 10) return 0;
    return LevelMenuPage[index];
}

void CGameData::resetDatabase() { Database->Reset(); }
