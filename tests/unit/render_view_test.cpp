// The view: visible design size for each screen shape, the show-all switch beyond 13:6, the frame
// buffer size and the conversion of window pixels to design coordinates.
#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/view.h"
#include "engine/scene/color_layer.h"
#include "engine/testing/driver.h"
#include "temp_dir.h"

using namespace engine;

TEST(RenderView, VisibleWidthFollowsTheScreenShapeUpTo1664) {
    struct Case {
        Size frame;
        float visibleWidth;
        ResolutionPolicy policy;
        int bufferWidth;
    };
    const Case cases[] = {
        {{1280, 1024}, 960, ResolutionPolicy::FixedHeight, 960},         // 5:4
        {{1024, 768}, 1024, ResolutionPolicy::FixedHeight, 1024},        // 4:3
        {{2048, 1536}, 1024, ResolutionPolicy::FixedHeight, 1024},       // 4:3, larger
        {{1440, 960}, 1152, ResolutionPolicy::FixedHeight, 1152},        // 3:2
        {{1920, 1080}, 1365.333f, ResolutionPolicy::FixedHeight, 1366},  // 16:9
        {{2340, 1080}, 1664, ResolutionPolicy::FixedHeight, 1664},       // 13:6 exactly
        {{2560, 1080}, 1664, ResolutionPolicy::ShowAll, 1664},           // 21:9: bars
    };
    for (const Case& c : cases) {
        Director::reset();
        View view(c.frame);
        applyDesignRule(view, AppDelegate::kDesignRule);
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        EXPECT_NEAR(view.visibleSize().width, c.visibleWidth, 0.01);
        EXPECT_EQ(view.visibleSize().height, 768);
        EXPECT_EQ(view.policy(), c.policy);
        EXPECT_EQ(view.bufferWidth(), c.bufferWidth);
        EXPECT_EQ(view.bufferHeight(), 768);
        // Published to the director; the side margin is (visible width - 1024) / 2.
        EXPECT_NEAR(Director::get().visibleSize().width, c.visibleWidth, 0.01);
        EXPECT_NEAR(Director::get().winSize().width, c.visibleWidth, 0.01);
        EXPECT_EQ(Director::get().visibleOrigin(), Vec2(0, 0));
    }
}

TEST(RenderView, ShowAllCentresTheDesignAreaBetweenBars) {
    View view({2560, 1080});
    applyDesignRule(view, AppDelegate::kDesignRule);
    float scale = 1080.0f / 768.0f;
    EXPECT_NEAR(view.scale(), scale, 1e-4);
    EXPECT_NEAR(view.viewport().size.width, 1664 * scale, 0.01);
    EXPECT_NEAR(view.viewport().minX(), (2560 - 1664 * scale) / 2, 0.01);
    EXPECT_NEAR(view.viewport().minY(), 0, 0.01);
}

TEST(RenderView, WindowPixelsConvertToDesignCoordinates) {
    struct Case {
        Size frame;
        Vec2 window, design;
    };
    const float bar = (2560 - 1664 * 1080.0f / 768.0f) / 2;
    const Case cases[] = {
        {{1024, 768}, {0, 768}, {0, 0}},          // bottom-left corner, y up
        {{1024, 768}, {512, 0}, {512, 768}},      // top edge
        {{2048, 1536}, {1024, 768}, {512, 384}},  // scaled by 2
        {{1920, 1080}, {1920, 540}, {1365.333f, 384}},
        {{2560, 1080}, {bar, 1080}, {0, 0}},      // left bar edge
        {{2560, 1080}, {1280, 540}, {832, 384}},  // centre
        {{2560, 1080}, {2560 - bar, 0}, {1664, 768}},
    };
    for (const Case& c : cases) {
        View view(c.frame);
        applyDesignRule(view, AppDelegate::kDesignRule);
        Vec2 d = view.windowToDesign(c.window);
        EXPECT_NEAR(d.x, c.design.x, 0.01) << c.frame.width << " " << c.window.x;
        EXPECT_NEAR(d.y, c.design.y, 0.01) << c.frame.width << " " << c.window.y;
    }
}

// A window resized after start-up keeps the start-up design and visible area (the scene was laid out
// for them) and shows it letterboxed, centred: every corner of the visible area stays in the window.
TEST(RenderView, AResizedWindowLetterboxesTheStartUpAreaCentred) {
    struct Case {
        Size window;
        Rect viewport;
    };
    const Case cases[] = {
        {{1920, 1200}, Rect(0, (1200 - 1080) / 2.0f, 1920, 1080)},     // wider scale, bars top and bottom
        {{800, 860}, Rect(0, (860 - 450) / 2.0f, 800, 450)},           // narrow: bars top and bottom
        {{1500, 560}, Rect((1500 - 995.556f) / 2, 0, 995.556f, 560)},  // wide: equal bars left and right
        {{1280, 720}, Rect(0, 0, 1280, 720)},                          // back to the start-up size
    };
    Driver driver;
    RenderSystem::setDesignRule(AppDelegate::kDesignRule);
    RenderSystem& render = RenderSystem::install({1280, 720});
    const Size visible = render.view().visibleSize();
    ASSERT_NEAR(visible.width, 1365.333f, 0.01);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height);
        render.setFrameSize(c.window);
        const View& view = render.view();
        EXPECT_EQ(view.visibleSize(), visible);
        EXPECT_EQ(Director::get().visibleSize(), visible);
        EXPECT_EQ(render.frame().width(), 1366);
        EXPECT_EQ(render.frame().height(), 768);
        EXPECT_NEAR(view.viewport().minX(), c.viewport.minX(), 0.01);
        EXPECT_NEAR(view.viewport().minY(), c.viewport.minY(), 0.01);
        EXPECT_NEAR(view.viewport().size.width, c.viewport.size.width, 0.01);
        EXPECT_NEAR(view.viewport().size.height, c.viewport.size.height, 0.01);
        // The bars are equal: the picture is centred.
        EXPECT_NEAR(view.viewport().minX(), c.window.width - view.viewport().maxX(), 0.01);
        EXPECT_NEAR(view.viewport().minY(), c.window.height - view.viewport().maxY(), 0.01);
        // Touches on the picture's corners reach the visible area's corners.
        Vec2 topLeft = view.windowToDesign({view.viewport().minX(), view.viewport().minY()});
        Vec2 bottomRight = view.windowToDesign({view.viewport().maxX(), view.viewport().maxY()});
        EXPECT_NEAR(topLeft.x, 0, 0.01);
        EXPECT_NEAR(topLeft.y, visible.height, 0.01);
        EXPECT_NEAR(bottomRight.x, visible.width, 0.01);
        EXPECT_NEAR(bottomRight.y, 0, 0.01);
    }
    RenderSystem::uninstall();
}

TEST(RenderView, RootTransformPutsTheDesignOriginAtTheBottomLeftPixel) {
    View view({1024, 768});
    applyDesignRule(view, AppDelegate::kDesignRule);
    AffineTransform root = view.rootTransform();
    EXPECT_EQ(root.apply(Vec2(0, 0)), Vec2(0, 768));
    EXPECT_EQ(root.apply(Vec2(1024, 768)), Vec2(1024, 0));
}

TEST(RenderView, DriverScreenshotWritesTheFrameAsPng) {
    Driver driver;
    RenderSystem::install({1024, 768});
    auto scene = Scene::create();
    scene->addChild(ColorLayer::create({10, 200, 30, 255}, {100, 100}));
    driver.runScene(scene);
    testing_support::TempDir dir;
    std::string path = dir / "screenshot.png";
    ASSERT_TRUE(driver.screenshot(path));
    auto bytes = FileService::get().readBytes(path);
    ASSERT_TRUE(bytes);
    auto shot = decodePicture(*bytes, path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1024);
    EXPECT_EQ(shot->height, 768);
    EXPECT_EQ(shot->pixels[size_t(767 * 1024 + 5)], 0xff0ac81eu);  // bottom-left is green
    EXPECT_EQ(shot->pixels[size_t(5 * 1024 + 5)], 0xff000000u);
    EXPECT_FALSE(driver.screenshot("/nonexistent-dir/shot.png"));
    EXPECT_TRUE(driver.logged("could not be written"));
    RenderSystem::uninstall();
}
