/*
 * Forwards platform requests to static methods of the Java activity, looked up afresh on each
 * call. A failed lookup turns an action into a no-op and a query into an empty or false answer.
 */
#include "state/PlatformHelpers.h"

#include "engine/JavaBridge.h"

namespace {

// The signature "()V" means no arguments and no result; the flag variant below uses "(Z)V" for one
// boolean.
void callActivityVoid(const char* method) {
    if (auto m = engine::JavaBridge::findStatic(kActivityClass, method, "()V")) m->callVoid();
}

void callActivityFlag(const char* method, bool flag) {
    if (auto m = engine::JavaBridge::findStatic(kActivityClass, method, "(Z)V")) m->callVoid(flag);
}

}  // namespace

// The constant makes CGameData set IsIOS to false, which selects the loading scene and the fitted
// phone scale.
int OSHelper::getOS() { return 2; }

std::string OSHelper::getDatabasePath() {
    auto m = engine::JavaBridge::findStatic(kActivityClass, "getUserFilesDir", "()Ljava/lang/String;");
    if (!m) return std::string();
    std::string path = m->callString();
    const size_t slash = path.rfind('/');
    // Turns "/a/b/files" into "/a/b/". The npos test matters: npos + 1 wraps to 0 and would erase
    // the whole path.
    if (slash != std::string::npos) path.erase(slash + 1);
    return path;
}

// The rating prompt and the reward service start on the Java side by themselves here.
void AppiraterHelper::AppLaunched(bool) {}

void AppiraterHelper::AppEnteredForeground(bool canPrompt) {
    callActivityFlag("Appirater_EnteredForeground", canPrompt);
}

void AppiraterHelper::UserDidSignificantEvent(bool canPrompt) {
    callActivityFlag("Appirater_UserDidSignificantEvent", canPrompt);
}

void KiipHelper::init() {}

void KiipHelper::saveMoment(const char* momentId) {
    if (auto m = engine::JavaBridge::findStatic(kActivityClass, "kiipSaveMoment", "(Ljava/lang/String;)V"))
        m->callVoid(momentId ? momentId : "");
}

void FacebookHelper::InviteFriends() { callActivityVoid("facebookInvite"); }

bool FacebookHelper::IsLoggedIn() {
    auto m = engine::JavaBridge::findStatic(kActivityClass, "isFacebookLoggedIn", "()Z");
    return m ? m->callBool() : false;
}

void FacebookHelper::Login() { callActivityVoid("facebookLogin"); }

void FacebookHelper::Logout() { callActivityVoid("facebookLogout"); }
