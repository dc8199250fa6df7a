#pragma once
// Entity tests inside a real level layer: the layer is the entities' parent and its world
// is the one stepped.
#include <algorithm>
#include <string>

#include "engine/Sprite.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "tests/entities/EntityTestWorld.h"

namespace entity_test {

class LevelTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        level = LevelScene::create();
        ASSERT_NE(level, nullptr);
        scene_->addChild(level, 5, 1);
        useWorld(level->world);
    }

    // A squirrel picture with a dynamic box body whose centre is at (x, y) px.
    Squirrel* addSquirrel(float x, float y) {
        auto* squirrel = new Squirrel();
        squirrel->initWithFile("box.png");
        squirrel->autorelease();
        squirrel->setTag(eTagSquirrel);
        level->addChild(squirrel, 20);
        addBox(squirrel, b2_dynamicBody, x / 32, y / 32, 0.4f, 0.2f, eCategorySquirrel, 0xFFFF);
        squirrel->setPosition(x, y);
        level->squirrel = squirrel;
        return squirrel;
    }

    template <typename T>
    T* lastChildOfType() {
        const auto& children = level->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto* t = dynamic_cast<T*>(*it)) return t;
        return nullptr;
    }

    // Children of the level showing the picture `name` (any folder).
    size_t countPictures(const std::string& name) {
        size_t n = 0;
        for (engine::Node* child : level->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite) continue;
            std::string t = sprite->textureName();
            if (t.size() >= name.size() && t.compare(t.size() - name.size(), name.size(), name) == 0) ++n;
        }
        return n;
    }

    LevelScene* level = nullptr;
};

}  // namespace entity_test
