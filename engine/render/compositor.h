// Internal to engine/render: the recorded command and the banded, multi-threaded compositor.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

struct Renderer::Command {
    enum class Kind : uint8_t { Picture, Mask, Fill, FillQuad, Clear };
    Kind kind = Kind::Fill;
    BlendMode blend = BlendMode::Normal;
    bool wholePixel = false;           // source drawn 1:1 at an integer offset
    bool pad = false;                  // edge pixels extend past the source rectangle
    bool opaque = false;               // Picture: every source pixel is opaque
    bool clearRim = false;             // Picture, turned: the outermost ring of source pixels is transparent
    PixelRect bounds;                  // target pixels touched (already clipped)
    PixelRect clip;                    // the clip it was recorded under
    const uint32_t* pixels = nullptr;  // Picture: first pixel of the source rectangle
    const uint8_t* mask = nullptr;     // Mask: first byte of the source rectangle
    int width = 0, height = 0;         // source rectangle
    int stride = 0;                    // source row stride in bytes
    int offsetX = 0, offsetY = 0;
    Color4B color;                     // Picture: tint (applied while compositing) + opacity;
                                       // Mask/Fill/Clear: straight colour
    AffineTransform forward;           // source pixels -> target pixels
    AffineTransform inverse;           // target pixels -> source pixels
    Vec2 quad[4];                      // FillQuad corners in target pixels
    uint64_t version = 0;              // Picture: the texture's version (its pixels change with it)
    const Texture* texture = nullptr;  // Picture: the texture drawn from
};

// Whether two commands draw exactly the same pixels.
bool sameDrawing(const Renderer::Command& a, const Renderer::Command& b);
// Whether two commands draw the same filtered (turned or scaled) picture or mask from the same
// source under the same clip, with no corner of its quad more than `pixels` apart.
bool nearlySameDrawing(const Renderer::Command& a, const Renderer::Command& b, float pixels);

// Composites the commands, in order, into the target.
void composite(const std::vector<Renderer::Command>& commands, const RenderTarget& target);
// The same, restricted to the given rectangles of the target (which must not overlap): each of their
// pixels comes out as a full composite would make it.
void composite(const std::vector<Renderer::Command>& commands, const RenderTarget& target,
               const std::vector<PixelRect>& areas);

// The cores this process may run on (its affinity where the system tells it, else the machine's).
int usableCores();
// 1..16; by default one per usable core, at least two and at most four.
void setCompositorThreads(int threads);
int compositorThreads();
// Runs task(0) .. task(count - 1) on the compositing threads and this one, and returns when all are
// done (the presenter's scaling shares them).
void runOnCompositorThreads(int count, const std::function<void(int task)>& task);

}  // namespace engine
