#pragma once
// The achievements: one wooden-sign row per achievement with its medal, name, goal and next
// medal, in a scrolling list. After a won level that reached new medals it lists only
// those, offers a free shield for sharing them and leads on to the results screen. A tap
// on a row shares its achievement through the social network's share page.
#include <string>

#include "engine/Layer.h"
#include "screens/SkyBackdrop.h"

namespace engine {
class Dictionary;
class Ref;
class Scene;
}  // namespace engine
class SlidingMenuGrid;

class AwardScene : public engine::Layer {
public:
    static AwardScene* create();
    static engine::Scene* scene();

    bool init() override;
    void loadAwards();

    void onBack(engine::Ref* sender);
    // Shares the achievement whose "ID" is the sender's tag.
    void onFacebook(engine::Ref* sender);

    // Every byte but letters, digits and ~ ! * ( ) ' as "%" and two lowercase hex digits.
    static std::string urlencode(const std::string& text);
    static std::string char2hex(char c);

    // ---- the rules behind a row ----
    // The sum of the stored counters named by the entry's "Fields".
    static int fieldsCount(const engine::Dictionary* entry);
    // 0 below "Bronze", 1 from "Bronze", 2 from "Silver", 3 from "Gold".
    static int medalLevel(const engine::Dictionary* entry, int count);
    // The achievement's share link (before wrapping in the share page).
    static std::string achievementLink(int id, int level);

    SkyLayers skyLayers{};
    SlidingMenuGrid* grid = nullptr;
    bool showingNew = false;

private:
    // The row of one achievement, or null when it is not shown.
    engine::Node* makeRow(const std::string& name, engine::Dictionary* entry);
};
