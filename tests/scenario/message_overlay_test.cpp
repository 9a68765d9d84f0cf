// The message overlay as a child sees it: its title and message are drawn on the cream panel in a dark
// ink that reads clearly (contrast of at least 4.5:1, measured on the rendered frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/render_system.h"
#include "screen_test_support.h"
#include "ui/screen_table.h"

namespace {

double luminance(uint32_t argb) {
    auto channel = [](uint32_t v) {
        double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((argb >> 16) & 0xff) + 0.7152 * channel((argb >> 8) & 0xff) + 0.0722 * channel(argb & 0xff);
}

double contrast(uint32_t a, uint32_t b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class MessageOverlayLook : public screen_test::ScreenTest {
protected:
    // The frame after the overlay has settled, with the given texts.
    std::vector<uint32_t> frameWith(const std::string& title, const std::string& message) {
        LumoGUI::showMessageOverlay(title, message, 0);
        driver->runFor(1);
        const engine::FrameBuffer& frame = engine::RenderSystem::get()->frame();
        std::vector<uint32_t> pixels(frame.pixels(), frame.pixels() + size_t(frame.width()) * size_t(frame.height()));
        LumoGUI::hideMessageOverlay();
        return pixels;
    }
};

}  // namespace

TEST_F(MessageOverlayLook, TextIsDarkInkOnTheCreamPanel) {
    engine::RenderSystem::install({1024, 768});
    driver->runScene(ScreenTable::create("menu"));
    driver->runFor(1);
    const auto withText = frameWith("Terima kasih", "Hore!");
    const auto blank = frameWith("", "");
    // Both labels lie on the panel around the design centre (x 342..742, y 258..510 from the top).
    int textPixels = 0;
    double best = 1;
    for (int y = 258; y < 510; ++y)
        for (int x = 342; x < 742; ++x) {
            size_t i = size_t(y) * 1024 + size_t(x);
            if (withText[i] == blank[i]) continue;
            ++textPixels;
            best = std::max(best, contrast(withText[i], blank[i]));
            EXPECT_LT(luminance(withText[i]), luminance(blank[i]) + 1e-9)
                << "text lighter than the panel at " << x << "," << y;
        }
    EXPECT_GT(textPixels, 500);
    EXPECT_GE(best, 4.5);
    engine::RenderSystem::uninstall();
}
