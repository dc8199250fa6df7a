#include "screens/SkyBackdrop.h"

#include "engine/Director.h"
#include "engine/Layer.h"

namespace {

struct Band {
    engine::Color4B top;
    engine::Color4B bottom;
    float bottomY;  // share of the window height
    float height;
};

// Each band ends in the colour the band below starts with, so the sky reads as one
// gradient; the haze band lies over the top band and fades out towards its bottom.
constexpr Band kBands[4] = {
    {{30, 156, 215, 255}, {50, 170, 220, 255}, 0.84f, 0.16f},
    {{30, 156, 215, 255}, {50, 170, 220, 0}, 0.84f, 0.16f},
    {{50, 170, 220, 255}, {82, 179, 224, 255}, 0.44f, 0.40f},
    {{82, 179, 224, 255}, {244, 250, 253, 255}, 0.0f, 0.44f},
};

}  // namespace

SkyLayers addSkyBackdrop(engine::Node* screenLayer, int hazeZ) {
    const float H = engine::Director::instance().windowSize().height;
    SkyLayers layers{};
    for (int i = 0; i < 4; ++i) {
        const Band& band = kBands[i];
        engine::GradientLayer* layer = engine::GradientLayer::create(band.top, band.bottom);
        if (!layer) continue;
        if (band.bottomY > 0) layer->setPosition(0, band.bottomY * H);
        layer->changeHeight(band.height * H);
        screenLayer->addChild(layer, i == 1 ? hazeZ : 0);
        layers[static_cast<size_t>(i)] = layer;
    }
    return layers;
}
