#pragma once
// The web addresses the side screens open. The shown texts of the credits are the same
// addresses without their scheme.
inline constexpr const char* kMakerSite = "https://www.quillfen.org/brambleshot/";
inline constexpr const char* kEngineSite = "https://www.quillfen.org/brambleshot/engine/";
inline constexpr const char* kComposerSite = "https://www.quillfen.org/brambleshot/music/";
inline constexpr const char* kClipArtSite = "https://www.quillfen.org/brambleshot/clipart/";
inline constexpr const char* kRewardsSite = "https://www.quillfen.org/brambleshot/rewards/";
// The game's page on the social network, where liking it opens the first two adventures.
inline constexpr const char* kSocialPage = "https://www.facebook.com/quillfen.brambleshot";
// The achievement page ("a": achievement id, "l": medal level) and the share page around it.
inline constexpr const char* kAchievementLinkFormat =
    "https://www.quillfen.org/brambleshot/achievement.php?a=%d&l=%d";
inline constexpr const char* kSharePageFormat = "https://www.facebook.com/sharer/sharer.php?u=%s";
