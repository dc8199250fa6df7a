#pragma once
// What the phone's Java activity provides, answered on the desktop: the activity's static
// methods (through the bridge's registry), the headless dialogs and the folder for saved
// games. The dialogs of a window are in DrawnDialogs.h.
#include <string>

#include "engine/Dialogs.h"

namespace host {

// The saved-game folder, ending in '/': `chosen` (the --user-dir option) if given, else
// $BRAMBLESHOT_USER_DIR, else $XDG_DATA_HOME/brambleshot/, else ~/.local/share/brambleshot/.
std::string userFilesDir(const std::string& chosen);
// Makes the folder and its parents; false (logged) when that fails.
bool ensureDirectory(const std::string& dir);

// Fills the bridge's registry with the desktop handlers of the activity's static methods
// and of the engine's dialog and link methods. "getUserFilesDir" answers `userDir`.
// A link that cannot be opened shows a one-button box with its address (and, with a
// window, puts the address on the clipboard), so the button never looks dead.
void installDesktopHandlers(const std::string& userDir);

// Whether links may start the system opener: not under CI, where nothing may wait for a
// person or start a browser.
bool linksMayOpen();

// The box for a link that could not be opened; a mail link shows its bare address.
bool isMailLink(const std::string& url);
std::string linkAddress(const std::string& url);
std::string linkBoxTitle();
std::string linkBoxMessage(const std::string& url, bool onClipboard);

// Headless runs: every dialog is one "dialog:" line and recorded; a script answers the
// questions.
class ScriptDialogs : public engine::ScriptedDialogs {
public:
    void showDialog(const std::string& title, const std::string& message) override;
    void showDialogEx(const std::string& title, const std::string& message,
                      const std::string& yesName, const std::string& noName) override;
};

}  // namespace host
