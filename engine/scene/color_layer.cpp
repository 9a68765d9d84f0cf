/*
 * Splits the creation colour into node colour and opacity, then fills the content rectangle with
 * the displayed values at each draw, so later changes to either show without further work.
 */
#include "engine/scene/color_layer.h"

#include "engine/render/renderer.h"

namespace engine {

ColorLayer::ColorLayer(Color4B color) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
}

RefPtr<ColorLayer> ColorLayer::create(Color4B color, Size size) {
    auto layer = create(color);
    layer->setContentSize(size);
    return layer;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& transform) {
    Color3B c = displayedColor();
    Size s = contentSize();
    renderer.fillRect(Rect(0, 0, s.width, s.height), transform, {c.r, c.g, c.b, displayedOpacity()});
}

}  // namespace engine
