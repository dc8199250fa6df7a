#include "engine/Dialogs.h"

#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/UrlOpener.h"

namespace engine {

namespace {

struct DialogState {
    LoggingDialogs logging;
    DialogBackend* backend = nullptr;
    std::deque<std::string> answers;
};

// Built on first use. The logging back end lives in the same object as the pointer, so there is
// one to fall back on whenever the pointer is null.
DialogState& state() {
    static DialogState s;
    return s;
}

}  // namespace

std::string dialogLine(const std::string& title, const std::string& message) {
    std::string line = "dialog: " + title + ": ";
    bool inBreak = false;
    for (char c : message) {
        const bool lineBreak = c == '\n' || c == '\r';
        if (lineBreak && !inBreak) line += ' ';
        if (!lineBreak) line += c;
        inBreak = lineBreak;
    }
    return line;
}

void logDialog(const std::string& title, const std::string& message) {
    log("%s", dialogLine(title, message).c_str());
}

void LoggingDialogs::showDialog(const std::string& title, const std::string& message) {
    logDialog(title, message);
}

void LoggingDialogs::showDialogEx(const std::string& title, const std::string& message,
                                  const std::string&, const std::string&) {
    logDialog(title, message);
}

void ScriptedDialogs::showDialog(const std::string& title, const std::string& message) {
    // Stored as already closed: a one-button dialog has nothing to answer, so it must not hold
    // questionOpen() true.
    requests_.push_back({title, message, "", "", false, true});
}

void ScriptedDialogs::showDialogEx(const std::string& title, const std::string& message,
                                   const std::string& yesName, const std::string& noName) {
    requests_.push_back({title, message, yesName, noName, true, false});
}

// Requests are appended, so the first match is the oldest open question. The pointer leads into
// the vector and holds only until the next request is recorded or the list is cleared.
DialogRequest* ScriptedDialogs::firstOpen() {
    for (auto& r : requests_) {
        if (r.twoButtons && !r.closed) return &r;
    }
    return nullptr;
}

const DialogRequest* ScriptedDialogs::openQuestion() const {
    return const_cast<ScriptedDialogs*>(this)->firstOpen();
}

bool ScriptedDialogs::answer(bool yes) {
    DialogRequest* r = firstOpen();
    if (!r) return false;
    r->closed = true;
    // If the chosen button has an empty name, queueAnswer() ignores it; the question is closed all
    // the same and the result is true.
    Dialogs::queueAnswer(yes ? r->yesName : r->noName);
    return true;
}

bool ScriptedDialogs::dismiss() {
    DialogRequest* r = firstOpen();
    if (!r) return false;
    r->closed = true;
    return true;
}

void Dialogs::showDialog(const std::string& title, const std::string& message) {
    backend().showDialog(title, message);
}

void Dialogs::showDialogEx(const std::string& title, const std::string& message,
                           const std::string& yesName, const std::string& noName) {
    backend().showDialogEx(title, message, yesName, noName);
}

bool Dialogs::questionOpen() { return backend().questionOpen(); }

void Dialogs::setBackend(DialogBackend* backend) { state().backend = backend; }

DialogBackend& Dialogs::backend() {
    DialogState& s = state();
    return s.backend ? *s.backend : s.logging;
}

void Dialogs::queueAnswer(const std::string& notification) {
    if (notification.empty()) return;
    state().answers.push_back(notification);
}

size_t Dialogs::queuedAnswers() { return state().answers.size(); }

void Dialogs::deliverQueuedAnswers(const std::function<void(const std::string&)>& notify) {
    std::deque<std::string> batch;
    // Taking the whole queue first means a name queued by notify lands in the now empty queue and
    // waits for the next delivery. With a null notify the batch is dropped.
    batch.swap(state().answers);
    if (!notify) return;
    for (const auto& name : batch) notify(name);
}

void Dialogs::postPendingAnswers() {
    deliverQueuedAnswers([](const std::string& name) { NotificationCenter::instance().post(name); });
}

void Dialogs::reset() {
    state().answers.clear();
    state().backend = nullptr;
}

void installDialogAndUrlHandlers() {
    // The handlers index their arguments by position, so each signature's count of strings has to
    // cover the highest index used: two for showDialog, four for showDialogEx.
    RegistryJavaBackend& r = JavaBridge::registry();
    r.setHandler(kEngineHelperClass, "showDialog", "(Ljava/lang/String;Ljava/lang/String;)V",
                 [](const JavaArgs& a) {
                     Dialogs::showDialog(a[0].text(), a[1].text());
                     return JavaValue();
                 });
    r.setHandler(kEngineHelperClass, "showDialogEx",
                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                 [](const JavaArgs& a) {
                     Dialogs::showDialogEx(a[0].text(), a[1].text(), a[2].text(), a[3].text());
                     return JavaValue();
                 });
    r.setHandler(kEngineActivityClass, "openURL", "(Ljava/lang/String;)V", [](const JavaArgs& a) {
        UrlOpener::open(a[0].text());
        return JavaValue();
    });
}

}  // namespace engine
