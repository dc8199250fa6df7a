#include "engine/SystemLabel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

#include "engine/FileUtils.h"
#include "engine/FrameTimings.h"
#include "engine/Log.h"
#include "engine/TexturedQuadBuilder.h"
#include "engine/Utf8.h"

namespace engine {

namespace {

constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/liberation/";

// Open fonts by (file, pixel size); kept for the run, as the game uses a handful.
class FontRegistry {
public:
    static FontRegistry& instance() {
        static FontRegistry registry;
        return registry;
    }

    ~FontRegistry() {
        // Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last.
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (ok_) TTF_Quit();
    }

    TTF_Font* open(const std::string& path, int size) {
        if (path.empty() || !ready()) return nullptr;
        auto key = std::make_pair(path, size);
        auto it = fonts_.find(key);
        // A null found here is a remembered failure: the same file and size is neither tried nor
        // logged again.
        if (it != fonts_.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (!font) log("label: cannot open font \"%s\": %s", path.c_str(), TTF_GetError());
        fonts_[key] = font;
        return font;
    }

    void logMissingOnce(const std::string& fontName, const std::string& path) {
        if (missingLogged_.insert(fontName + "|" + path).second)
            log("label: no font file for \"%s\"; using estimated metrics", fontName.c_str());
    }

private:
    bool ready() {
        // SDL_ttf gets a single chance to start; after a failure, open returns null for the rest
        // of the run.
        if (!tried_) {
            tried_ = true;
            ok_ = TTF_WasInit() || TTF_Init() == 0;
            if (!ok_) log("label: SDL_ttf does not start: %s", TTF_GetError());
        }
        return ok_;
    }

    bool tried_ = false, ok_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::unordered_set<std::string> missingLogged_;
};

}  // namespace

SystemLabel::SystemLabel() { setAnchorPoint({0.5f, 0.5f}); }

SystemLabel* SystemLabel::create(const std::string& text, const std::string& fontName, float size) {
    return createWith<SystemLabel>(text, fontName, size);
}

bool SystemLabel::init(const std::string& text, const std::string& fontName, float size) {
    if (!Node::init()) return false;
    fontName_ = fontName;
    // The finite test also stops NaN and infinity, which render could not round to a pixel size.
    size_ = std::isfinite(size) && size > 0 ? size : 12;
    // Must follow the font name and size, because setString renders at once with both.
    setString(text);
    return true;
}

std::string SystemLabel::fontFileFor(const std::string& fontName) {
    if (fontName == "Arial-BoldMT") return "LiberationSans-Bold.ttf";
    return "LiberationSans-Regular.ttf";
}

std::string SystemLabel::fontPathFor(const std::string& fontName) {
    std::string file = fontFileFor(fontName);
    // A font shipped with the assets is preferred to the system's copy. If neither exists, the
    // empty path makes open return null and render falls back to its estimate.
    std::string bundled = FileUtils::instance().fullPath("Fonts/ttf/" + file);
    if (!bundled.empty() && FileUtils::fileExists(bundled)) return bundled;
    std::string system = kSystemFontFolder + file;
    if (FileUtils::fileExists(system)) return system;
    return std::string();
}

void SystemLabel::setString(const std::string& text) {
    text_ = text;
    render();
}

void SystemLabel::render() {
    TimedSection timed("label_render");
    texture_ = nullptr;
    int pixels = std::max(1, int(std::lround(size_)));
    std::string path = fontPathFor(fontName_);
    TTF_Font* font = FontRegistry::instance().open(path, pixels);
    hasFont_ = font != nullptr;
    if (!font) {
        FontRegistry::instance().logMissingOnce(fontName_, path);
        setContentSize({0.6f * size_ * float(codePointCount(text_)), size_});
        return;
    }
    float height = float(TTF_FontHeight(font));
    if (text_.empty()) {
        setContentSize({0, height});
        return;
    }
    int width = 0, ignored = 0;
    if (TTF_SizeUTF8(font, text_.c_str(), &width, &ignored) != 0) width = 0;
    setContentSize({float(width), height});

    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text_.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        log("label: cannot render \"%s\": %s", text_.c_str(), TTF_GetError());
        return;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return;
    uint32_t w = uint32_t(rgba->w), h = uint32_t(rgba->h);
    std::vector<uint8_t> pixelsOut(size_t(w) * h * 4);
    SDL_LockSurface(rgba);
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(pixelsOut.data() + size_t(y) * w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    texture_ = Texture::createFromPixels("text:" + text_, w, h, std::move(pixelsOut));
}

void SystemLabel::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (!texture_) return;
    // Drawn at its rendered pixel size, so a content size set for layout never stretches it.
    Rect texels(0, 0, float(texture_->pixelsWide()), float(texture_->pixelsHigh()));
    buildTexturedQuad(quad_, toWorld, texels, texture_.get(), texels, false,
                      false, tintColor(color(), opacity()));
    renderer.drawTexturedQuad(quad_);
}

}  // namespace engine
