// The window presenter and the render system, on SDL's dummy video driver (no display needed):
// each director frame is drawn into the frame buffer and shown scaled into the window, with black
// bars beside a show-all design area.
#include <gtest/gtest.h>

#include <SDL.h>
#include <pixman.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/app_delegate.h"
#include "engine/platform/director.h"
#include "engine/render/render_system.h"
#include "engine/render/window_presenter.h"
#include "engine/scene/color_layer.h"
#include "engine/testing/driver.h"

using namespace engine;

// Each case opens a window, installs a render system for its size, and reads the window surface
// back to check the pixels that arrived there. In the first two cases a driver step draws the
// scene into the frame buffer and the presenter scales it into the window; the last case fills the
// frame buffer itself and calls the presenter directly. Teardown runs inwards out: the render
// system goes before the presenter it points to, the presenter before its window, and the window
// before SDL's video subsystem.
TEST(RenderWindow, FramesAreDrawnEveryTickAndPresentedBetweenBars) {
    // SDL picks its video driver during initialisation, so the hint has to be set first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 2560, 1080, 0);
    ASSERT_TRUE(window) << SDL_GetError();
    {
        auto presenter = WindowPresenter::create(window);
        ASSERT_TRUE(presenter);
        Driver driver;
        RenderSystem::setDesignRule(AppDelegate::kDesignRule);
        RenderSystem& rs = RenderSystem::install({2560, 1080});
        // The render system gets a plain pointer and the local variable keeps ownership, which is
        // why uninstall() comes before the end of this block.
        rs.setPresenter(presenter.get());
        // At full height this window would show 2560 / 1080 * 768 = 1820 design units, more than
        // the limit of 1664, so the width stops there and bars fill the rest.
        EXPECT_EQ(rs.frame().width(), 1664);
        EXPECT_EQ(Director::get().visibleSize(), Size(1664, 768));
        auto scene = Scene::create();
        scene->addChild(ColorLayer::create({250, 250, 250, 255}));
        driver.runScene(scene);
        driver.step();
        EXPECT_EQ(rs.frame().pixel(800, 400), 0xfffafafau);  // drawn by the director's frame
        // The window shows the frame scaled between black bars.
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        ASSERT_TRUE(shown);
        SDL_LockSurface(shown);
        auto at = [&](int x, int y) {
            // The pitch is in bytes and may include padding, so rows are stepped by pitch / 4
            // pixels and not by the width. The top byte is masked off because it carries no
            // colour.
            return static_cast<const uint32_t*>(shown->pixels)[size_t(y) * size_t(shown->pitch / 4) + size_t(x)] &
                   0xffffffu;
        };
        EXPECT_EQ(at(1280, 540), 0xfafafau);
        // The scale is 1080 / 768 = 1.40625, so the picture is 2340 pixels wide and each bar 110.
        // Columns 20 and 2540 lie inside the left and right bars.
        EXPECT_EQ(at(20, 540), 0u);
        EXPECT_EQ(at(2540, 540), 0u);
        SDL_UnlockSurface(shown);
        RenderSystem::uninstall();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(RenderWindow, AWindowShowingOnlyTheChangedPartsShowsWhatAWholeFrameWould) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Reduced (filtered), enlarged under twice (filtered) and over twice (nearest pixel); a small change
    // scaled on one thread and a large one in bands on the compositing threads.
    struct Case {
        int w, h;
        Size box;
    };
    // The height decides the scale: 720 / 768 = 0.9375, 1440 / 768 = 1.875 and 2160 / 768 =
    // 2.8125. Each scale is tried with a small and a large box.
    for (const Case& c : {Case{1280, 720, {61, 47}}, Case{1280, 720, {700, 500}}, Case{2560, 1440, {61, 47}},
                          Case{2560, 1440, {700, 500}}, Case{3840, 2160, {61, 47}}, Case{3840, 2160, {700, 500}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " box " + std::to_string(int(c.box.width)));
        SDL_Window* window = SDL_CreateWindow("test", 0, 0, c.w, c.h, 0);
        ASSERT_TRUE(window) << SDL_GetError();
        {
            auto presenter = WindowPresenter::create(window);
            ASSERT_TRUE(presenter);
            EXPECT_TRUE(presenter->usesWindowSurface());
            Driver driver;
            RenderSystem::setDesignRule(AppDelegate::kDesignRule);
            RenderSystem& rs = RenderSystem::install({float(c.w), float(c.h)});
            rs.setPresenter(presenter.get());
            auto scene = Scene::create();
            scene->addChild(ColorLayer::create({40, 160, 90, 255}));
            auto box = ColorLayer::create({250, 220, 30, 255}, c.box);
            // Fractional positions put the box's edges between frame pixels, so the area shown
            // anew must include pixels that are partly covered.
            box->setPosition(100.4f, 100.2f);
            scene->addChild(box);
            driver.runScene(scene);
            driver.step();
            // Copies the pixels out, because later steps draw into the same window and would
            // change what is being compared.
            auto shown = [&] {
                SDL_Surface* s = SDL_GetWindowSurface(window);
                std::vector<uint32_t> px;
                for (int y = 0; y < s->h; ++y)
                    for (int x = 0; x < s->w; ++x)
                        px.push_back(
                            static_cast<const uint32_t*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)] &
                            0xffffffu);
                return px;
            };
            box->setPosition(500.7f, 233.3f);  // a move: the old place and the new one are shown anew
            driver.step();
            EXPECT_FALSE(rs.lastDamage().empty());
            auto partly = shown();
            // Nothing moved since the last step, so this frame must report no damage. The partial
            // picture was copied before it.
            driver.step();
            EXPECT_TRUE(rs.lastDamage().empty());
            // Makes the next frame a full one, which serves as the reference for the partial
            // update.
            rs.redrawAll();
            driver.step();
            auto whole = shown();
            ASSERT_EQ(partly.size(), whole.size());
            size_t differing = 0;
            // Counting the differences gives one failure with a total instead of one for each
            // pixel.
            for (size_t i = 0; i < whole.size(); ++i) differing += partly[i] != whole[i];
            EXPECT_EQ(differing, 0u);
            // The box's middle at its new place.
            const Vec2 design = box->position() + Vec2{c.box.width / 2, c.box.height / 2};
            const Rect v = rs.view().viewport();
            const Vec2 origin = Director::get().visibleOrigin();
            const int x = int(v.minX() + (design.x - origin.x) * rs.view().scale());
            // Design y points up and window y down, hence the subtraction from the visible height.
            // For the small box in the 1280 x 720 window the centre is at 233.3 + 23.5 = 256.8,
            // giving (768 - 256.8) * 0.9375 = 479.25, so row 479.
            const int y =
                int(v.minY() + (Director::get().visibleSize().height - (design.y - origin.y)) * rs.view().scale());
            EXPECT_EQ(whole[size_t(y) * size_t(c.w) + size_t(x)], 0xfadc1eu);
            RenderSystem::uninstall();
        }
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(RenderWindow, EnlargedTwiceOrMoreEachWindowPixelIsTheNearestFramePixel) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Whole and fractional enlargements, one pixel per pixel, and bars at the sides (a window wider than
    // the widest design area), each checked against pixman's nearest filter under the viewport's mapping,
    // for a frame of noise shown whole and then with a changed patch.
    for (Size window :
         {Size{2048, 1536}, Size{2560, 1920}, Size{3840, 2160}, Size{3072, 2304}, Size{1664, 768}, Size{3840, 1600}}) {
        SCOPED_TRACE(std::to_string(int(window.width)) + "x" + std::to_string(int(window.height)));
        SDL_Window* w = SDL_CreateWindow("test", 0, 0, int(window.width), int(window.height), 0);
        ASSERT_TRUE(w) << SDL_GetError();
        {
            auto presenter = WindowPresenter::create(w);
            ASSERT_TRUE(presenter);
            RenderSystem::setDesignRule(AppDelegate::kDesignRule);
            RenderSystem& rs = RenderSystem::install(window);
            const View& view = rs.view();
            // Scales between 1 and 2 are filtered, and a nearest-pixel reference would not apply
            // to them. The sizes above give 2, 2.5, 2.8125, 3, 1 and about 2.083.
            ASSERT_TRUE(view.scale() == 1 || view.scale() >= 2) << view.scale();
            FrameBuffer& frame = rs.frame();
            // A fixed seed repeats the same noise on each run. In noise, neighbouring pixels
            // almost always differ, so a sample taken one pixel off shows up.
            std::mt19937 random(7);
            auto noise = [&](PixelRect r) {
                // The far edges x1 and y1 are excluded, as the full-frame call with width and
                // height requires.
                for (int y = r.y0; y < r.y1; ++y)
                    for (int x = r.x0; x < r.x1; ++x)
                        frame.pixels()[size_t(y) * size_t(frame.width()) + size_t(x)] = random() | 0xff000000u;
            };
            noise({0, 0, frame.width(), frame.height()});
            presenter->present(frame, view);
            SDL_Surface* shown = SDL_GetWindowSurface(w);
            auto expectNearest = [&] {
                // Starts out as zeros, which is black, so the bars are compared along with the
                // picture.
                std::vector<uint32_t> expected(size_t(shown->w) * size_t(shown->h));
                pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, frame.width(), frame.height(),
                                                               frame.pixels(), frame.width() * 4);
                pixman_image_t* dst =
                    pixman_image_create_bits(PIXMAN_x8r8g8b8, shown->w, shown->h, expected.data(), shown->w * 4);
                const double scale = view.scale();
                // For the 3840 x 1600 window the left bar is 186.67 wide, so the picture starts at
                // column 187.
                const int x0 = int(std::lround(view.viewport().minX())), y0 = int(std::lround(view.viewport().minY()));
                pixman_transform_t t;
                pixman_transform_init_identity(&t);
                // Pixman's transform leads from destination to source, so it holds the inverse of
                // the enlargement. At scale 2.5 the centre of window pixel 6 maps to 6.5 / 2.5 =
                // 2.6, which is frame pixel 2.
                t.matrix[0][0] = t.matrix[1][1] = pixman_double_to_fixed(1.0 / scale);
                t.matrix[0][2] = pixman_double_to_fixed(-double(x0) / scale);
                t.matrix[1][2] = pixman_double_to_fixed(-double(y0) / scale);
                pixman_image_set_transform(src, &t);
                pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
                // A sample landing just past the frame's edge takes the edge pixel instead of
                // reading as transparent.
                pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
                // The frame is a whole number of pixels wide and can reach past the window: at
                // 3840 x 2160 it is 1366 * 2.8125 = 3842 pixels, cut to 3840.
                const int x1 = std::min(shown->w, x0 + int(std::lround(frame.width() * scale)));
                const int y1 = std::min(shown->h, y0 + int(std::lround(view.viewport().size.height)));
                // Source and destination both start at x0, y0, so the transform receives window
                // coordinates and its offset takes the bar away again.
                pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
                pixman_image_unref(dst);
                pixman_image_unref(src);
                size_t differing = 0;
                for (int y = 0; y < shown->h; ++y)
                    for (int x = 0; x < shown->w; ++x)
                        differing += ((static_cast<const uint32_t*>(
                                           shown->pixels)[size_t(y) * size_t(shown->pitch / 4) + size_t(x)] ^
                                       expected[size_t(y) * size_t(shown->w) + size_t(x)]) &
                                      0xffffffu) != 0;
                EXPECT_EQ(differing, 0u);
            };
            expectNearest();
            // The edges fall inside enlarged pixels: with a frame 1024 wide at scale 2.5, the left
            // edge 341 lands at 852.5.
            const PixelRect patch{frame.width() / 3, frame.height() / 4, frame.width() - 7, frame.height() - 5};
            noise(patch);
            // Just the patch is passed on, while the reference is rebuilt from the whole frame.
            // Pixels outside the patch must therefore have survived from the first present.
            presenter->present(frame, view, {patch});
            expectNearest();
            RenderSystem::uninstall();
        }
        SDL_DestroyWindow(w);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
