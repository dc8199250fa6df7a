#pragma once
// Tags and shared pieces of the play screen's pause menu: the dimmer, the button row, the
// three sliders and the pinch-zoom switch. All are children of the scene that holds the
// level layer and are found again by these tags.
#include <initializer_list>

#include "engine/Types.h"

namespace engine {
class Node;
}
class LevelScene;

enum ePauseTag {
    kTagZoomValue = 701,
    kTagZoomCaption = 702,
    kTagZoomFrame = 703,
    kTagZoomBar = 704,
    kTagZoomKnob = 705,
    kTagMusicFrame = 706,
    kTagMusicBar = 707,
    kTagMusicKnob = 708,
    kTagSoundFrame = 709,
    kTagSoundBar = 710,
    kTagSoundKnob = 711,
    kTagMusicCaption = 712,
    kTagSoundCaption = 713,
    kTagMusicValue = 714,
    kTagSoundValue = 715,
    kTagPinchMenu = 716,
    kTagPinchItem = 717,
    kTagPinchMark = 718,
    kTagPauseRow = 999,
    kTagDimmer = 1000,
};

// One slider's nodes and its value mapping.
struct SliderLayout {
    int caption, value, frame, bar, knob;
    float minimum, range;
};

SliderLayout zoomSlider();
SliderLayout musicSlider();
SliderLayout soundSlider();

// The knob's drag area around the frame sprite: 0.9 of its picture's width, 4 times its
// height, centred on the frame. Empty when there is no frame.
engine::Rect sliderHitRect(const engine::Node* frame);
// Where the knob of `value` stands inside the hit rectangle.
float sliderKnobX(const engine::Rect& hit, const SliderLayout& slider, float value);
// Moves the zoom knob and rewrites the zoom label for the layer's scale k.
void showZoomOnSlider(engine::Node* scene, float k);

// Sets the pinch-zoom switch (flag, the box's "X", the stored "pinch_zoom").
void setPinchZoom(LevelScene& level, bool on);

// Shows or hides the scene's children of these tags (missing ones are skipped).
void setNodesShown(engine::Node* scene, std::initializer_list<int> tags, bool shown);
// The HUD picture of a weapon, -1 for an unknown one.
int weaponPictureTag(int weapon);
