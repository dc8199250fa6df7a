// The back key: registration order, a snapshot per press, layers, and the off switch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"

namespace engine {
namespace {

using test::HeadlessTest;
using Journal = std::vector<std::string>;

class BackLayer : public Layer {
public:
    static BackLayer* create(Journal* journal, std::string name) {
        auto* l = createWith<BackLayer>();
        l->journal_ = journal;
        l->name_ = std::move(name);
        l->setKeypadEnabled(true);
        return l;
    }
    void keyBackClicked() override {
        journal_->push_back(name_);
        if (auto call = std::move(onBack)) {
            onBack = nullptr;
            call();
        }
    }
    std::function<void()> onBack;

private:
    Journal* journal_ = nullptr;
    std::string name_;
};

class KeypadTest : public HeadlessTest {
protected:
    Journal journal;
};

TEST_F(KeypadTest, EveryRegisteredLayerInRegistrationOrderOverASnapshot) {
    Scene* scene = Scene::create();
    BackLayer* a = BackLayer::create(&journal, "a");
    BackLayer* b = BackLayer::create(&journal, "b");
    BackLayer* c = BackLayer::create(&journal, "c");
    scene->addChild(c, 5);
    scene->addChild(a, -1);
    scene->addChild(b, 0);
    headless().director().run(scene);
    BackLayer* late = BackLayer::create(&journal, "late");
    // Children enter in draw order, so a registered first. It removes b and adds a new
    // layer: b is not called, the new one waits for the next press.
    a->onBack = [&] {
        b->removeFromParent();
        scene->addChild(late);
    };
    headless().backKey();
    EXPECT_EQ(journal, (Journal{"a", "c"}));
    journal.clear();
    headless().backKey();
    EXPECT_EQ(journal, (Journal{"a", "c", "late"}));
}

TEST_F(KeypadTest, ALayerRemovedByAnEarlierOneStaysAliveThroughThePress) {
    Scene* scene = Scene::create();
    BackLayer* a = BackLayer::create(&journal, "a");
    BackLayer* b = BackLayer::create(&journal, "b");
    scene->addChild(a);
    scene->addChild(b);
    headless().director().run(scene);
    headless().step();  // only the tree and the dispatcher hold the layers now
    a->onBack = [&] { b->removeFromParent(); };
    headless().backKey();
    EXPECT_EQ(journal, (Journal{"a"}));
    EXPECT_EQ(headless().director().keypadDispatcher().delegateCount(), 1u);
}

TEST_F(KeypadTest, OnlyEnabledLayersThatAreRunningAndOnlyWhileInputIsOn) {
    Scene* scene = Scene::create();
    BackLayer* on = BackLayer::create(&journal, "on");
    BackLayer* off = BackLayer::create(&journal, "off");
    off->setKeypadEnabled(false);
    scene->addChild(on);
    scene->addChild(off);
    headless().backKey();  // not running yet
    EXPECT_TRUE(journal.empty());
    headless().director().run(scene);
    headless().backKey();
    EXPECT_EQ(journal, (Journal{"on"}));
    journal.clear();
    headless().director().replace(Scene::create());
    headless().backKey();  // off from the request
    EXPECT_TRUE(journal.empty());
    headless().step();
    EXPECT_EQ(headless().director().keypadDispatcher().delegateCount(), 0u);
}

}  // namespace
}  // namespace engine
