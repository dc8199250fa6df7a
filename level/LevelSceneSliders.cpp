// The pause menu's zoom, music and sound sliders, and the pinch-zoom switch built beside the
// zoom slider.
#include "level/LevelScene.h"

#include "engine/AudioEngine.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SystemLabel.h"
#include "level/LevelPauseMenu.h"
#include "state/GameData.h"

namespace {

// Builds three hidden sliders and a check box for the pause menu and applies drags to them. The
// controls hang on the level's parent scene, so zooming the level does not move them, and are
// found again by the tags in their SliderLayout. Touch points arrive in window coordinates and are
// offered to all three update methods; the one whose hit rectangle contains the point acts. Knob
// position and value are converted by sliderKnobX and, in reverse, dragKnob, which both rely on
// sliderHitRect, so the three must change together.
constexpr int kMenuZ = 1001;
const engine::Color3B kFrameColour{110, 70, 0};
const engine::Color3B kBarColour{255, 230, 100};

engine::Size window() { return engine::Director::instance().windowSize(); }

// The cast cuts the fraction off instead of rounding: 0.755 reads 75%.
std::string zoomText(float value) { return string_format("%d%%", static_cast<int>(100.0 * static_cast<double>(value))); }
// Also cut off, so 9.7 reads 9 and the label shows 10 only at the very top of the track.
std::string volumeText(float value) { return string_format("%d", static_cast<int>(value)); }

// Sets the tag by which the drags look the node up later. A node added without it would be drawn
// but never follow a finger.
void addHidden(engine::Node* scene, engine::Node* node, int tag) {
    node->setVisible(false);
    scene->addChild(node, kMenuZ, tag);
}

engine::BitmapLabel* smallLabel(const std::string& text, engine::Vec2 at) {
    engine::BitmapLabel* label = engine::BitmapLabel::create(text, GameData.GetFontPath(eFontSmall));
    label->setPosition(at);
    return label;
}

// Caption, value label, frame, bar and knob, in this order, all hidden.
void buildSlider(engine::Node* scene, const SliderLayout& slider, const char* caption, engine::Vec2 captionAt,
                 const std::string& valueText, engine::Vec2 valueAt, engine::Vec2 track, float value) {
    addHidden(scene, smallLabel(caption, captionAt), slider.caption);
    addHidden(scene, smallLabel(valueText, valueAt), slider.value);

    engine::Sprite* frame = engine::Sprite::createOrEmpty(GameData.getResourcePath("slider.png"));
    frame->setColor(kFrameColour);
    // Frame and bar use the same picture; the stretch lets the frame show as a border around the
    // bar.
    frame->setScaleX(1.03f);
    frame->setScaleY(1.6f);
    frame->setPosition(track);
    engine::Sprite* bar = engine::Sprite::createOrEmpty(GameData.getResourcePath("slider.png"));
    bar->setColor(kBarColour);
    bar->setPosition(track);

    engine::Sprite* knob = engine::Sprite::createOrEmpty(GameData.getResourcePath("eOrbCenter.png"));
    // Needs the frame's position set beforehand, because the hit rectangle is centred on it.
    knob->setPosition({sliderKnobX(sliderHitRect(frame), slider, value), track.y});

    addHidden(scene, frame, slider.frame);
    addHidden(scene, bar, slider.bar);
    addHidden(scene, knob, slider.knob);
}

engine::ColorLayer* square(engine::Color3B colour, float side) {
    return engine::ColorLayer::create(engine::Color4B(colour.r, colour.g, colour.b, 255), side, side);
}

// A check box: a transparent touch area with a brown square, a yellow face, the "X" and
// the caption "Pinch Zoom" to its right.
void buildPinchZoomSwitch(LevelScene* level, engine::Node* scene) {
    const float S = GameData.Scale;
    const engine::Size w = window();
    engine::Sprite* normal = engine::Sprite::createOrEmpty(GameData.getResourcePath("pausebutton.png"));
    engine::Sprite* selected = engine::Sprite::createOrEmpty(GameData.getResourcePath("pausebutton.png"));
    normal->setOpacity(0);
    selected->setOpacity(0);
    // The callback holds a bare pointer to the level, so the item must not be used after the level
    // is gone.
    engine::SpriteMenuItem* item = engine::SpriteMenuItem::create(
        normal, selected, [level](engine::Ref*) { level->onTogglePinchZoom(nullptr); });
    if (!item) return;
    item->setContentSize({54 * S, 34 * S});

    // The mark is made in both states, with empty text when the switch is off, so the node under
    // kTagPinchMark exists either way.
    engine::SystemLabel* mark = engine::SystemLabel::create(GameData.PinchZoom ? "X" : "", "Helvetica", 20 * S);
    mark->setColor({0, 0, 0});
    mark->setAnchorPoint({0, 0});
    mark->setPosition({6 * S, S});
    // Mark, frame and face are each hidden in their own right, so showing the menu alone does not
    // reveal them.
    mark->setVisible(false);
    item->addChild(mark, 4, kTagPinchMark);

    engine::BitmapLabel* caption = engine::BitmapLabel::create("Pinch Zoom", GameData.GetFontPath(eFontMedium));
    caption->setAnchorPoint({0, 0});
    caption->setPosition({40 * S, 0});
    item->addChild(caption, 1001);

    engine::ColorLayer* frame = square(kFrameColour, static_cast<float>(static_cast<int>(26 * S)));
    frame->setVisible(false);
    item->addChild(frame, -2);
    engine::ColorLayer* face = square(kBarColour, static_cast<float>(static_cast<int>(20 * S)));
    // The face is 6 units smaller than the frame, so an offset of 3 leaves an even border on each
    // side.
    face->setPosition({3 * S, 3 * S});
    face->setVisible(false);
    item->addChild(face, -1);

    engine::Menu* menu = engine::Menu::create(item);
    item->setTag(kTagPinchItem);
    menu->setPosition({w.width * 0.75f - 60 * S, w.height / 2 - 25 * S});
    addHidden(scene, menu, kTagPinchMenu);
}

// Shared by the three drags: the knob follows p inside the hit rectangle; gives the value,
// or false when p misses the slider.
bool dragKnob(engine::Node* scene, const SliderLayout& slider, engine::Vec2 p, float& value) {
    if (!scene) return false;
    engine::Node* knob = scene->childByTag(slider.knob);
    const engine::Rect hit = sliderHitRect(scene->childByTag(slider.frame));
    if (!knob || !hit.containsPoint(p)) return false;
    // Only x follows the finger; the height of p matters for the hit test alone.
    knob->setPosition({p.x, knob->position().y});
    // Turns the share of the track into a value. With a hit rectangle starting at 100 and 200
    // wide, p.x = 150 is a quarter: 2.5 on a 0 to 10 slider, 0.625 on a zoom slider from 0.5 to 1.
    value = (knob->position().x - hit.origin.x) / hit.size.width * slider.range + slider.minimum;
    // Snaps to the maximum near the right end, which a finger would hardly hit exactly: 9.96
    // becomes 10. On the zoom slider this takes in everything from 0.95 up.
    if (value >= slider.minimum + slider.range - 0.05f) value = slider.minimum + slider.range;
    return true;
}

// A missing tag, or a node that is not a bitmap label, is ignored.
void setLabel(engine::Node* scene, int tag, const std::string& text) {
    if (auto* label = dynamic_cast<engine::BitmapLabel*>(scene->childByTag(tag))) label->setString(text);
}

// The music and sound drags: the knob and its label follow p; gives the volume (the slider's
// 0 to 10 as 0 to 1), or false when p misses the slider.
bool dragVolume(engine::Node* scene, const SliderLayout& slider, engine::Vec2 p, float& volume) {
    float value = 0;
    if (!dragKnob(scene, slider, p, value)) return false;
    setLabel(scene, slider.value, volumeText(value));
    // Written only after a hit, so callers can pass GameData's own field and a miss leaves it
    // unchanged. The fraction that the label drops is kept: 7.8 shows 7 but gives 0.78.
    volume = value / 10;
    return true;
}

}  // namespace

// The last two numbers are minimum and range. Both variants end at 1; a window lower than 768
// stops zooming out at 0.7 instead of 0.5.
SliderLayout zoomSlider() {
    if (window().height < 768) return {kTagZoomCaption, kTagZoomValue, kTagZoomFrame, kTagZoomBar, kTagZoomKnob, 0.7f, 0.3f};
    return {kTagZoomCaption, kTagZoomValue, kTagZoomFrame, kTagZoomBar, kTagZoomKnob, 0.5f, 0.5f};
}

SliderLayout musicSlider() {
    return {kTagMusicCaption, kTagMusicValue, kTagMusicFrame, kTagMusicBar, kTagMusicKnob, 0, 10};
}

SliderLayout soundSlider() {
    return {kTagSoundCaption, kTagSoundValue, kTagSoundFrame, kTagSoundBar, kTagSoundKnob, 0, 10};
}

engine::Rect sliderHitRect(const engine::Node* frame) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(frame);
    if (!sprite) return {};
    // Takes the unscaled picture size, so the frame's stretch does not count. A 200 x 10 picture
    // gives a rectangle of 180 x 40 around the sprite's position: a little short at both ends, but
    // tall enough for a finger.
    const engine::Size picture = sprite->textureRect().size;
    const float w = 0.9f * picture.width;
    const float h = 4 * picture.height;
    const engine::Vec2 c = sprite->position();
    return engine::Rect(c.x - w / 2, c.y - h / 2, w, h);
}

// Value 5 on a 0 to 10 slider lands in the middle of the rectangle. Nothing is clamped, so a value
// outside the slider's limits puts the knob outside the track, and range must not be 0.
float sliderKnobX(const engine::Rect& hit, const SliderLayout& slider, float value) {
    return hit.origin.x + (value - slider.minimum) / slider.range * hit.size.width;
}

// Moves only the label and the knob to match a zoom k set elsewhere; the level's scale is left
// alone.
void showZoomOnSlider(engine::Node* scene, float k) {
    if (!scene) return;
    const SliderLayout slider = zoomSlider();
    setLabel(scene, slider.value, zoomText(k));
    if (engine::Node* knob = scene->childByTag(slider.knob)) {
        // Must equal the track height used in addGameScaleSlider, or the knob would jump off its
        // bar.
        const float y = window().height / 2 + 50 * GameData.Scale;
        knob->setPosition({sliderKnobX(sliderHitRect(scene->childByTag(slider.frame)), slider, k), y});
    }
}

void LevelScene::addGameScaleSlider() {
    engine::Node* scene = parent();
    if (!scene) return;
    const float S = GameData.Scale;
    const engine::Size w = window();
    // The same stored value that loadSettings applies as the level's scale and touchesEnded writes
    // after a pinch.
    const float value = GameData.Database->GetVarAsFloat("scale", 1);
    buildSlider(scene, zoomSlider(), "Game Zoom", {w.width * 0.75f - 40 * S, w.height / 2 + 80 * S},
                zoomText(value), {w.width * 0.75f + 45 * S, w.height / 2 + 80 * S},
                {w.width * 0.75f, w.height / 2 + 50 * S}, value);
    buildPinchZoomSwitch(this, scene);
}

void LevelScene::addMusicSlider() {
    engine::Node* scene = parent();
    if (!scene) return;
    const float S = GameData.Scale;
    const engine::Size w = window();
    // The slider counts 0 to 10 while the stored volume is 0 to 1; dragVolume divides by 10 on the
    // way back.
    const float value = 10 * GameData.MusicVolume;
    buildSlider(scene, musicSlider(), "Music Vol", {w.width * 0.25f - 16 * S, w.height / 2 + 80 * S},
                volumeText(value), {w.width * 0.25f + 80 * S, w.height / 2 + 80 * S},
                {w.width * 0.25f, w.height / 2 + 50 * S}, value);
}

void LevelScene::addSoundFXSlider() {
    engine::Node* scene = parent();
    if (!scene) return;
    const float S = GameData.Scale;
    const engine::Size w = window();
    const float value = 10 * GameData.SoundFxVolume;
    buildSlider(scene, soundSlider(), "Sound Vol", {w.width * 0.25f - 17 * S, w.height / 2 - 10 * S},
                volumeText(value), {w.width * 0.25f + 82 * S, w.height / 2 - 10 * S},
                {w.width * 0.25f, w.height / 2 - 40 * S}, value);
}

// Receives every point touched while the pause menu is open, so a miss is normal and changes
// nothing. A missing parent scene is caught in dragKnob.
void LevelScene::updateSlider(engine::Vec2 point) {
    engine::Node* scene = parent();
    const SliderLayout slider = zoomSlider();
    float value = 0;
    if (!dragKnob(scene, slider, point, value)) return;
    setLabel(scene, slider.value, zoomText(value));
    // The hills, the last zoom request and the position follow with the next frame's camera.
    setScale(value);
    updateMenuScale();
}

void LevelScene::updateMusicSlider(engine::Vec2 point) {
    // A hit has already stored the new volume in GameData when this returns.
    if (!dragVolume(parent(), musicSlider(), point, GameData.MusicVolume)) return;
    auto& audio = engine::AudioEngine::instance();
    // Dragging the slider also switches music on, so a change of volume does not stay silent.
    if (!GameData.MusicOn) {
        GameData.put_MusicOn(true);
        // With music off the level started no track; start it now so the switch is heard,
        // held while the menu is open.
        if (!audio.isMusicPlaying() && !audio.backend().isMusicPaused() && !GameData.LevelMusic.empty()) {
            audio.playMusic(GameData.LevelMusic, true);
            if (paused) audio.pauseMusic();
        }
    }
    // Comes after the switch because loadSettings sets the player's volume to 0 when music is off;
    // without this line a newly started track would stay mute.
    audio.setMusicVolume(GameData.MusicVolume);
}

void LevelScene::updateSoundFXSlider(engine::Vec2 point) {
    if (!dragVolume(parent(), soundSlider(), point, GameData.SoundFxVolume)) return;
    // As with music, touching the slider turns sound effects on. The volume itself is only stored
    // in GameData here.
    if (!GameData.SoundOn) GameData.put_SoundOn(true);
}
