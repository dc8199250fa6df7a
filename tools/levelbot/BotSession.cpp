#include "tools/levelbot/BotSession.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/String.h"
#include "engine/View.h"
#include "entities/Character.h"
#include "entities/SpriteEX.h"
#include "entities/Squirrel.h"
#include "level/LevelScene.h"
#include "state/GameData.h"
#include "state/LevelPaths.h"
#include "state/SQLiteDatabase.h"

namespace levelbot {

namespace {

constexpr float kFrame = 1.0f / 60;

bool isFoeTag(int tag)
{
    return tag == eTagBird || tag == eTagSpider || tag == eTagEgg || tag == eTagBeehive;
}

} // namespace

BotSession::BotSession(std::string assetRoot, std::string userDir, uint32_t seed)
    : assetRoot_(std::move(assetRoot)), userDir_(std::move(userDir)), seed_(seed), random_(seed)
{
    engine::Director& director = engine::Director::instance();
    director.reset();
    engine::View::shared().setFrameSize(kWindowWidth, kWindowHeight);
    director.setView(&engine::View::shared());
    engine::FileUtils::instance().setAssetRoot(assetRoot_);
    engine::Random::setBackend(&random_);
    store_ = std::make_unique<SQLiteDatabase>();
    store_->InitWithPath(userDir_ + "/brambleshot.db");
    gameStore_ = GameData.Database;
    GameData.Database = store_.get();
    // The phone band at one point per pixel, quiet, without the pinch-zoom question; no
    // achievement list, so a won level goes straight to its results.
    GameData.ResourceFolder = engine::String::create("IPhone/");
    GameData.FontNumber[eFontSmall] = 1;
    GameData.FontNumber[eFontMedium] = 3;
    GameData.FontNumber[eFontLarge] = 4;
    GameData.Scale = 1;
    // The queries below multiply by a literal 32, so this ratio and those factors must change
    // together.
    GameData.PtmRatio = 32;
    GameData.WidthScale = 1;
    GameData.MusicOn = false;
    GameData.SoundOn = false;
    GameData.MusicVolume = 0;
    GameData.SoundFxVolume = 0;
    GameData.PinchZoom = true;
    GameData.Achievements = nullptr;
    GameData.IsIOS = false;
}

BotSession::~BotSession()
{
    level_ = nullptr;
    engine::Director::instance().reset();
    // random_ and store_ are freed after this body, so the globals must stop pointing at them
    // here.
    engine::Random::setBackend(nullptr);
    GameData.Database = gameStore_;
    GameData.LockSprite = nullptr;
    GameData.LevelEnding = false;
    engine::AutoreleasePool::instance().drain();
}

bool BotSession::start(int number)
{
    engine::Director& director = engine::Director::instance();
    level_ = nullptr;
    director.reset();
    director.setView(&engine::View::shared());
    random_.seed(seed_);
    GameData.LockSprite = nullptr;
    GameData.LevelEnding = false;
    GameData.Score = 0;
    GameData.CurrentWorld = levelpaths::adventureOf(number);
    GameData.CurrentLevel = number;
    GameData.NextLevel = number + 1;
    frames_ = 0;
    engine::Scene* scene = LevelScene::scene(levelpaths::path(GameData.CurrentWorld, number));
    director.run(scene);
    level_ = dynamic_cast<LevelScene*>(scene->childByTag(1));
    counts_ = {};
    keepCounts();
    return level_ && level_->squirrel && level_->squirrel->body;
}

LevelScene* BotSession::level() const
{
    engine::Scene* running = engine::Director::instance().runningScene();
    // level_ can outlast its time on screen, so it counts only while it is the running scene's
    // child with tag 1.
    if (!running || !level_ || running->childByTag(1) != level_.get())
        return nullptr;
    return level_.get();
}

Squirrel* BotSession::squirrel() const
{
    LevelScene* l = level();
    return l ? l->squirrel : nullptr;
}

// Asks level_ and not level(), so a win still shows after the next scene has taken over.
bool BotSession::won() const { return level_ && level_->levelEnded; }

// A win outranks the rest. No running level or no squirrel counts as lost, so this is also true
// before the first start.
bool BotSession::lost() const
{
    if (won())
        return false;
    Squirrel* s = squirrel();
    return !s || s->isDead() || s->lifeState == eLifeRestartLevel;
}

void BotSession::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        keepCounts();
        const int before = hearts();
        engine::Director::instance().step(kFrame);
        const int after = hearts();
        if (after >= 0 && after < before)
            counts_.heartsLost += before - after;
        ++frames_;
    }
}

Point BotSession::centre() const
{
    Squirrel* s = squirrel();
    // The (0, 0) returned without a body is also a place in the level, so callers check for the
    // level's end first.
    if (!s || !s->body)
        return {};
    b2Vec2 p = s->body->GetPosition();
    return {p.x * 32.0, p.y * 32.0};
}

Point BotSession::velocity() const
{
    Squirrel* s = squirrel();
    if (!s || !s->body)
        return {};
    b2Vec2 v = s->body->GetLinearVelocity();
    return {v.x, v.y};
}

bool BotSession::standing() const
{
    Squirrel* s = squirrel();
    return s && s->grounded && s->standingNow;
}

// With scale 0.5 and position (-40, 0), level point (200, 100) shows at (60, 50), and toLevel
// turns it back. Without a level both return the point unchanged.
Point BotSession::toWindow(Point p) const
{
    LevelScene* l = level();
    if (!l)
        return p;
    const double k = l->scale();
    return {l->position().x + k * p.x, l->position().y + k * p.y};
}

Point BotSession::toLevel(Point w) const
{
    LevelScene* l = level();
    if (!l)
        return w;
    const double k = l->scale() != 0 ? l->scale() : 1;
    return {(w.x - l->position().x) / k, (w.y - l->position().y) / k};
}

bool BotSession::touchable(Point w)
{
    return w.x >= 4 && w.x <= kWindowWidth - 4 && w.y >= kTouchFloor && w.y <= kWindowHeight - 4;
}

void BotSession::touch(engine::TouchPhase phase, Point window)
{
    engine::Director::instance().handleTouches(phase, {{0, float(window.x), float(window.y)}});
}

std::vector<Ledge> BotSession::ledges() const
{
    // The ground must stay at index 0: JumpModel lets that ledge stop every fall, and
    // LevelBot::walkTo keeps no distance from its ends.
    std::vector<Ledge> out{{0, levelWidth(), GameData.GroundLevel}};
    LevelScene* l = level();
    if (!l || !l->world)
        return out;
    // The blocks of one branch make one walking line.
    std::map<int, Ledge> branches;
    for (b2Body* b = l->world->GetBodyList(); b; b = b->GetNext()) {
        SpriteEX* e = bodyEntity(b);
        if (!e || !isBlock(e))
            continue;
        b2AABB box;
        // Starts inside out, so that the first fixture's box replaces it.
        box.lowerBound = {1e9f, 1e9f};
        box.upperBound = {-1e9f, -1e9f};
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            box.Combine(f->GetAABB(0));
        Ledge piece{box.lowerBound.x * 32.0, box.upperBound.x * 32.0, box.upperBound.y * 32.0};
        auto [it, fresh] = branches.emplace(e->branchIndex, piece);
        // Pieces from 100 to 132 and 132 to 164 with one branchIndex become 100 to 164, at the
        // higher of their tops.
        if (!fresh) {
            it->second.x1 = std::min(it->second.x1, piece.x1);
            it->second.x2 = std::max(it->second.x2, piece.x2);
            it->second.y = std::max(it->second.y, piece.y);
        }
    }
    for (const auto& [index, ledge] : branches)
        out.push_back(ledge);
    return out;
}

std::vector<Foe> BotSession::foes() const
{
    std::vector<Foe> out;
    LevelScene* l = level();
    if (!l || !l->world)
        return out;
    for (b2Body* b = l->world->GetBodyList(); b; b = b->GetNext()) {
        SpriteEX* e = bodyEntity(b);
        if (!e || !isFoeTag(e->tag()))
            continue;
        auto* c = dynamic_cast<Character*>(e);
        if (!c)
            continue;
        Foe f;
        f.entity = e;
        f.tag = e->tag();
        f.at = {b->GetPosition().x * 32.0, b->GetPosition().y * 32.0};
        f.health = c->health;
        // An egg that hatched stays behind, invisible and touching nothing.
        f.alive = c->health > 0 && c->lifeState != eLifeDead && b->IsEnabled() && !(f.tag == eTagEgg && (e->done || e->opacity() == 0));
        out.push_back(f);
    }
    return out;
}

void BotSession::keepCounts()
{
    if (!level_ || level_->levelEnded)
        return;
    counts_.killed = GameData.EnemiesKilled;
    counts_.enemies = GameData.EnemyCount;
    counts_.keys = level_->keysFound;
    counts_.keysTotal = level_->keysTotal;
    counts_.alive.clear();
    for (const Foe& f : foes())
        if (f.alive)
            counts_.alive.push_back(f);
}
int BotSession::hearts() const
{
    Squirrel* s = squirrel();
    return s ? s->health : -1;
}

int BotSession::ammo() const { return level_ ? level_->acornAmmo : 0; }
double BotSession::levelWidth() const { return GameData.LevelWidth; }
double BotSession::levelHeight() const { return GameData.LevelHeight; }

} // namespace levelbot
