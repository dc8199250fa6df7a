#pragma once
// Platform dialogs. A two-button question never answers inside the call: the answer (the
// name of the button's notification) is queued and delivered at the start of a later frame.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct DialogRequest {
    std::string title;
    std::string message;
    std::string yesName;  // empty for a one-button dialog
    std::string noName;
    bool twoButtons = false;
    bool closed = false;  // answered or dismissed
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    virtual void showDialog(const std::string& title, const std::string& message) = 0;
    virtual void showDialogEx(const std::string& title, const std::string& message,
                              const std::string& yesName, const std::string& noName) = 0;
    // True while a question waits for its answer; the game gets no input meanwhile.
    virtual bool questionOpen() const { return false; }
};

// Default back end: one log line per dialog, no answers.
class LoggingDialogs : public DialogBackend {
public:
    void showDialog(const std::string& title, const std::string& message) override;
    void showDialogEx(const std::string& title, const std::string& message,
                      const std::string& yesName, const std::string& noName) override;
};

// Headless back end: records every request; a test answers the oldest open question.
class ScriptedDialogs : public DialogBackend {
public:
    void showDialog(const std::string& title, const std::string& message) override;
    void showDialogEx(const std::string& title, const std::string& message,
                      const std::string& yesName, const std::string& noName) override;
    bool questionOpen() const override { return openQuestion() != nullptr; }

    const std::vector<DialogRequest>& requests() const { return requests_; }
    const DialogRequest* openQuestion() const;
    // Queues the yes or no name of the oldest open question; false when none is open.
    bool answer(bool yes);
    // Closes the oldest open question without a choice (nothing is delivered).
    bool dismiss();
    void clear() { requests_.clear(); }

private:
    DialogRequest* firstOpen();
    std::vector<DialogRequest> requests_;
};

class Dialogs {
public:
    static void showDialog(const std::string& title, const std::string& message);
    static void showDialogEx(const std::string& title, const std::string& message,
                             const std::string& yesName, const std::string& noName);
    static bool questionOpen();

    // Not owned; nullptr restores the logging back end.
    static void setBackend(DialogBackend* backend);
    static DialogBackend& backend();

    // Back ends queue the chosen button's notification name here.
    static void queueAnswer(const std::string& notification);
    static size_t queuedAnswers();
    // Called at the start of a frame: hands each queued name to `notify`, oldest first.
    // Names queued during the delivery wait for the next frame.
    static void deliverQueuedAnswers(const std::function<void(const std::string&)>& notify);
    // The same, posting each name (no object) on the notification centre.
    static void postPendingAnswers();
    // Drops queued answers and restores the default back end (between tests).
    static void reset();
};

// The one stderr line of every box shown, whatever shows it: "dialog: TITLE: MESSAGE", each
// run of line breaks in the message folded to one space.
std::string dialogLine(const std::string& title, const std::string& message);
void logDialog(const std::string& title, const std::string& message);

// Registers the desktop handlers of "showDialog", "showDialogEx" (engine helper class) and
// "openURL" (engine activity class) in the bridge's registry; they forward to Dialogs and
// UrlOpener.
void installDialogAndUrlHandlers();

}  // namespace engine
