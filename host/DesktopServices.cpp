#include "host/DesktopServices.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <strings.h>
#include <filesystem>
#include <system_error>

#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "engine/UrlOpener.h"

namespace host {

namespace {

// The class in JNI form, with slashes. It is part of the key of the handlers below, so it has to
// match the name the calling side uses.
constexpr const char* kActivity = "org/quillfen/brambleshot/brambleshot";

// Lets callers append a name directly: "/tmp/a" and "/tmp/a/" both give "/tmp/a/". An empty string
// stays empty, since a slash alone would mean the file system's root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Makes an unset variable look like an empty one, so callers need a single test and std::string is
// not built from null.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The password database is asked when HOME is unset or empty; the current folder is the last
// resort.
std::string homeDir() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

std::string userFilesDir(const std::string& chosen) {
    if (!chosen.empty()) return withSlash(chosen);
    if (std::string dir = env("BRAMBLESHOT_USER_DIR"); !dir.empty()) return withSlash(dir);
    // The XDG rules ignore a relative data home.
    if (std::string data = env("XDG_DATA_HOME"); !data.empty() && data[0] == '/') {
        return withSlash(data) + "brambleshot/";
    }
    // Also reached when XDG_DATA_HOME is relative: with XDG_DATA_HOME=data and HOME=/h the result
    // is /h/.local/share/brambleshot/.
    return withSlash(homeDir()) + ".local/share/brambleshot/";
}

bool ensureDirectory(const std::string& dir) {
    std::error_code ec;
    // The return value is ignored because it is false for a folder that already exists. Success is
    // judged by the error code and a look at the path afterwards.
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        engine::log("host: cannot make the folder %s for saved games: %s", dir.c_str(),
                    ec.message().c_str());
        return false;
    }
    return true;
}

void installDesktopHandlers(const std::string& userDir) {
    using engine::JavaArgs;
    using engine::JavaValue;
    engine::RegistryJavaBackend& r = engine::JavaBridge::registry();
    // Captures a copy of userDir, because the handler stays registered after this function's
    // argument may be gone.
    r.setHandler(kActivity, "getUserFilesDir", "()Ljava/lang/String;",
                 [userDir](const JavaArgs&) { return JavaValue(userDir); });
    for (const char* method : {"Appirater_EnteredForeground", "Appirater_UserDidSignificantEvent"}) {
        // Capturing the pointer is enough, as it refers to a string literal. The "(Z)V" signature
        // promises the one argument that a[0] reads.
        r.setHandler(kActivity, method, "(Z)V", [method](const JavaArgs& a) {
            engine::log("rating prompt: %s(%s)", method, a[0].flag() ? "true" : "false");
            return JavaValue();
        });
    }
    r.setHandler(kActivity, "kiipSaveMoment", "(Ljava/lang/String;)V", [](const JavaArgs& a) {
        engine::log("reward moment: %s", a[0].text().c_str());
        return JavaValue();
    });
    // The invite button is the player's own tap: it answers with a box, never silence.
    r.setHandler(kActivity, "facebookInvite", "()V", [](const JavaArgs&) {
        engine::log("friends: facebookInvite (not available on the desktop)");
        engine::Dialogs::showDialog("Invite friends", "Inviting friends works in the phone version of the game only.");
        return JavaValue();
    });
    for (const char* method : {"facebookLogin", "facebookLogout"}) {
        r.setHandler(kActivity, method, "()V", [method](const JavaArgs&) {
            engine::log("friends: %s (not available on the desktop)", method);
            return JavaValue();
        });
    }
    // A constant false agrees with the login handler above, which logs the call and signs nobody
    // in.
    r.setHandler(kActivity, "isFacebookLoggedIn", "()Z",
                 [](const JavaArgs&) { return JavaValue(false); });
    engine::installDialogAndUrlHandlers();
    engine::UrlOpener::setFailureHandler([](const std::string& url, const std::string&) {
        const std::string address = linkAddress(url);
        // SDL's clipboard needs the video subsystem, so it is tested first. The box mentions the
        // clipboard only if the copy succeeded.
        const bool clipboard =
            SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(address.c_str()) == 0;
        engine::Dialogs::showDialog(linkBoxTitle(), linkBoxMessage(url, clipboard));
    });
}

bool linksMayOpen() { return env("CI").empty(); }

// Ignores case, as URL schemes do, so "MAILTO:" counts too.
bool isMailLink(const std::string& url) { return url.size() >= 7 && strncasecmp(url.c_str(), "mailto:", 7) == 0; }

std::string linkAddress(const std::string& url) {
    if (!isMailLink(url)) return url;
    // Drops the 7 characters of the scheme and a query, if there is one. In "mailto:a?subject=Hi"
    // the '?' is at 8, so 8 - 7 = 1 character is taken: "a".
    return url.substr(7, url.find('?') == std::string::npos ? std::string::npos : url.find('?') - 7);
}

std::string linkBoxTitle() { return "Cannot open the link"; }

std::string linkBoxMessage(const std::string& url, bool onClipboard) {
    std::string text = isMailLink(url) ? "No mail program could be started. Write to this address:\n\n"
                                       : "No web browser could be started. Open this address yourself:\n\n";
    text += linkAddress(url);
    if (onClipboard) text += "\n\n(It is on the clipboard: paste it where you need it.)";
    return text;
}

// ---- headless ----

void ScriptDialogs::showDialog(const std::string& title, const std::string& message) {
    engine::logDialog(title, message);
    ScriptedDialogs::showDialog(title, message);
}

void ScriptDialogs::showDialogEx(const std::string& title, const std::string& message,
                                 const std::string& yesName, const std::string& noName) {
    engine::logDialog(title, message);
    ScriptedDialogs::showDialogEx(title, message, yesName, noName);
}

}  // namespace host
