#pragma once
// Where the play screen's heads-up display stands, in design points from the window's edges:
// the HUD code places its counters and buttons by these, and the level checker keeps a level's
// items out from under them on the screen a level starts with. Plain numbers, no engine.

namespace hud_layout {

// A place measured from the window's left or right edge and its bottom or top edge.
struct Spot {
    float x, y;
    bool fromRight, fromTop;
};

// The bottom row's buttons: the invisible touch menus and the pictures over them (centres).
constexpr Spot kPauseButton{22, 22, true, false};
constexpr Spot kPausePicture{22, 26, true, false};
constexpr Spot kMapButton{78, 22, true, false};
constexpr Spot kMapPicture{78, 26, true, false};
constexpr Spot kWeapon{24, 20, false, false};
constexpr Spot kShield{80, 20, false, false};
constexpr float kShieldScale = 0.8f;
// The small count bubbles under the weapon and shield buttons sit this high (centres).
constexpr float kBubbleY = 11;

// The top row: counters' labels (top-left corners) and their icons (centres).
constexpr Spot kLevelLabel{15, 5, false, true};
constexpr Spot kScoreLabel{395, 5, true, true};
constexpr Spot kHeart{320, 15, true, true};
constexpr Spot kHealthLabel{305, 5, true, true};
constexpr Spot kAcornIcon{250, 15, true, true};
constexpr Spot kAcornsLabel{235, 5, true, true};
constexpr Spot kKeyIcon{180, 15, true, true};
constexpr Spot kKeysLabel{155, 5, true, true};
constexpr Spot kEnemyIcon{85, 15, true, true};
constexpr Spot kEnemiesLabel{70, 5, true, true};

// What covers the window, for the checker: a picture about its centre or a label of up to
// `chars` characters from its top-left corner.
struct Piece {
    Spot at;
    const char* picture;  // null for a label
    int chars;
    float scale;
};
constexpr Piece kPieces[] = {
    {kPausePicture, "pausebutton.png", 0, 1}, {kMapPicture, "map.png", 0, 1},
    {kWeapon, "weapon_button1.png", 0, 1},    {kShield, "acorn_shield_powerup.png", 0, kShieldScale},
    {kLevelLabel, nullptr, 4, 1},             {kScoreLabel, nullptr, 5, 1},
    {kHeart, "heart.png", 0, 1},              {kHealthLabel, nullptr, 1, 1},
    {kAcornIcon, "acorn.png", 0, 1},          {kAcornsLabel, nullptr, 3, 1},
    {kKeyIcon, "key.png", 0, 1},              {kKeysLabel, nullptr, 3, 1},
    {kEnemyIcon, "enemyCnt.png", 0, 1},       {kEnemiesLabel, nullptr, 5, 1},
};
// A small-font label's height and its widest character, design points.
constexpr float kLabelHeight = 16;
constexpr float kLabelCharWidth = 9;

// The window sizes in design points the device profiles give: 3:2 phones and 4:3 tablets.
struct Window {
    float width, height;
};
constexpr Window kWindows[] = {{480, 320}, {480, 360}};

// A spot's place in a window of width w and height h, in the window's units (s per design point).
struct Point {
    float x, y;
};
constexpr Point place(Spot at, float w, float h, float s = 1) {
    return {at.fromRight ? w - at.x * s : at.x * s, at.fromTop ? h - at.y * s : at.y * s};
}

}  // namespace hud_layout
