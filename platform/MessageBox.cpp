/*
 * Hands dialogs to static methods of the engine's Java helper, and links to the application or,
 * while there is none, to the bridge; nothing here waits for an answer.
 */
#include "platform/MessageBox.h"

#include "engine/Application.h"
#include "engine/Dialogs.h"
#include "engine/JavaBridge.h"
#include "engine/UrlOpener.h"

namespace {
// Null titles and notification names become empty text before they cross to Java.
const char* orEmpty(const char* text) { return text ? text : ""; }
}  // namespace

void MessageBox(const char* message, const char* title) {
    if (!message) return;
    auto m = engine::JavaBridge::findStatic(engine::kEngineHelperClass, "showDialog",
                                            "(Ljava/lang/String;Ljava/lang/String;)V");
    // The title goes first, the reverse of this function's own order; if the lookup fails, nothing
    // is shown.
    if (m) m->callVoid(orEmpty(title), message);
}

void MessageBoxEx(const char* message, const char* title, const char* yesNotification,
                  const char* noNotification) {
    if (!message) return;
    auto m = engine::JavaBridge::findStatic(
        engine::kEngineHelperClass, "showDialogEx",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (m) m->callVoid(orEmpty(title), message, orEmpty(yesNotification), orEmpty(noNotification));
}

void openURL(const char* url) {
    if (!url) return;
    if (engine::Application* app = engine::Application::shared())
        app->openURL(url);
    else
        engine::openURLThroughBridge(url);
}
