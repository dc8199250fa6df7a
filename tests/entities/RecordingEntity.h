#pragma once
// An entity that records every hook call and votes as told, for the base and dispatch tests.
#include <functional>
#include <string>
#include <vector>

#include "entities/SpriteEX.h"

namespace entity_test {

class RecordingEntity : public SpriteEX {
public:
    static RecordingEntity* create(int tag) {
        auto* e = new RecordingEntity();
        e->init();
        e->setTag(tag);
        e->autorelease();
        return e;
    }

    struct Call {
        std::string hook;
        SpriteEX* other;
        int code;
    };
    std::vector<Call> calls;
    bool vote = true;
    // Runs inside the begin hook (to try changes while the world steps).
    std::function<void()> onBegin;

    size_t count(const std::string& hook) const {
        size_t n = 0;
        for (const Call& c : calls) n += c.hook == hook;
        return n;
    }

    bool OnPreContact(SpriteEX* other) override {
        calls.push_back({"pre", other, 0});
        return vote;
    }
    void OnBeginContact(SpriteEX* other, int code) override {
        SpriteEX::OnBeginContact(other, code);
        calls.push_back({"begin", other, code});
        if (onBegin) onBegin();
    }
    void OnEndContact(SpriteEX* other, int code) override {
        SpriteEX::OnEndContact(other, code);
        calls.push_back({"end", other, code});
    }
    void OnContact(SpriteEX* other) override { calls.push_back({"contact", other, 0}); }
    void OnBeginContactGround() override { calls.push_back({"ground", nullptr, 0}); }
};

}  // namespace entity_test
