// The window presenter and the render system, on SDL's dummy video driver (no display needed):
// each director frame is drawn into the frame buffer and shown scaled into the window, with black
// bars beside a show-all design area.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "app/app_delegate.h"
#include "engine/platform/director.h"
#include "engine/render/render_system.h"
#include "engine/render/window_presenter.h"
#include "engine/scene/color_layer.h"
#include "engine/testing/driver.h"

using namespace engine;

TEST(RenderWindow, FramesAreDrawnEveryTickAndPresentedBetweenBars) {
    // SDL reads this hint when the video subsystem starts, so it has to be set before
    // SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 2560, 1080, 0);
    ASSERT_TRUE(window) << SDL_GetError();
    {
        // The inner block ends the lives of the presenter and the driver before the SDL window
        // they work with is destroyed.
        auto presenter = WindowPresenter::create(window);
        ASSERT_TRUE(presenter);
        Driver driver;
        // The rule has to be in place before install, which sizes the frame from it: the width is
        // checked right after.
        RenderSystem::setDesignRule(AppDelegate::kDesignRule);
        RenderSystem& rs = RenderSystem::install({2560, 1080});
        // The render system is handed a plain pointer and the test keeps the presenter, so
        // uninstall has to come before the end of the block.
        rs.setPresenter(presenter.get());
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
        // The pitch is in bytes and may include padding, so it is divided by 4 to step by whole
        // rows of 32-bit pixels. The top byte is masked off because a window surface need not hold
        // alpha there.
        auto at = [&](int x, int y) {
            return static_cast<const uint32_t*>(shown->pixels)[size_t(y) * size_t(shown->pitch / 4) + size_t(x)] &
                   0xffffffu;
        };
        // The scale is 1080 / 768 = 1.40625, so the 1664 wide design area takes 2340 of the 2560
        // pixels and leaves a bar of 110 on each side. The columns 20 and 2540 lie inside the
        // bars.
        EXPECT_EQ(at(1280, 540), 0xfafafau);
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
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 1280, 720, 0);  // scaled by 720/768
    ASSERT_TRUE(window) << SDL_GetError();
    {
        auto presenter = WindowPresenter::create(window);
        ASSERT_TRUE(presenter);
        // The comparison below reads the window surface, so it only means something if the
        // presenter draws there.
        EXPECT_TRUE(presenter->usesWindowSurface());
        Driver driver;
        RenderSystem::setDesignRule(AppDelegate::kDesignRule);
        RenderSystem& rs = RenderSystem::install({1280, 720});
        rs.setPresenter(presenter.get());
        auto scene = Scene::create();
        scene->addChild(ColorLayer::create({40, 160, 90, 255}));
        auto box = ColorLayer::create({250, 220, 30, 255}, {61, 47});
        // Fractional positions put the box's edges between pixels. The redrawn area has to include
        // the partly covered pixels, or traces of the old edge would stay behind.
        box->setPosition(300.4f, 200.2f);
        scene->addChild(box);
        driver.runScene(scene);
        driver.step();
        // The pixels are copied because later frames overwrite the surface in place. The copy
        // drops row padding, so pixel (x, y) is at y * width + x.
        auto shown = [&] {
            SDL_Surface* s = SDL_GetWindowSurface(window);
            std::vector<uint32_t> px;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x)
                    px.push_back(static_cast<const uint32_t*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)] &
                                 0xffffffu);
            return px;
        };
        box->setPosition(700.7f, 333.3f);  // a move: the old place and the new one are shown anew
        driver.step();
        EXPECT_FALSE(rs.lastDamage().empty());
        auto partly = shown();
        // Nothing has changed since the last frame, so the damage must be empty: it is worked out
        // anew for each frame and does not carry over.
        driver.step();
        EXPECT_TRUE(rs.lastDamage().empty());
        // The scene stays as it is and only the way of showing it changes, so a differing pixel
        // can only come from the partial update.
        rs.redrawAll();
        driver.step();
        auto whole = shown();
        ASSERT_EQ(partly.size(), whole.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.size(); ++i) differing += partly[i] != whole[i];
        EXPECT_EQ(differing, 0u);
        // At the scale 0.9375 the box spans about x 657 to 714 and, counted from the top, y 363 to
        // 408, so this pixel lies well inside it.
        EXPECT_EQ(whole[size_t(385) * 1280 + 690], 0xfadc1eu);  // the box at its new place
        RenderSystem::uninstall();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
