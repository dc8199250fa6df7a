#include <SDL.h>

#include "engine/Log.h"
#include "engine/Types.h"
#include "host/HostProgram.h"
#include "platform/NativeEntries.h"

namespace host {

void Program::pollWindowEvents() {
    SDL_Event e;
    SDL_Window* window = surface_->window();
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window, &windowW, &windowH);
    const float sx = windowW > 0 ? float(surface_->width()) / float(windowW) : 1.f;
    const float sy = windowH > 0 ? float(surface_->height()) / float(windowH) : 1.f;
    while (SDL_PollEvent(&e)) {
        if (dialogTakes(e, sx, sy)) continue;
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !background_) {
                    background_ = true;
                    touches_.cancelAll();
                    if (launched_) nativePauseImpl();
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                            e.window.event == SDL_WINDOWEVENT_SHOWN) && background_) {
                    background_ = false;
                    if (launched_) nativeResumeImpl();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    touches_.cancelAll();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT) {
                    const bool second = e.button.button == SDL_BUTTON_RIGHT ||
                                        (SDL_GetModState() & KMOD_CTRL) != 0;
                    touches_.mouseDown(e.button.x * sx, e.button.y * sy, second);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                touches_.mouseMove(e.motion.x * sx, e.motion.y * sy);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT) {
                    touches_.mouseUp(e.button.x * sx, e.button.y * sy);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions come as fractions of the window.
                const float x = e.tfinger.x * float(surface_->width());
                const float y = e.tfinger.y * float(surface_->height());
                if (e.type == SDL_FINGERDOWN) touches_.fingerDown(e.tfinger.fingerId, x, y);
                if (e.type == SDL_FINGERMOTION) touches_.fingerMove(e.tfinger.fingerId, x, y);
                if (e.type == SDL_FINGERUP) touches_.fingerUp(e.tfinger.fingerId, x, y);
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                    nativeBackKeyImpl();
                }
                break;
            default: break;
        }
    }
}

// While a box shows, the pointer, fingers and keys are its own; the window's other events
// (quit, minimise, focus) still go on below.
bool Program::dialogTakes(const SDL_Event& e, float sx, float sy) {
    if (!drawnDialogs_ || !drawnDialogs_->questionOpen()) return false;
    DrawnDialogs& d = *drawnDialogs_;
    const float fw = float(surface_->width()), fh = float(surface_->height());
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                d.touchDown(e.button.x * sx, e.button.y * sy);
            }
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) d.touchMove(e.motion.x * sx, e.motion.y * sy);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                d.touchUp(e.button.x * sx, e.button.y * sy);
            }
            return true;
        case SDL_FINGERDOWN: d.touchDown(e.tfinger.x * fw, e.tfinger.y * fh); return true;
        case SDL_FINGERMOTION: d.touchMove(e.tfinger.x * fw, e.tfinger.y * fh); return true;
        case SDL_FINGERUP: d.touchUp(e.tfinger.x * fw, e.tfinger.y * fh); return true;
        case SDL_KEYDOWN:
            if (e.key.repeat) return true;
            switch (e.key.keysym.sym) {
                case SDLK_RETURN:
                case SDLK_RETURN2:
                case SDLK_KP_ENTER: d.confirm(); break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK: d.cancel(); break;
                default: break;
            }
            return true;
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEWHEEL:
        case SDL_MULTIGESTURE: return true;
        default: return false;
    }
}

// Lays out the box on top for this frame, and ends the game's touches that began before it.
void Program::syncDialogs() {
    if (!drawnDialogs_) return;
    const bool shows = drawnDialogs_->update(
        engine::Size(static_cast<float>(surface_->width()), static_cast<float>(surface_->height())));
    if (shows && touches_.fingersDown() > 0) touches_.cancelAll();
}

void Program::applyScript(long frame) {
    for (auto it = tapUps_.begin(); it != tapUps_.end();) {
        if (it->first <= frame) {
            touches_.up(0, it->second.x, it->second.y);
            it = tapUps_.erase(it);
        } else {
            ++it;
        }
    }
    if (!haveScript_) return;
    using K = ScriptEvent::Kind;
    for (const ScriptEvent& e : script_.take(frame)) {
        switch (e.kind) {
            case K::Down: touches_.down(e.id, e.x, e.y); break;
            case K::Move: touches_.move(e.id, e.x, e.y); break;
            case K::Up: touches_.up(e.id, e.x, e.y); break;
            case K::Cancel: touches_.cancelAll(); break;
            case K::Tap:
                touches_.down(0, e.x, e.y);
                tapUps_.push_back({frame + 1, e});
                break;
            case K::Back: nativeBackKeyImpl(); break;
            case K::Pause: nativePauseImpl(); break;
            case K::Resume: nativeResumeImpl(); break;
            case K::Yes:
            case K::No:
                if (!(drawnDialogs_ ? drawnDialogs_->answer(e.kind == K::Yes)
                                    : scriptDialogs_ && scriptDialogs_->answer(e.kind == K::Yes))) {
                    engine::log("script line %d: no question is open", e.line);
                }
                break;
            case K::ContextLost: {
                std::string error;
                if (!surface_->recreateContext(error)) {
                    engine::log("script line %d: %s", e.line, error.c_str());
                    quit_ = true;
                    status_ = 1;
                    break;
                }
                // A later renderer init: the game restores its drawing state.
                nativeInitImpl(surface_->width(), surface_->height());
                break;
            }
            case K::Screenshot: capturesThisFrame_.push_back(e.file); break;
            case K::Level: nativeOpenLevelImpl(e.id, e.level); break;
            case K::Quit: quit_ = true; break;
        }
    }
}

}  // namespace host
