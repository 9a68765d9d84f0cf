// Internal to engine/render: the recorded command and the banded, multi-threaded compositor.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

struct Renderer::Command {
    enum class Kind : uint8_t { Picture, Mask, Fill, FillQuad, Clear };
    Kind kind = Kind::Fill;
    BlendMode blend = BlendMode::Normal;
    bool wholePixel = false;     // source drawn 1:1 at an integer offset
    bool pad = false;            // edge pixels extend past the source rectangle
    bool opaque = false;         // Picture: every source pixel is opaque
    PixelRect bounds;            // target pixels touched (already clipped)
    const uint32_t* pixels = nullptr;  // Picture: first pixel of the source rectangle
    const uint8_t* mask = nullptr;     // Mask: first byte of the source rectangle
    int width = 0, height = 0;   // source rectangle
    int stride = 0;              // source row stride in bytes
    int offsetX = 0, offsetY = 0;
    Color4B color;               // Picture: tint (already in the pixels unless turned) + opacity;
                                 // Mask/Fill/Clear: straight colour
    AffineTransform forward;     // source pixels -> target pixels
    AffineTransform inverse;     // target pixels -> source pixels
    Vec2 quad[4];                // FillQuad corners in target pixels
};

// Composites the commands, in order, into the target.
void composite(const std::vector<Renderer::Command>& commands, const RenderTarget& target);

void setCompositorThreads(int threads);
int compositorThreads();

}  // namespace engine
