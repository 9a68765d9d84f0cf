// Shared set-up for the rendering tests: generated test pictures, rendering a node tree into a small
// frame, and the golden-image check.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/testing/golden.h"

namespace rendertest {

// A picture whose orientation is plain to see: four coloured quadrants (red top-left, green
// top-right, blue bottom-left, yellow bottom-right) with a transparent notch in the top-left corner
// and a half-transparent white band along the bottom row.
inline engine::RefPtr<engine::Texture> quadrantPicture(int w = 40, int h = 30) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool left = x < w / 2, top = y < h / 2;
            uint32_t c = top ? (left ? 0xffe02020u : 0xff20c040u) : (left ? 0xff2040e0u : 0xfff0d020u);
            if (x < w / 6 && y < h / 6) c = 0;
            if (y >= h - 3) c = engine::premultiply(255, 255, 255, 128);
            px[size_t(y) * size_t(w) + size_t(x)] = c;
        }
    return engine::Texture::create(w, h, std::move(px));
}

// Renders `root` (its world space = the frame's design space, y up) into a w x h frame.
inline engine::FrameBuffer render(engine::Node& root, int w, int h, engine::Color4B clear = {40, 40, 48, 255}) {
    engine::FrameBuffer frame(w, h);
    engine::Renderer r(frame.target(), engine::Renderer::flipRoot(float(h)));
    r.render(root, clear);
    return frame;
}

// With the environment variable SEMBA_UPDATE_GOLDEN=1 the expected pictures are (re)written instead.
inline void expectGolden(const engine::FrameBuffer& frame, const std::string& name, engine::GoldenTolerance tol = {}) {
    std::string path = std::string(SEMBA_FIXTURE_DIR) + "/../golden/" + name + ".png";
    const char* update = std::getenv("SEMBA_UPDATE_GOLDEN");
    const auto mode =
        update && std::string_view(update) == "1" ? engine::GoldenMode::WriteExpected : engine::GoldenMode::Compare;
    auto result = engine::checkGolden(frame, path, "golden-output", name, tol, mode);
    EXPECT_TRUE(result.ok) << name << ": " << result.message
                           << " (SEMBA_UPDATE_GOLDEN=1 rewrites the expected pictures)";
}

// Channels of a premultiplied pixel.
struct Rgba {
    int a, r, g, b;
};
inline Rgba channels(uint32_t p) { return {int(p >> 24), int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)}; }

}  // namespace rendertest
