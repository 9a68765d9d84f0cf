// ColorLayer: a layer filled with one colour (backgrounds, dimming behind dialogs, fades).
//
// It fills its content size (the design area unless set) with its displayed colour at its displayed
// opacity; the colour's alpha given at creation becomes the opacity. Main thread only.
#pragma once

#include "engine/scene/scene.h"

namespace engine {

class ColorLayer : public Layer {
public:
    explicit ColorLayer(Color4B color);
    static RefPtr<ColorLayer> create(Color4B color) { return make<ColorLayer>(color); }
    static RefPtr<ColorLayer> create(Color4B color, Size size);

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* kindName() const override { return "ColorLayer"; }
};

}  // namespace engine
