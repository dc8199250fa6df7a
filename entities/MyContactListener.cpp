/*
 * Passes Box2D contacts on to the entities in two stages. During a step, the callbacks record
 * touching fixture pairs, tell both sides about beginnings and ends, and let either side veto a
 * collision. After the step, dispatchContacts walks the recorded pairs for handlers that need an
 * unlocked world.
 */
#include "entities/MyContactListener.h"

#include <algorithm>

#include "engine/Ref.h"
#include "entities/SpriteEX.h"

namespace {

struct ContactSides {
    int codeA, codeB;
    SpriteEX* entityA;
    SpriteEX* entityB;
};

ContactSides sidesOf(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    return {fixtureCode(a), fixtureCode(b), bodyEntity(a->GetBody()), bodyEntity(b->GetBody())};
}

}  // namespace

void MyContactListener::BeginContact(b2Contact* contact) {
    // Recorded before the hooks run, and also when neither body has an entity.
    contacts.push_back({contact->GetFixtureA(), contact->GetFixtureB()});
    ContactSides s = sidesOf(contact);
    if (s.entityA) s.entityA->OnBeginContact(s.entityB, s.codeB);
    if (s.entityB) s.entityB->OnBeginContact(s.entityA, s.codeA);
}

void MyContactListener::EndContact(b2Contact* contact) {
    // A contact keeps its A and B order for life, so comparing the pair in that order finds its
    // record.
    MyContact record{contact->GetFixtureA(), contact->GetFixtureB()};
    auto it = std::find(contacts.begin(), contacts.end(), record);
    if (it != contacts.end()) contacts.erase(it);
    ContactSides s = sidesOf(contact);
    if (s.entityA) s.entityA->OnEndContact(s.entityB, s.codeB);
    if (s.entityB) s.entityB->OnEndContact(s.entityA, s.codeA);
}

void MyContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
    ContactSides s = sidesOf(contact);
    if (!s.entityA || !s.entityB) return;
    // Both are asked whatever the first answers: the votes also do work.
    bool solidA = s.entityA->OnPreContact(s.entityB);
    bool solidB = s.entityB->OnPreContact(s.entityA);
    // Box2D enables the contact again for the next step, so the vote is repeated while the
    // fixtures touch.
    if (!(solidA && solidB)) contact->SetEnabled(false);
}

void MyContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}

void dispatchContacts(const MyContactListener& listener) {
    // The copy holds raw fixture pointers: a handler may unlink an entity, but must not destroy a
    // body or fixture during the walk.
    const std::vector<MyContact> contacts = listener.contacts;
    for (const MyContact& contact : contacts) {
        if (fixtureCode(contact.fixtureA) == eFixtureGroundEdge || fixtureCode(contact.fixtureB) == eFixtureGroundEdge) {
            for (b2Fixture* fixture : {contact.fixtureA, contact.fixtureB}) {
                engine::RefPtr<SpriteEX> entity(bodyEntity(fixture->GetBody()));
                if (entity) entity->OnBeginContactGround();
            }
        }
        // These references keep both entities alive even if a handler drops the last other one.
        engine::RefPtr<SpriteEX> a(bodyEntity(contact.fixtureA->GetBody()));
        engine::RefPtr<SpriteEX> b(bodyEntity(contact.fixtureB->GetBody()));
        if (a && b) {
            a->OnContact(b.get());
            if (bodyEntity(contact.fixtureB->GetBody()) == b.get() &&
                bodyEntity(contact.fixtureA->GetBody()) == a.get())
                b->OnContact(a.get());
        }
    }
}
