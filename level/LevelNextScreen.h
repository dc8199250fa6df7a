#pragma once
// The screens a won level leads to. Until the results and achievements screens are part of
// the game these give a plain scene, so a won level still leaves the play screen.
namespace engine {
class Scene;
}

engine::Scene* levelCompletedScreen();
engine::Scene* achievementsScreen();
