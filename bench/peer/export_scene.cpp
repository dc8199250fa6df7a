// Writes one frame of a level as the game draws it, with the level's Box2D world, for the
// LÖVE program of the peer benchmark: every texture as raw RGBA8, every quad in draw order
// with its texel rectangle and placement, and every body with its fixtures, in scene.lua.
// OUT_DIR gets the whole level; OUT_DIR/onscreen only the quads the game draws of it.
//
//   peer_export_scene ASSET_ROOT LEVEL OUT_DIR     e.g. build/release/assets Adventures/6/level180 /tmp/scene
//
// The game starts as on the desktop (loading and title screens at 960 × 640), then the level
// is opened as the level menu opens it and played for three seconds of 1/60 s frames, so the
// frame is the one a player sees once the level has settled.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/peer/world_text.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "entities/SpriteEX.h"
#include "level/LevelScene.h"
#include "platform/NativeEntries.h"
#include "state/GameData.h"
#include "state/PlatformHelpers.h"

namespace {

constexpr int kWidth = 960, kHeight = 640;
constexpr double kFrame = 1.0 / 60;

// p' = (a·x + c·y + tx, b·x + d·y + ty), in doubles so the decomposition stays exact.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // This map after `inner`.
    Affine operator*(const Affine& inner) const {
        return {a * inner.a + c * inner.b,       b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,       b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    Affine inverse() const {
        const double det = a * d - b * c;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    static Affine of(const engine::AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
};

// Window pixels with y up (the renderer's) to LÖVE's, with y down.
const Affine kFlip{1, 0, 0, -1, 0, kHeight};

// LÖVE's draw arguments x, y, r, sx, sy, kx (ky 0, no origin offset) for the map `m`.
std::string placement(const Affine& m) {
    const double r = std::atan2(m.b, m.a);
    const double sx = std::hypot(m.a, m.b);
    const double cr = std::cos(r), sr = std::sin(r);
    const double sy = -sr * m.c + cr * m.d;
    const double kx = sx != 0 ? (cr * m.c + sr * m.d) / sx : 0;
    char text[200];
    std::snprintf(text, sizeof text, "x=%.3f,y=%.3f,r=%.6f,sx=%.6f,sy=%.6f,kx=%.6f", m.tx, m.ty, r, sx, sy, kx);
    return text;
}

std::string colour(const engine::Color4B& c) {
    char text[80];
    std::snprintf(text, sizeof text, "{%.4f,%.4f,%.4f,%.4f}", c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    return text;
}

bool sameQuad(const engine::DrawCommand& x, const engine::DrawCommand& y) {
    if (x.kind != y.kind || x.quad.texture != y.quad.texture) return false;
    for (int i = 0; i < 4; ++i)
        if (x.corners[i].x != y.corners[i].x || x.corners[i].y != y.corners[i].y ||
            x.quad.corners[i].x != y.quad.corners[i].x || x.quad.corners[i].y != y.quad.corners[i].y)
            return false;
    return true;
}

// The map from a texel-rectangle's own coordinates (origin at its top-left, y down) to LÖVE's
// window, and that rectangle, from the quad's corners and texture coordinates.
struct Placed {
    Affine map;
    double qx, qy, qw, qh;
};
Placed place(const engine::TexturedQuad& q) {
    const double W = q.texture->pixelsWide(), H = q.texture->pixelsHigh();
    auto texel = [&](int i) { return std::pair<double, double>(q.texCoords[i].x * W, q.texCoords[i].y * H); };
    auto screen = [&](int i) {
        return std::pair<double, double>(q.corners[i].x, kHeight - double(q.corners[i].y));
    };
    // Corners 0, 1 and 3 (bottom-left, bottom-right, top-left) fix the affine map.
    const auto [t0x, t0y] = texel(0);
    const auto [t1x, t1y] = texel(1);
    const auto [t3x, t3y] = texel(3);
    const auto [s0x, s0y] = screen(0);
    const auto [s1x, s1y] = screen(1);
    const auto [s3x, s3y] = screen(3);
    const Affine T{t1x - t0x, t1y - t0y, t3x - t0x, t3y - t0y, t0x, t0y};
    const Affine S{s1x - s0x, s1y - s0y, s3x - s0x, s3y - s0y, s0x, s0y};
    const Affine texelToScreen = S * T.inverse();
    double umin = 1e30, vmin = 1e30, umax = -1e30, vmax = -1e30;
    for (int i = 0; i < 4; ++i) {
        const auto [u, v] = texel(i);
        umin = std::min(umin, u), umax = std::max(umax, u), vmin = std::min(vmin, v), vmax = std::max(vmax, v);
    }
    return {texelToScreen * Affine{1, 0, 0, 1, umin, vmin}, umin, vmin, umax - umin, vmax - vmin};
}

void frames(engine::FakeClock& clock, int n) {
    for (int i = 0; i < n; ++i) {
        nativeFrameImpl(static_cast<float>(kFrame));
        clock.advance(kFrame);
    }
}

// Writes one frame's quads, the textures they show and the level's bodies as OUT/scene.lua.
void writeScene(const std::filesystem::path& out, const std::vector<engine::DrawCommand>& frame,
                LevelScene* layer, const std::string& levelName) {
    std::filesystem::create_directories(out);
    // Which quads each body's picture drew (with its children): those follow the body.
    std::vector<int> owner(frame.size(), 0);
    std::vector<const b2Body*> bodies;
    for (const b2Body* b = layer->world->GetBodyList(); b; b = b->GetNext()) bodies.insert(bodies.begin(), b);
    std::map<const b2Body*, int> bodyIndex;
    for (size_t i = 0; i < bodies.size(); ++i) bodyIndex[bodies[i]] = int(i) + 1;
    size_t attached = 0;
    size_t searchFrom = 0;
    for (const b2Body* b : bodies) {
        SpriteEX* entity = bodyEntity(const_cast<b2Body*>(b));
        if (!entity || !entity->parent()) continue;
        engine::NullRenderer own;
        own.beginFrame(engine::Size(0, 0));
        entity->visit(own, entity->parent()->nodeToWorldTransform());
        own.endFrame();
        const auto& mine = own.commands();
        if (mine.empty()) continue;
        // Bodies are listed in making order, as their pictures were added, so each search goes on
        // from the last match and falls back to the start.
        auto findRun = [&](size_t from) -> long {
            for (size_t i = from; i + mine.size() <= frame.size(); ++i) {
                size_t k = 0;
                while (k < mine.size() && owner[i + k] == 0 && sameQuad(frame[i + k], mine[k])) ++k;
                if (k == mine.size()) return long(i);
            }
            return -1;
        };
        long at = findRun(searchFrom);
        if (at < 0) at = findRun(0);
        if (at < 0) continue;
        for (size_t k = 0; k < mine.size(); ++k) owner[size_t(at) + k] = bodyIndex[b];
        searchFrom = size_t(at) + mine.size();
        attached += mine.size();
    }

    const double ptm = GameData.PtmRatio;
    const Affine camera = kFlip * Affine::of(layer->nodeToWorldTransform());

    std::map<const engine::Texture*, int> textures;
    std::string textureText;
    auto textureOf = [&](const engine::Texture* t) {
        auto it = textures.find(t);
        if (it != textures.end()) return it->second;
        const int n = int(textures.size()) + 1;
        textures[t] = n;
        const std::string file = "texture" + std::to_string(n) + ".rgba";
        std::ofstream(out / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(t->data()), std::streamsize(t->dataSize()));
        char line[300];
        std::snprintf(line, sizeof line, "{file=\"%s\",w=%u,h=%u,wrap=\"%s\",filter=\"%s\"},\n", file.c_str(),
                      t->pixelsWide(), t->pixelsHigh(), t->repeats() ? "repeat" : "clamp",
                      t->params().magFilter == engine::TexFilter::Nearest ? "nearest" : "linear");
        textureText += line;
        return n;
    };

    std::ofstream lua(out / "scene.lua");
    lua << "-- " << levelName << ", exported from the game: one frame's quads in draw order and the world.\n"
        << "local S = {width=" << kWidth << ",height=" << kHeight << ",ptm=" << ptm << ",gravity={"
        << layer->world->GetGravity().x << "," << layer->world->GetGravity().y << "}}\n"
        << "S.camera = {" << placement(camera) << "}\n"
        << "S.draws = {}\nS.bodies = {}\n";
    // Chunks of a few hundred entries keep each Lua function's constants within its limits.
    constexpr size_t kChunk = 200;
    for (size_t i = 0; i < frame.size(); ++i) {
        if (i % kChunk == 0) lua << "do local d = S.draws\n";
        const engine::DrawCommand& cmd = frame[i];
        if (cmd.kind == engine::DrawKind::ColorQuad) {
            lua << "d[#d+1] = {mesh={";
            for (int k = 0; k < 4; ++k) {
                char v[64];
                std::snprintf(v, sizeof v, "%.3f,%.3f,", cmd.corners[k].x, kHeight - cmd.corners[k].y);
                lua << v;
            }
            lua << "},colors={";
            for (int k = 0; k < 4; ++k) lua << colour(cmd.colors[k]) << ",";
            lua << "}}\n";
        } else if (cmd.quad.texture) {
            const Placed p = place(cmd.quad);
            Affine map = p.map;
            std::string follow;
            if (owner[i]) {
                const b2Body* b = bodies[size_t(owner[i]) - 1];
                const double ang = b->GetAngle();
                const Affine pose{std::cos(ang), std::sin(ang), -std::sin(ang), std::cos(ang),
                                  b->GetPosition().x * ptm, b->GetPosition().y * ptm};
                map = (camera * pose).inverse() * map;
                follow = ",body=" + std::to_string(owner[i]);
            }
            char rect[120];
            std::snprintf(rect, sizeof rect, "q={%.3f,%.3f,%.3f,%.3f}", p.qx, p.qy, p.qw, p.qh);
            lua << "d[#d+1] = {t=" << textureOf(cmd.quad.texture) << "," << rect << "," << placement(map)
                << ",c=" << colour(cmd.quad.color) << (cmd.quad.additive ? ",add=true" : "") << follow << "}\n";
        }
        if (i % kChunk == kChunk - 1 || i + 1 == frame.size()) lua << "end\n";
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (i % kChunk == 0) lua << "do local b = S.bodies\n";
        lua << "b[#b+1] = " << bodyText(bodies[i]) << "\n";
        if (i % kChunk == kChunk - 1 || i + 1 == bodies.size()) lua << "end\n";
    }
    lua << "S.textures = {\n" << textureText << "}\nreturn S\n";
    lua.close();
    std::printf("%s: %zu quads (%zu following %zu bodies), %zu textures\n", levelName.c_str(), frame.size(),
                attached, bodies.size(), textures.size());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ASSET_ROOT LEVEL OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string assets = argv[1], levelName = argv[2];
    const fs::path out = argv[3];
    int world = 0, level = 0;
    if (std::sscanf(levelName.c_str(), "Adventures/%d/level%d", &world, &level) != 2) {
        std::fprintf(stderr, "LEVEL must look like Adventures/6/level180, not \"%s\"\n", levelName.c_str());
        return 2;
    }
    fs::create_directories(out / "user");
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::instance().setAssetRoot(assets);
    const std::string userDir = (out / "user").string() + "/";
    engine::JavaBridge::registry().setHandler(kActivityClass, "getUserFilesDir", "()Ljava/lang/String;",
                                              [userDir](const engine::JavaArgs&) { return engine::JavaValue(userDir); });
    engine::FakeClock clock;
    engine::Clock::setBackend(&clock);

    nativeInitImpl(kWidth, kHeight);
    frames(clock, 6 * 60);
    GameData.CurrentWorld = world;
    GameData.CurrentLevel = level;
    engine::Director::instance().replace(LevelScene::scene(levelName));
    frames(clock, 3 * 60);

    engine::Scene* scene = engine::Director::instance().runningScene();
    auto* layer = scene ? dynamic_cast<LevelScene*>(scene->childByTag(1)) : nullptr;
    if (!layer || !layer->world) {
        std::fprintf(stderr, "%s did not open as a level (is the asset root right?)\n", levelName.c_str());
        return 1;
    }
    // Everything the level draws, on screen or not: the peer is written as its users write
    // one, drawing the whole level and leaving what cannot be seen to the GPU. A renderer
    // given no window size culls nothing.
    engine::NullRenderer whole;
    whole.beginFrame(engine::Size(0, 0));
    scene->visit(whole, engine::AffineTransform::identity());
    whole.endFrame();
    const auto drawn = whole.commands();
    writeScene(out, {drawn.begin(), drawn.end()}, layer, levelName);
    // And only what the game draws of it: the quads within the window, culled as it culls.
    engine::NullRenderer seen;
    seen.beginFrame(engine::Size(kWidth, kHeight));
    scene->visit(seen, engine::AffineTransform::identity());
    seen.endFrame();
    const auto shown = seen.commands();
    writeScene(out / "onscreen", {shown.begin(), shown.end()}, layer, levelName);

    engine::Clock::setBackend(nullptr);
    return 0;
}
