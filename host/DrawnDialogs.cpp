#include "host/DrawnDialogs.h"

namespace host {

DrawnDialogs::DrawnDialogs() : width_(view_.textWidth()) {}

DrawnDialogs::DrawnDialogs(TextWidth width) : width_(std::move(width)) {}

void DrawnDialogs::ask(engine::DialogRequest request) {
    engine::logDialog(request.title, request.message);
    boxes_.push_back(std::move(request));
}

void DrawnDialogs::showDialog(const std::string& title, const std::string& message) {
    ask({title, message, "", "", false, false});
}

void DrawnDialogs::showDialogEx(const std::string& title, const std::string& message,
                                const std::string& yesName, const std::string& noName) {
    ask({title, message, yesName, noName, true, false});
}

bool DrawnDialogs::update(engine::Size window) {
    if (boxes_.empty()) {
        if (drawnHeld_ != -2) view_.hide();
        drawnHeld_ = -2;
        return false;
    }
    if (!laidOut_ || !(layout_.window == window)) {
        const engine::DialogRequest& box = boxes_.front();
        const std::vector<std::string> buttons =
            box.twoButtons ? std::vector<std::string>{"No", "Yes"} : std::vector<std::string>{"OK"};
        layout_ = layoutDialog(window, box.title, box.message, buttons, width_);
        laidOut_ = true;
        drawnHeld_ = -2;
    }
    const int pressed = heldOver_ ? held_ : -1;
    if (drawnHeld_ != pressed) {
        view_.show(layout_, pressed);
        drawnHeld_ = pressed;
    }
    return true;
}

void DrawnDialogs::press(bool yes) {
    if (boxes_.empty()) return;
    const engine::DialogRequest box = std::move(boxes_.front());
    boxes_.pop_front();
    laidOut_ = false;
    held_ = -1;
    heldOver_ = false;
    if (box.twoButtons) engine::Dialogs::queueAnswer(yes ? box.yesName : box.noName);
}

bool DrawnDialogs::answer(bool yes) {
    if (boxes_.empty()) return false;
    press(yes);
    return true;
}

int DrawnDialogs::buttonAt(float x, float y) const {
    if (!laidOut_) return -1;
    return layout_.buttonAt({x, layout_.window.height - y});
}

void DrawnDialogs::touchDown(float x, float y) {
    held_ = buttonAt(x, y);
    heldOver_ = held_ >= 0;
}

// The button shows pressed only while the finger is on it, as the game's menus do.
void DrawnDialogs::touchMove(float x, float y) {
    if (held_ >= 0) heldOver_ = buttonAt(x, y) == held_;
}

void DrawnDialogs::touchUp(float x, float y) {
    const int on = buttonAt(x, y);
    const int held = held_;
    held_ = -1;
    heldOver_ = false;
    if (held < 0 || on != held) return;
    // The last button is the primary: Yes, or the one OK.
    press(on + 1 == static_cast<int>(layout_.buttons.size()));
}

}  // namespace host
