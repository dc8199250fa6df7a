#pragma once
// The game's calls into the app's Java activity. Each operation is a static method looked
// up by name and signature; a method that cannot be found is skipped.
#include <string>

// The app's activity class, whose static methods these helpers call.
inline constexpr const char* kActivityClass = "org/quillfen/brambleshot/brambleshot";

class OSHelper {
public:
    // 2 on this platform (1 would be iOS).
    static int getOS();
    // The folder of the Java side's user-files path, up to and including its last '/'
    // (the whole text when it has none); "" when the method is missing.
    static std::string getDatabasePath();
};

class AppiraterHelper {
public:
    static void AppLaunched(bool canPrompt);
    static void AppEnteredForeground(bool canPrompt);
    static void UserDidSignificantEvent(bool canPrompt);
};

class KiipHelper {
public:
    static void init();
    static void saveMoment(const char* momentId);
};

class FacebookHelper {
public:
    static void InviteFriends();
    // False when the method is missing.
    static bool IsLoggedIn();
    static void Login();
    static void Logout();
};
