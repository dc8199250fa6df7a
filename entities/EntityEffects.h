#pragma once
// Small pieces shared by the entities: the level an entity lives in, its sound effects, the
// short-lived effect pictures that fade and remove themselves, and the eye blink. Their
// bodies are in EntityBodies.h.
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Types.h"

class LevelScene;

// The level layer an entity lives in (its parent), or null when it has none yet.
LevelScene* levelOf(const engine::Node* node);

// Plays an effect at the settings' volume (times gainFactor) when sound is on; the effect
// id, or -1.
int playEntityEffect(const std::string& file, float pitch, float gainFactor = 1);

// A picture (through the resource folder) at `at` on `layer`, fading out in `seconds` and then
// removing itself. Nothing when the picture or the layer is missing.
void addFadingEffect(engine::Node* layer, const std::string& picture, engine::Vec2 at, int z,
                     float seconds);
// The picture a running shield shows on what it zaps: "pop.png" for the acorn shield,
// "zap.png" for every other kind.
const char* shieldZapPicture();

// One frame of a living creature's blink on its `eyes` picture, by `timer` (seconds since the
// last change): shown eyes go to `fullBlink` after 0.1 s and hide after 0.25 s; hidden eyes
// come back as `halfBlink` once `interval` has passed, and a new interval is drawn then.
void stepBlink(engine::Sprite* eyes, float& timer, float& interval, float (*nextInterval)(),
               const char* fullBlink, const char* halfBlink);
// Puts the picture (through the resource folder) on `eyes`; nothing when it is missing.
void showEyePicture(engine::Sprite* eyes, const char* picture);
