#pragma once
// The level world's contact listener: turns Box2D's callbacks into the entity hooks and
// keeps the contacts that touch right now, which the level walks after every step.
#include <vector>

#include <box2d/box2d.h>

struct MyContact {
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    bool operator==(const MyContact& other) const {
        return fixtureA == other.fixtureA && fixtureB == other.fixtureB;
    }
};

class MyContactListener : public b2ContactListener {
public:
    MyContactListener() = default;

    // In the order the contacts began.
    std::vector<MyContact> contacts;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
};

// The level's contact walk after a step: for each contact touching now, in the order they
// began, both entities hear OnBeginContactGround when one side is the ground edge
// (eFixtureGroundEdge), then each hears OnContact of the other. A handler may change a body's
// type, which ends its contacts at once and erases records from the live list, so a copy is
// walked and the entities are looked up at each call; the second side hears nothing when the
// first one's handler unlinked either body.
void dispatchContacts(const MyContactListener& listener);
