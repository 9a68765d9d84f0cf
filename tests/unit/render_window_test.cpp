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

TEST(RenderWindow, AWindowShowingOnlyTheChangedPartsShowsWhatAWholeFrameWould) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Reduced (filtered), enlarged under twice (filtered) and over twice (nearest pixel); a small change
    // scaled on one thread and a large one in bands on the compositing threads.
    struct Case {
        int w, h;
        Size box;
    };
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
            box->setPosition(100.4f, 100.2f);
            scene->addChild(box);
            driver.runScene(scene);
            driver.step();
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
            driver.step();
            EXPECT_TRUE(rs.lastDamage().empty());
            rs.redrawAll();
            driver.step();
            auto whole = shown();
            ASSERT_EQ(partly.size(), whole.size());
            size_t differing = 0;
            for (size_t i = 0; i < whole.size(); ++i) differing += partly[i] != whole[i];
            EXPECT_EQ(differing, 0u);
            // The box's middle at its new place.
            const Vec2 design = box->position() + Vec2{c.box.width / 2, c.box.height / 2};
            const Rect v = rs.view().viewport();
            const Vec2 origin = Director::get().visibleOrigin();
            const int x = int(v.minX() + (design.x - origin.x) * rs.view().scale());
            const int y =
                int(v.minY() + (Director::get().visibleSize().height - (design.y - origin.y)) * rs.view().scale());
            EXPECT_EQ(whole[size_t(y) * size_t(c.w) + size_t(x)], 0xfadc1eu);
            RenderSystem::uninstall();
        }
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
