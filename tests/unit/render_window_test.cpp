// The window presenter and the render system, on SDL's dummy video driver (no display needed):
// each director frame is drawn into the frame buffer and shown scaled into the window, with black
// bars beside a show-all design area.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/director.h"
#include "engine/render/render_system.h"
#include "engine/render/window_presenter.h"
#include "engine/scene/color_layer.h"
#include "engine/testing/driver.h"

using namespace engine;

TEST(RenderWindow, FramesAreDrawnEveryTickAndPresentedBetweenBars) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 2560, 1080, 0);
    ASSERT_TRUE(window) << SDL_GetError();
    {
        auto presenter = WindowPresenter::create(window);
        ASSERT_TRUE(presenter);
        Driver driver;
        RenderSystem& rs = RenderSystem::install({2560, 1080});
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
        auto at = [&](int x, int y) {
            return static_cast<const uint32_t*>(shown->pixels)[size_t(y) * size_t(shown->pitch / 4) + size_t(x)] &
                   0xffffffu;
        };
        EXPECT_EQ(at(1280, 540), 0xfafafau);
        EXPECT_EQ(at(20, 540), 0u);
        EXPECT_EQ(at(2540, 540), 0u);
        SDL_UnlockSurface(shown);
        RenderSystem::uninstall();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
