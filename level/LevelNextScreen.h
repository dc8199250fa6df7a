#pragma once
// The screens a won level leads to.
namespace engine {
class Scene;
}

engine::Scene* levelCompletedScreen();
engine::Scene* achievementsScreen();
