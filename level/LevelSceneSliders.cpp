// The pause menu's zoom, music and sound sliders.
#include "level/LevelScene.h"

// Builds the zoom slider and the pinch-zoom switch, hidden.
void LevelScene::addGameScaleSlider() {}

// Builds the music-volume slider, hidden.
void LevelScene::addMusicSlider() {}

// Builds the sound-effect-volume slider, hidden.
void LevelScene::addSoundFXSlider() {}

// Moves the zoom knob to a window point inside its hit rectangle.
void LevelScene::updateSlider(engine::Vec2) {}

// Moves the music knob to a window point inside its hit rectangle.
void LevelScene::updateMusicSlider(engine::Vec2) {}

// Moves the sound knob to a window point inside its hit rectangle.
void LevelScene::updateSoundFXSlider(engine::Vec2) {}
