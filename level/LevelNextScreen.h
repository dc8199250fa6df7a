#pragma once
// The screens a won level leads to. Until the achievements screen is part of the game, a
// level with new achievements goes straight on to the results.
namespace engine {
class Scene;
}

engine::Scene* levelCompletedScreen();
engine::Scene* achievementsScreen();
