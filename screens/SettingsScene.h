#pragma once
// The settings screen: music, sound and game-zoom sliders with the music and sound switches,
// the chosen squirrel, the rewards switch, and buttons back to the adventure menu, to reset
// all progress and to open the levels of the first two adventures. The two last ask first;
// the answer comes back as a notification and the work is done in a later frame.
#include "engine/Layer.h"
#include "engine/Types.h"
#include "screens/SkyBackdrop.h"

namespace engine {
class BitmapLabel;
class Ref;
class Scene;
class SpriteMenuItem;
class Touch;
}  // namespace engine
class CGameData;

// One settings slider: its children's tags and its value range.
struct SettingsSliderSpec {
    int nameLabel, valueLabel, valueShadow, frame, bar, knob;
    float minimum, range;
};

class SettingsScene : public engine::Layer {
public:
    static constexpr const char* kResetYes = "event_message_reset_yes";
    static constexpr const char* kResetNo = "event_message_reset_no";
    static constexpr const char* kUnlockYes = "event_message_unlock_yes";
    static constexpr const char* kUnlockNo = "event_message_unlock_no";
    // Levels opened by the unlock: the first two adventures of 30 levels each.
    static constexpr int kUnlockedAdventures = 2;

    static SettingsScene* create();
    static engine::Scene* scene();

    SettingsScene();
    ~SettingsScene() override;
    bool init() override;

    // ---- buttons ----
    void onBack(engine::Ref* sender);
    void onMusicMute(engine::Ref* sender);
    void onSoundFXMute(engine::Ref* sender);
    void onNoAds(engine::Ref* sender);
    void onChangeCharacter(engine::Ref* sender);
    void onReset(engine::Ref* sender);
    void onUnlock(engine::Ref* sender);

    // ---- dialog answers; the yes answers start the work for a later frame ----
    void OnResetYes(engine::Ref* object);
    void OnResetNo(engine::Ref* object);
    void OnUnlockYes(engine::Ref* object);
    void OnUnlockNo(engine::Ref* object);
    void ResetDB();
    void UnlockLevels();

    // ---- sliders ----
    static SettingsSliderSpec musicSliderSpec();
    static SettingsSliderSpec soundSliderSpec();
    // The zoom range follows the window height: from 0.5, or 0.7 below 768 pixels, to 1.
    static SettingsSliderSpec gameScaleSliderSpec();
    void addGameScaleSlider();
    void addMusicSlider();
    void addSoundFXSlider();
    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    // One step of each slider for a point in layer coordinates.
    void updateSlider(engine::Vec2 point);
    void updateMusicSlider(engine::Vec2 point);
    void updateSoundFXSlider(engine::Vec2 point);
    void saveSliderSettings();
    float gameScale() const { return gameScale_; }

    // ---- children kept for later, owned by the scene graph ----
    SkyLayers skyLayers{};
    engine::SpriteMenuItem* musicMuteItem = nullptr;
    engine::SpriteMenuItem* soundMuteItem = nullptr;
    engine::SpriteMenuItem* kiipItem = nullptr;
    engine::BitmapLabel* kiipLabel = nullptr;
    engine::BitmapLabel* kiipLabelShadow = nullptr;
    engine::BitmapLabel* changeSquirrelLabel = nullptr;

private:
    // Name and value labels with their shadows, frame, bar and knob of one row.
    void buildSliderRow(const SettingsSliderSpec& slider, const char* name, float nameX, float valueX,
                        float trackX, float y, float value, const std::string& valueText);
    // A mute switch and its volume slider on one row.
    engine::SpriteMenuItem* addVolumeRow(bool on, const char* onPicture, const char* offPicture,
                                         void (SettingsScene::*onMute)(engine::Ref*),
                                         const SettingsSliderSpec& slider, const char* name, float volume, float y);
    engine::SpriteMenuItem* addSwitch(const char* picture, void (SettingsScene::*callback)(engine::Ref*),
                                      float y);
    // Moves the row's knob to the point when it lies in the hit rectangle (edges included)
    // and gives its value; false when the point is outside.
    bool stepSlider(const SettingsSliderSpec& slider, engine::Vec2 point, float& value);
    // A volume row's step: the value text, the volume (a tenth of the value), and the
    // switch turned on when it was off.
    bool stepVolumeSlider(const SettingsSliderSpec& slider, engine::Vec2 point, float& volume, bool on,
                          void (CGameData::*turnOn)(bool), engine::SpriteMenuItem* toggle, const char* onPicture);
    void showSliderValue(const SettingsSliderSpec& slider, const std::string& text);
    void startLater(void (SettingsScene::*work)());

    float gameScale_ = 1.0f;
};
