#pragma once
// Dialogs in a window, drawn by the game itself over the running screen (the screen behind
// keeps its frames). Asked boxes wait in order and show one at a time; while any shows, the
// game gets no touch and no key: the window's input goes to the box. Return or Enter presses
// OK / Yes, Escape (the back key) No or closes a one-button box, a click or a finger presses
// the button it is lifted on. A question's answer is queued and reaches the game, as the
// button's notification, at the start of the next frame. Each box asked is also one
// "dialog:" line on stderr.
#include <deque>
#include <string>

#include "engine/Dialogs.h"
#include "engine/Types.h"
#include "host/DialogLayout.h"
#include "host/DialogView.h"

namespace host {

class DrawnDialogs : public engine::DialogBackend {
public:
    // Measures with the game's fonts, or with `width` (tests).
    DrawnDialogs();
    explicit DrawnDialogs(TextWidth width);

    void showDialog(const std::string& title, const std::string& message) override;
    void showDialogEx(const std::string& title, const std::string& message,
                      const std::string& yesName, const std::string& noName) override;
    // Any box, a one-button one too, holds the game's input while it is asked or shows.
    bool questionOpen() const override { return !boxes_.empty(); }

    // The box on top; null when none.
    const engine::DialogRequest* current() const { return boxes_.empty() ? nullptr : &boxes_.front(); }
    size_t waiting() const { return boxes_.size(); }

    // Lays out the box on top for the window (pixels) and builds what is drawn; called before
    // each frame, so a box asked in a frame shows from the next. True when a box shows.
    bool update(engine::Size window);
    const DialogLayout& layout() const { return layout_; }
    // The node the director draws over the running scene.
    engine::Node* overlay() const { return view_.node(); }

    // ---- input while a box shows; points in view pixels, origin top-left ----
    // Return / Enter: the primary button; Escape / back: No, or closes a one-button box.
    void confirm() { press(true); }
    void cancel() { press(false); }
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    // A script's yes / no: as Return / Escape; false when no box shows.
    bool answer(bool yes);

private:
    void ask(engine::DialogRequest request);
    void press(bool yes);
    int buttonAt(float x, float y) const;

    DialogView view_;
    TextWidth width_;
    std::deque<engine::DialogRequest> boxes_;
    DialogLayout layout_;
    bool laidOut_ = false;  // layout_ is of the box on top, at the window's size
    int held_ = -1;         // the button a finger went down on
    bool heldOver_ = false;  // and the finger is on it still
    int drawnHeld_ = -2;    // the pressed button the view shows; -2: to be drawn
};

}  // namespace host
