#include "bench/peer/world_text.h"

#include <cstdio>
#include <vector>

namespace {

const char* bodyType(b2BodyType t) {
    return t == b2_staticBody ? "static" : t == b2_kinematicBody ? "kinematic" : "dynamic";
}

std::string fixtureText(const b2Fixture* f) {
    std::string s = "{";
    char num[256];
    auto vertices = [&](const b2Vec2* v, int n) {
        s += "v={";
        for (int i = 0; i < n; ++i) {
            std::snprintf(num, sizeof num, "%.5f,%.5f,", v[i].x, v[i].y);
            s += num;
        }
        s += "},";
    };
    const b2Shape* shape = f->GetShape();
    switch (shape->GetType()) {
    case b2Shape::e_circle: {
        const auto* c = static_cast<const b2CircleShape*>(shape);
        std::snprintf(num, sizeof num, "shape=\"circle\",cx=%.5f,cy=%.5f,radius=%.5f,", c->m_p.x, c->m_p.y, c->m_radius);
        s += num;
        break;
    }
    case b2Shape::e_polygon: {
        const auto* p = static_cast<const b2PolygonShape*>(shape);
        s += "shape=\"polygon\",";
        vertices(p->m_vertices, p->m_count);
        break;
    }
    case b2Shape::e_edge: {
        const auto* e = static_cast<const b2EdgeShape*>(shape);
        const b2Vec2 v[2] = {e->m_vertex1, e->m_vertex2};
        s += "shape=\"edge\",";
        vertices(v, 2);
        break;
    }
    case b2Shape::e_chain: {
        const auto* c = static_cast<const b2ChainShape*>(shape);
        s += "shape=\"chain\",";
        vertices(c->m_vertices, c->m_count);
        break;
    }
    default: break;
    }
    const b2Filter& filter = f->GetFilterData();
    std::snprintf(num, sizeof num, "density=%g,friction=%g,restitution=%g,sensor=%s,category=%u,mask=%u,group=%d}",
                  f->GetDensity(), f->GetFriction(), f->GetRestitution(), f->IsSensor() ? "true" : "false",
                  unsigned(filter.categoryBits), unsigned(filter.maskBits), int(filter.groupIndex));
    return s + num;
}

}  // namespace

std::string bodyText(const b2Body* b) {
    char head[400];
    std::snprintf(head, sizeof head,
                  "{type=\"%s\",x=%.5f,y=%.5f,angle=%.6f,vx=%.5f,vy=%.5f,spin=%.5f,fixedRotation=%s,bullet=%s,"
                  "sleepingAllowed=%s,awake=%s,enabled=%s,gravityScale=%g,linearDamping=%g,angularDamping=%g,"
                  "fixtures={",
                  bodyType(b->GetType()), b->GetPosition().x, b->GetPosition().y, b->GetAngle(),
                  b->GetLinearVelocity().x, b->GetLinearVelocity().y, b->GetAngularVelocity(),
                  b->IsFixedRotation() ? "true" : "false", b->IsBullet() ? "true" : "false",
                  b->IsSleepingAllowed() ? "true" : "false", b->IsAwake() ? "true" : "false",
                  b->IsEnabled() ? "true" : "false", b->GetGravityScale(), b->GetLinearDamping(),
                  b->GetAngularDamping());
    std::string s = head;
    // Box2D lists fixtures newest first; LÖVE gets them in the order they were made.
    std::vector<const b2Fixture*> fixtures;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.insert(fixtures.begin(), f);
    for (const b2Fixture* f : fixtures) s += fixtureText(f) + ",";
    return s + "}}";
}
