#include "screens/SettingsScene.h"

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "frontend/ScreenKit.h"
#include "frontend/WorldMenuScene.h"
#include "level/LevelPauseMenu.h"
#include "platform/MessageBox.h"
#include "screens/ChangePlayerScene.h"
#include "screens/SideScreen.h"
#include "screens/WebLinks.h"
#include "state/GameData.h"
#include "state/LevelPaths.h"

namespace {

engine::Size window() { return engine::Director::instance().windowSize(); }
float s() { return GameData.Scale; }

const char* const kResetTitle = "Reset Game Data?";
const char* const kResetMessage = "Resetting game data will lose all game progress. Are you sure?";
const char* const kUnlockTitle = "Unlock Levels?";
const char* const kUnlockMessage =
    "Like Us on Facebook to unlock all levels in Adventure 1 and 2. Continue to Facebook now?";

std::string kiipText(bool on) { return on ? "Kiip On" : "Kiip Off"; }

// An invisible picture, for buttons whose only visible part is their label.
engine::Sprite* invisiblePicture(const char* name) {
    engine::Sprite* picture = makePicture(name);
    picture->setOpacity(0);
    return picture;
}

// Both images are swapped, each with its own sprite, so the pressed look cannot show the old
// state. A button that could not be made is passed over.
void setImages(engine::SpriteMenuItem* item, const char* picture) {
    if (!item) return;
    item->setNormalImage(makePicture(picture));
    item->setSelectedImage(makePicture(picture));
}

// A negative padding skips the alignment, as for the rewards switch with its -1. The menu is added
// even when there is no item, so callers get a menu back in either case.
engine::Menu* addMenuOf(engine::Node* parent, engine::MenuItem* item, engine::Vec2 position, int z,
                        float padding) {
    engine::Menu* menu = engine::Menu::create();
    if (item) menu->addChild(item);
    if (padding >= 0) menu->alignHorizontally(padding);
    menu->setPosition(position);
    parent->addChild(menu, z);
    return menu;
}

// The front is at z 61. Slider names put their shadow at 0, while the values use 60, directly
// below the front.
ShadowedLabelStyle sliderLabelStyle(int shadowZ) {
    ShadowedLabelStyle style;
    style.font = eFontSmall;
    style.shadowScale = 1.015f;
    style.shadowOffset = {0, -2};
    style.frontZ = 61;
    style.shadowZ = shadowZ;
    return style;
}

// Cuts and does not round: 7.9 shows as 7. Only a value that reaches the full 10 shows as 10,
// which the snapping in stepSlider makes possible before the very last point of the track.
std::string volumeText(float value) { return string_format("%d", static_cast<int>(value)); }
// Cut in the same way: 0.756 shows as 75%.
std::string zoomText(float value) { return string_format("%d%%", static_cast<int>(value * 100)); }

}  // namespace

SettingsScene* SettingsScene::create() { return engine::createWith<SettingsScene>(); }

engine::Scene* SettingsScene::scene() { return sceneWith<SettingsScene>(); }

SettingsScene::SettingsScene() {
    engine::NotificationCenter& centre = engine::NotificationCenter::instance();
    centre.addObserver(this, &SettingsScene::OnUnlockYes, kUnlockYes);
    centre.addObserver(this, &SettingsScene::OnUnlockNo, kUnlockNo);
    centre.addObserver(this, &SettingsScene::OnResetYes, kResetYes);
    centre.addObserver(this, &SettingsScene::OnResetNo, kResetNo);
}

SettingsScene::~SettingsScene() {
    engine::NotificationCenter& centre = engine::NotificationCenter::instance();
    // Takes back each name subscribed in the constructor; one left behind would let the centre
    // call into a destroyed scene.
    for (const char* name : {kUnlockYes, kUnlockNo, kResetYes, kResetNo}) centre.removeObserver(this, name);
}

bool SettingsScene::init() {
    if (!Layer::init()) return false;
    const engine::Size win = window();
    const float W = win.width, H = win.height;

    setTouchEnabled(true);
    startMenuMusic();
    skyLayers = addSkyBackdrop(this, 0);
    addDropShadowTitle(this, "Settings", eFontLarge, {W / 2, H - 28 * s()}, 1);
    addPicture(this, "rewardSign.png", {W / 2, H / 2 + 2 * s()}, 0);
    addBackArrow(this, [this](engine::Ref* sender) { onBack(sender); });

    addGameScaleSlider();
    addMusicSlider();
    addSoundFXSlider();

    // The current squirrel, as a button to the character choice.
    const std::string skin = GameData.Database->GetVar("squirrel_name", "squirrel1");
    // Loaded before framePicture runs, which looks the frame up by name.
    engine::SpriteFrameCache::instance().addSheet(GameData.getResourcePath(skin + ".plist"));
    // The last character of the stored name picks the frame: "squirrel3" gives "sqrl3_1.png". An
    // empty name gives 1, because back() must not be called on an empty string.
    const std::string frame = string_format("sqrl%c_1.png", skin.empty() ? '1' : skin.back());
    auto framePicture = [&frame](float scale) {
        engine::Sprite* picture = engine::Sprite::createWithFrameName(frame);
        if (!picture) picture = engine::Sprite::create();
        picture->setScale(scale);
        return picture;
    };
    auto toCharacters = [this](engine::Ref* sender) { onChangeCharacter(sender); };
    // The picture here and the text button below are separate items that share one callback, so
    // either leads to the choice.
    addMenuOf(this, engine::SpriteMenuItem::create(framePicture(1.0f), framePicture(1.2f), toCharacters),
              {W / 2 + 120 * s(), H / 2 - 65 * s()}, 0, 50 * s());

    engine::SpriteMenuItem* change = engine::SpriteMenuItem::create(
        invisiblePicture("pop.png"), invisiblePicture("pop.png"), toCharacters);
    if (change) {
        // Sized by hand to cover the text, as the hidden picture's own size has nothing to do with
        // the label.
        change->setContentSize({150 * s(), 45 * s()});
        changeSquirrelLabel = addShadowedLabel(change, "Change Squirrel", settingsLabelStyle(), {0, 0}).front;
    }
    addMenuOf(this, change, {W / 2 - 5 * s(), H / 2 - 70 * s()}, 0, 50 * s());

    // The rewards switch is its label; the item under it stays the picture's size.
    kiipItem = engine::SpriteMenuItem::create(invisiblePicture("pop.png"), invisiblePicture("pop.png"),
                                              [this](engine::Ref* sender) { onNoAds(sender); });
    if (kiipItem) {
        ShadowedLabelStyle style = settingsLabelStyle();
        // Negative anchors push the text away from the item's corner: a label 100 wide starts 18
        // to the right of its point, and its lower edge is half its height above it.
        style.anchor = {-0.18f, -0.5f};
        style.frontZ = 3;
        style.shadowZ = 2;
        ShadowedLabel label = addShadowedLabel(
            kiipItem, kiipText(GameData.Database->GetVarAsBool("kiip_enabled", false)), style, {0, 0});
        // Front and shadow are both kept, since onNoAds has to rewrite the two texts together.
        kiipLabel = label.front;
        kiipLabelShadow = label.shadow;
    }
    addMenuOf(this, kiipItem, {W / 2 - 150 * s(), H / 2 - 70 * s()}, 3, -1);

    addBottomButtonRow(this,
                       {RowButton("menu.png", [this](engine::Ref* sender) { onBack(sender); }),
                        RowButton("reload.png", [this](engine::Ref* sender) { onReset(sender); }),
                        RowButton("unlock.png", [this](engine::Ref* sender) { onUnlock(sender); })},
                       {W / 2, H / 2 - 125 * s()}, 0);
    return true;
}

// ---- buttons ----

void SettingsScene::onBack(engine::Ref*) { switchToScene(WorldMenuScene::scene()); }

void SettingsScene::onChangeCharacter(engine::Ref*) { switchToScene(ChangePlayerScene::scene()); }

void SettingsScene::onMusicMute(engine::Ref*) {
    // Flipped before the volume is set: settingsMusicVolume takes no argument, so it can only go
    // by the state it finds.
    GameData.put_MusicOn(!GameData.get_MusicOn());
    // The tune keeps playing; switching off only silences it.
    engine::AudioEngine::instance().setMusicVolume(settingsMusicVolume());
    setImages(musicMuteItem, GameData.MusicOn ? "music_on.png" : "music_off.png");
}

void SettingsScene::onSoundFXMute(engine::Ref*) {
    // Unlike the music switch, this sets no engine volume; the flag and the picture are all that
    // change.
    GameData.put_SoundOn(!GameData.get_SoundOn());
    setImages(soundMuteItem, GameData.SoundOn ? "sound_on.png" : "sound_off.png");
}

void SettingsScene::onNoAds(engine::Ref*) {
    // The database entry decides the old state, and a missing one counts as off, so the first tap
    // then switches on. KiipEnabled is brought in line at the end.
    const bool old = GameData.Database->GetVarAsBool("kiip_enabled", false);
    GameData.Database->SetVarAsBool("kiip_enabled", !old);
    if (kiipLabel) kiipLabel->setString(kiipText(!old));
    if (kiipLabelShadow) kiipLabelShadow->setString(kiipText(!old));
    // Set to true whichever way the switch went, so it does not tell whether the rewards are on.
    GameData.Database->SetVarAsBool("kiip_verified", true);
    GameData.KiipEnabled = !old;
}

// Only asks. The last two arguments name the notifications for yes and no, and the reset starts in
// OnResetYes.
void SettingsScene::onReset(engine::Ref*) { MessageBoxEx(kResetMessage, kResetTitle, kResetYes, kResetNo); }

void SettingsScene::onUnlock(engine::Ref*) {
    MessageBoxEx(kUnlockMessage, kUnlockTitle, kUnlockYes, kUnlockNo);
}

// ---- dialog answers ----

void SettingsScene::startLater(void (SettingsScene::*work)()) {
    // Wraps the work in an action, so it does not run inside the notification handler. Both jobs
    // leave this scene, which should not happen while the notification is still being delivered to
    // it.
    runAction(engine::Sequence::create(engine::Call::create(this, work)));
}

void SettingsScene::OnResetYes(engine::Ref*) { startLater(&SettingsScene::ResetDB); }
void SettingsScene::OnResetNo(engine::Ref*) {}
void SettingsScene::OnUnlockYes(engine::Ref*) { startLater(&SettingsScene::UnlockLevels); }
void SettingsScene::OnUnlockNo(engine::Ref*) {}

void SettingsScene::ResetDB() {
    // The reset comes before the menu scene is made, so whatever that scene reads is already the
    // fresh data.
    GameData.resetDatabase();
    switchToScene(WorldMenuScene::scene());
}

void SettingsScene::UnlockLevels() {
    // A result row with no time and no medal counts the level as completed; the store keeps
    // the better counts already there, so earned medals stay.
    const int last = levelpaths::lastLevelOf(kUnlockedAdventures);
    for (int level = 1; level <= last; ++level) GameData.Database->SetLevelData(level, 0, 0, 0, 0, 0);
    openURL(kSocialPage);
    switchToScene(WorldMenuScene::scene());
}

// ---- sliders ----

SettingsSliderSpec SettingsScene::musicSliderSpec() { return {12, 14, 15, 6, 7, 8, 0, 10}; }
// The last two numbers are the minimum and the range, here 0 to 10. The first six are child tags;
// across the three sliders they use 1 to 18 once each, and a new part needs a number outside
// these.
SettingsSliderSpec SettingsScene::soundSliderSpec() { return {13, 16, 17, 9, 10, 11, 0, 10}; }

SettingsSliderSpec SettingsScene::gameScaleSliderSpec() {
    // Either way the range ends at 1: windows lower than 768 zoom from 0.7 to 1, the others from
    // 0.5 to 1.
    const bool small = window().height < 768;
    return {2, 1, 18, 3, 4, 5, small ? 0.7f : 0.5f, small ? 0.3f : 0.5f};
}

engine::SpriteMenuItem* SettingsScene::addSwitch(const char* picture,
                                                 void (SettingsScene::*callback)(engine::Ref*), float y) {
    engine::SpriteMenuItem* item = makePictureButton(
        picture, [this, callback](engine::Ref* sender) { (this->*callback)(sender); });
    addMenuOf(this, item, {window().width / 2 - 155 * s(), y}, 0, 20 * s());
    return item;
}

void SettingsScene::buildSliderRow(const SettingsSliderSpec& slider, const char* name, float nameX,
                                   float valueX, float trackX, float y, float value,
                                   const std::string& valueText) {
    // The name never changes, so its shadow needs no tag. The value's front and shadow both get
    // one, because showSliderValue has to find and rewrite them.
    addShadowedLabel(this, name, sliderLabelStyle(0), {nameX, y}).front->setTag(slider.nameLabel);
    ShadowedLabel shown = addShadowedLabel(this, valueText, sliderLabelStyle(60), {valueX, y});
    shown.front->setTag(slider.valueLabel);
    shown.shadow->setTag(slider.valueShadow);

    // The same picture is used twice: this dark copy, stretched to 1.03 by 1.6, sticks out around
    // the bright bar as a border. It is also the part the touch area is measured from.
    engine::Sprite* frame = makePicture("slider.png");
    frame->setScaleX(1.03f);
    frame->setScaleY(1.6f);
    frame->setColor({110, 70, 0});
    frame->setPosition(trackX, y);
    addChild(frame, 61, slider.frame);
    engine::Sprite* bar = makePicture("slider.png");
    bar->setColor({255, 230, 100});
    bar->setPosition(trackX, y);
    addChild(bar, 61, slider.bar);

    // Measured after the frame has its scale and position, since the area is taken from them.
    const engine::Rect hit = sliderHitRect(frame);
    engine::Sprite* knob = makePicture("eOrbCenter.png");
    // The reverse of the sum in stepSlider: a zoom of 0.75 in the range 0.5 to 1 is halfway, so on
    // a track 200 wide the knob sits 100 from the left. The value has to lie within the range for
    // the knob to be on the track.
    knob->setPosition(hit.origin.x + (value - slider.minimum) / slider.range * hit.size.width, y);
    addChild(knob, 61, slider.knob);
}

engine::SpriteMenuItem* SettingsScene::addVolumeRow(bool on, const char* onPicture, const char* offPicture,
                                                    void (SettingsScene::*onMute)(engine::Ref*),
                                                    const SettingsSliderSpec& slider, const char* name,
                                                    float volume, float y) {
    const float W = window().width;
    engine::SpriteMenuItem* muteItem = addSwitch(on ? onPicture : offPicture, onMute, y);
    // Volumes are held as 0 to 1 and shown as 0 to 10, so 0.7 becomes 7.
    const float value = volume * 10;
    buildSliderRow(slider, name, W / 2 + 105 * s(), W / 2 + 165 * s(), W / 2 - 40 * s(), y, value,
                   volumeText(value));
    return muteItem;
}

void SettingsScene::addMusicSlider() {
    // The on flag and the volume are separate: a muted sound still shows its volume on the slider,
    // and switching it on again needs no stored copy.
    musicMuteItem = addVolumeRow(GameData.MusicOn, "music_on.png", "music_off.png", &SettingsScene::onMusicMute,
                                 musicSliderSpec(), "Music Vol", GameData.MusicVolume,
                                 window().height / 2 + 70 * s());
}

void SettingsScene::addSoundFXSlider() {
    soundMuteItem = addVolumeRow(GameData.SoundOn, "sound_on.png", "sound_off.png", &SettingsScene::onSoundFXMute,
                                 soundSliderSpec(), "Sound Vol", GameData.SoundFxVolume,
                                 window().height / 2 + 20 * s());
}

void SettingsScene::addGameScaleSlider() {
    const float W = window().width, y = window().height / 2 - 30 * s();
    // Without a stored entry the zoom is 1, the top of the range, shown as 100%.
    gameScale_ = GameData.Database->GetVarAsFloat("scale", 1.0f);
    buildSliderRow(gameScaleSliderSpec(), "Game Zoom", W / 2 + 70 * s(), W / 2 + 150 * s(), W / 2 - 80 * s(), y,
                   gameScale_, zoomText(gameScale_));
}

void SettingsScene::registerWithTouchDispatcher() {
    // Below the menus (-128), so a touch that begins on a button never moves a slider.
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, 0, true);
}

bool SettingsScene::touchBegan(engine::Touch* touch) {
    // Treated as a first move, so a plain tap on a track sets the value without a drag. Returning
    // true keeps the touch, even one beside the sliders, so that its moves and its end arrive
    // here.
    touchMoved(touch);
    return true;
}

void SettingsScene::touchMoved(engine::Touch* touch) {
    // The point is made relative to this layer and offered to each slider, which tests its own
    // area. No slider owns the touch: a finger that slides onto another track starts to move that
    // one.
    const engine::Vec2 p = touch->location() - position();
    updateSlider(p);
    updateMusicSlider(p);
    updateSoundFXSlider(p);
}

// Saving waits for the finger to lift, so a drag does not write to the database at every move.
void SettingsScene::touchEnded(engine::Touch*) { saveSliderSettings(); }

// What the drag changed stays in the game data; nothing is stored.
void SettingsScene::touchCancelled(engine::Touch*) {}

// Moves the knob to the point and works out its value. On false, with no knob, an empty area or a
// point outside, neither the knob nor the value has been touched, so callers return at once.
// Points exactly on the edge still count as inside.
bool SettingsScene::stepSlider(const SettingsSliderSpec& slider, engine::Vec2 point, float& value) {
    engine::Node* knob = childByTag(slider.knob);
    const engine::Rect hit = sliderHitRect(childByTag(slider.frame));
    if (!knob || hit.size.width <= 0) return false;
    if (point.x < hit.origin.x || point.x > hit.origin.x + hit.size.width || point.y < hit.origin.y ||
        point.y > hit.origin.y + hit.size.height)
        return false;
    knob->setPosition(point.x, knob->position().y);
    // With a track from x 100, 200 wide, and the range 0.5 to 1, a touch at 250 gives 150 / 200 *
    // 0.5 + 0.5 = 0.875.
    value = (knob->position().x - hit.origin.x) / hit.size.width * slider.range + slider.minimum;
    // The last 0.05 below the maximum counts as the maximum, so 9.96 becomes 10 and the full value
    // is easy to reach. The knob itself stays under the finger.
    if (value >= slider.minimum + slider.range - 0.05f) value = slider.minimum + slider.range;
    return true;
}

void SettingsScene::showSliderValue(const SettingsSliderSpec& slider, const std::string& text) {
    for (int tag : {slider.valueLabel, slider.valueShadow})
        if (auto* label = dynamic_cast<engine::BitmapLabel*>(childByTag(tag))) label->setString(text);
}

void SettingsScene::updateSlider(engine::Vec2 point) {
    const SettingsSliderSpec slider = gameScaleSliderSpec();
    float value = 0;
    if (!stepSlider(slider, point, value)) return;
    showSliderValue(slider, zoomText(value));
    // Only remembered here; saveSliderSettings stores it when the touch ends.
    gameScale_ = value;
}

// Shared by both volumes. The volume comes in by reference and is changed in place in the game
// data, while the flag is a copy from before the move and so tells whether the sound still has to
// be switched on.
bool SettingsScene::stepVolumeSlider(const SettingsSliderSpec& slider, engine::Vec2 point, float& volume,
                                     bool on, void (CGameData::*turnOn)(bool), engine::SpriteMenuItem* toggle,
                                     const char* onPicture) {
    float value = 0;
    if (!stepSlider(slider, point, value)) return false;
    showSliderValue(slider, volumeText(value));
    // Keeps the fraction that the text drops: 7.5 shows as 7 and is held as 0.75.
    volume = value / 10;
    // Moving a volume switches its sound on, even at 0.
    if (!on) {
        (GameData.*turnOn)(true);
        // The button has to follow the flag, or it would still show the sound as off.
        setImages(toggle, onPicture);
    }
    return true;
}

void SettingsScene::updateMusicSlider(engine::Vec2 point) {
    // The engine's volume changes only when the point was on the track. By then the music has been
    // switched on, so the slider's volume can be passed on directly.
    if (stepVolumeSlider(musicSliderSpec(), point, GameData.MusicVolume, GameData.MusicOn, &CGameData::put_MusicOn,
                         musicMuteItem, "music_on.png"))
        engine::AudioEngine::instance().setMusicVolume(GameData.MusicVolume);
}

// The new gain applies to the next effect; nothing is played here.
void SettingsScene::updateSoundFXSlider(engine::Vec2 point) {
    stepVolumeSlider(soundSliderSpec(), point, GameData.SoundFxVolume, GameData.SoundOn, &CGameData::put_SoundOn,
                     soundMuteItem, "sound_on.png");
}

void SettingsScene::saveSliderSettings() {
    // Writes all three values whichever slider moved, so a value left by a cancelled touch is
    // stored with the next touch that ends. The on and off flags are not part of this; they go
    // through put_MusicOn and put_SoundOn.
    GameData.Database->SetVarAsFloat("scale", gameScale_);
    GameData.Database->SetVarAsFloat("music_volume", GameData.MusicVolume);
    GameData.Database->SetVarAsFloat("soundfx_volume", GameData.SoundFxVolume);
}
