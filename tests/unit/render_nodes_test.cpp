// Visual node kinds beyond the sprite: colour layers, clipping, nine-slice panels, render textures
// with dots drawn into them, frame animations and the fade transition.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/action/action_manager.h"
#include "engine/action/actions.h"
#include "engine/action/animate.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/render/render_system.h"
#include "engine/scene/clip_node.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/nine_slice_sprite.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/testing/driver.h"
#include "render_test_support.h"
#include "temp_dir.h"

using namespace engine;
using namespace rendertest;

namespace {

// A 24x24 panel: 4-pixel dark rim with red corner squares, light inside, a dot in the middle.
RefPtr<Texture> panelPicture() {
    const int n = 24;
    std::vector<uint32_t> px(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            bool rimX = x < 4 || x >= n - 4, rimY = y < 4 || y >= n - 4;
            uint32_t c = rimX && rimY ? 0xffd03030u : rimX || rimY ? 0xff303060u : 0xffe0e0c0u;
            if (x >= 10 && x < 14 && y >= 10 && y < 14) c = 0xff30a030u;
            px[size_t(y * n + x)] = c;
        }
    return Texture::create(n, n, std::move(px));
}

// Four numbered frames side by side in one strip: frame i is filled with a shade and has i+1 bars.
RefPtr<Texture> stripPicture() {
    const int fw = 16, fh = 16, count = 4;
    std::vector<uint32_t> px(size_t(fw * count * fh));
    const uint32_t shades[count] = {0xffc04040u, 0xff40c040u, 0xff4040c0u, 0xffc0c040u};
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw * count; ++x) {
            int f = x / fw, lx = x % fw;
            bool bar = y >= 4 && y < 12 && lx % 3 == 1 && lx / 3 <= f;
            px[size_t(y * fw * count + x)] = bar ? 0xffffffffu : shades[f];
        }
    return Texture::create(fw * count, fh, std::move(px));
}

}  // namespace

TEST(RenderNodes, ClipNodeShowsChildrenOnlyInsideItsStencil) {
    auto root = Node::create();
    auto clip = ClipNode::create(Rect(0, 0, 50, 30));
    clip->setPosition(20, 10);
    auto layer = ColorLayer::create({250, 150, 0, 255}, {200, 200});
    layer->setPosition(-100, -100);
    clip->addChild(layer);
    auto inner = ClipNode::create(Rect(30, 0, 60, 10));  // nested: only where both allow
    auto blue = ColorLayer::create({0, 0, 255, 255}, {200, 200});
    inner->addChild(blue);
    clip->addChild(inner);
    root->addChild(clip);
    FrameBuffer f = render(*root, 100, 50);
    // Outer clip: design x 20..70, y 10..40; inner: x 50..70, y 10..20.
    EXPECT_EQ(f.pixel(60, 34), 0xff0000ffu);
    EXPECT_EQ(f.pixel(30, 34), 0xfffa9600u);
    EXPECT_EQ(f.pixel(10, 34), 0xff282830u);
    EXPECT_EQ(f.pixel(30, 10), 0xfffa9600u);
    EXPECT_EQ(f.pixel(30, 9), 0xff282830u);
    EXPECT_EQ(f.pixel(75, 34), 0xff282830u);
    expectGolden(f, "render_clip");
}

TEST(RenderNodes, NineSlicePanelKeepsCornersAndStretchesTheMiddle) {
    auto root = Node::create();
    auto panel = NineSliceSprite::create(SpriteFrame::create(panelPicture()), Rect(8, 8, 8, 8));
    panel->setAnchorPoint({0, 0});
    panel->setPosition(10, 10);
    panel->setContentSize({100, 40});
    root->addChild(panel);
    auto small = NineSliceSprite::create(SpriteFrame::create(panelPicture()), Rect(8, 8, 8, 8));
    small->setAnchorPoint({0, 0});
    small->setPosition(120, 10);
    small->setContentSize({10, 10});  // smaller than the corners: they shrink
    root->addChild(small);
    FrameBuffer f = render(*root, 140, 60);
    // Corners stay 4 pixels of red; rims stay 4 pixels thick at any length.
    EXPECT_EQ(f.pixel(10, 60 - 50), 0xffd03030u);
    EXPECT_EQ(f.pixel(13, 60 - 50), 0xffd03030u);
    EXPECT_EQ(f.pixel(14, 60 - 50), 0xff303060u);
    EXPECT_EQ(f.pixel(60, 60 - 50 + 3), 0xff303060u);
    EXPECT_EQ(f.pixel(60, 60 - 50 + 4), 0xffe0e0c0u);
    EXPECT_EQ(f.pixel(109, 60 - 11), 0xffd03030u);
    // No seams: every pixel of the panel is opaque.
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 110; ++x) ASSERT_EQ(f.pixel(x, y) >> 24, 255u) << x << "," << y;
    expectGolden(f, "render_nine_slice", {.tolerance = 3, .maxBadPixels = 0});
}

TEST(RenderNodes, RenderTextureKeepsDotsDrawnIntoItAndSavesThemAsPng) {
    auto rt = RenderTexture::create(64, 48);
    rt->clear({255, 255, 255, 0});
    auto dot = AlphaMask::disc(5);
    struct Dot : Node {
        RefPtr<AlphaMask> mask;
        Color4B colour;
        void draw(Renderer& r, const AffineTransform& t) override {
            MaskDraw m;
            m.mask = mask.get();
            m.transform = t;
            m.color = colour;
            r.drawMask(m);
        }
    };
    rt->begin();
    for (int i = 0; i < 5; ++i) {
        auto d = make<Dot>();
        d->mask = dot;
        d->colour = {uint8_t(50 * i), 80, uint8_t(250 - 50 * i), 255};
        d->setPosition(4.0f + 12.0f * float(i), 4.0f + 8.0f * float(i));
        rt->drawNode(*d);
    }
    rt->end();
    // The first dot covers texture pixels (4..14, rows 48-14..48-4); its centre is opaque.
    EXPECT_EQ(rt->pixel(9, 48 - 9), 0xff0050fau);
    EXPECT_EQ(rt->pixel(30, 5), 0u);  // untouched: transparent

    auto root = Node::create();
    auto bg = ColorLayer::create({90, 160, 90, 255}, {80, 60});
    root->addChild(bg);
    rt->setPosition(40, 30);
    root->addChild(rt);
    FrameBuffer f = render(*root, 80, 60);
    expectGolden(f, "render_texture_dots");

    // A folder of this run's own: the same test may run at once in another process.
    testing_support::TempDir saved;
    const std::string dir = saved.path();
    const std::string writable = FileService::get().writablePath();
    FileService::get().setWritablePath(dir);
    bool called = false;
    std::string savedPath;
    EXPECT_TRUE(rt->saveToFile("picture.png", [&](bool ok, const std::string& path) {
        called = ok;
        savedPath = path;
    }));
    EXPECT_TRUE(called);  // before saveToFile returned
    auto bytes = FileService::get().readBytes(savedPath);
    ASSERT_TRUE(bytes);
    auto back = decodePicture(*bytes, savedPath);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 64);
    EXPECT_EQ(back->pixels[size_t((48 - 9) * 64 + 9)], 0xff0050fau);
    EXPECT_EQ(back->pixels[size_t(5 * 64 + 30)] >> 24, 0u);  // alpha kept
    // Only the final file is left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    EXPECT_FALSE(rt->saveToFile("no/such/dir/picture.png"));
    FileService::get().setWritablePath(writable);
}

TEST(RenderNodes, FrameAnimationShowsEachFrameOfAStripInTurn) {
    Driver driver;
    auto scene = Scene::create();
    auto frames = SpriteFrameCache::get().addStrip("bars", stripPicture(), {16, 16}, 4);
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_TRUE(SpriteFrameCache::get().find("bars3"));
    auto sprite = Sprite::createWithFrame(frames[0]);
    sprite->setPosition(20, 20);
    sprite->setScale(2);  // scaled: the frame view must not bleed in its neighbours
    scene->addChild(sprite);
    driver.runScene(scene);
    sprite->runAction(animate(Animation::create(frames, 0.1, 2)));
    std::vector<int> shown;
    for (int i = 0; i < 50; ++i) {
        int index = -1;
        for (int k = 0; k < 4; ++k)
            if (sprite->spriteFrame() == frames[size_t(k)].get()) index = k;
        if (shown.empty() || shown.back() != index) shown.push_back(index);
        driver.step();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(sprite->spriteFrame(), frames[3].get());  // ends on the last frame
    // With restoreOriginalFrame the sprite gets its frame back when the animation ends.
    auto once = Animation::createFromFrameNames({"bars2", "bars4", "nosuchframe"}, 0.05);
    EXPECT_EQ(once->frames().size(), 2u);
    EXPECT_TRUE(driver.logged("missing frame nosuchframe"));
    once->setRestoreOriginalFrame(true);
    sprite->setSpriteFrame(frames[0]);
    sprite->runAction(animate(once));
    driver.step(2);
    EXPECT_EQ(sprite->spriteFrame(), frames[1].get());
    driver.step(5);
    EXPECT_EQ(sprite->spriteFrame(), frames[0].get());
    // Midway through the second frame, rendered.
    sprite->stopAllActions();
    sprite->setSpriteFrame(frames[2]);
    FrameBuffer f = render(*scene, 40, 40);
    expectGolden(f, "render_frame_animation");
    // The scaled frame covers pixels 4..36; inside it shows its own shade, and its right edge fades
    // to the background instead of taking in the next frame's yellow.
    Rgba inside = channels(f.pixel(5, 33));
    EXPECT_EQ(inside.r, 0x40);
    EXPECT_EQ(inside.b, 0xc0);
    Rgba edge = channels(f.pixel(35, 33));
    EXPECT_NEAR(edge.r, (3 * 0x40 + 40) / 4, 2);
    EXPECT_NEAR(edge.b, (3 * 0xc0 + 48) / 4, 2);
    SpriteFrameCache::get().removeAll();
}

TEST(RenderNodes, ASceneChangeDuringAFadeLeavesOnlyTheNewSceneOnTheStage) {
    // A second change while a fade runs (a child pressing twice): directly, or through a second fade,
    // or asked for in the same frame as the fade, before it ever ran (two fingers on two buttons).
    struct Case {
        const char* what;
        bool secondFade;
        double between;
    };
    for (const Case& c : {Case{"plain change during a fade", false, 0.3}, Case{"fade during a fade", true, 0.3},
                          Case{"plain change in the fade's own frame", false, 0}}) {
        SCOPED_TRACE(c.what);
        const bool secondFade = c.secondFade;
        Driver driver;
        const size_t before = Node::liveCount();
        {
            auto first = Scene::create();
            auto second = Scene::create();
            auto third = Scene::create();
            for (Scene* s : {first.get(), second.get(), third.get()}) {
                auto layer = ColorLayer::create({40, 40, 200, 255});
                layer->runAction(repeatForever(rotateBy(1, 90)));
                s->addChild(layer);
            }
            driver.runScene(first);
            driver.step();
            Director::get().replaceScene(TransitionFade::create(1.0, second));
            if (c.between > 0) driver.runFor(c.between);
            if (secondFade)
                Director::get().replaceScene(TransitionFade::create(0.5, third));
            else
                Director::get().replaceScene(third);
            driver.runFor(1.5);
            EXPECT_EQ(Director::get().runningScene(), third.get());
            EXPECT_TRUE(third->isRunning());
            EXPECT_FALSE(first->isRunning());
            EXPECT_FALSE(second->isRunning());
            EXPECT_EQ(Director::get().actionManager().numberOfRunningActionsInTarget(second->children()[0].get()), 0u);
            EXPECT_TRUE(Director::get().eventDispatcher().isEnabled()) << "touches stay off after the fades";
        }
        Director::get().replaceScene(Scene::create());
        driver.step();
        EXPECT_LE(Node::liveCount(), before + 2) << "the scenes of the interrupted fade are kept alive";
    }
}

TEST(RenderNodes, FadeTransitionCoversTheOldSceneThenUncoversTheNew) {
    Driver driver;
    auto first = Scene::create();
    first->addChild(ColorLayer::create({200, 40, 40, 255}));
    auto second = Scene::create();
    second->addChild(ColorLayer::create({40, 40, 200, 255}));
    auto label = Sprite::create(quadrantPicture());
    label->setPosition(512, 384);
    second->addChild(label);
    driver.runScene(first);
    auto fade = TransitionFade::create(1.0, second, {255, 255, 255});
    Director::get().replaceScene(fade);
    driver.step();
    EXPECT_EQ(Director::get().runningScene(), fade.get());
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(Director::get().eventDispatcher().isEnabled());
    driver.runFor(0.25);  // a quarter in (the fade started after the first frame): half covered in white
    auto frameAt = [&] {
        FrameBuffer f = render(*Director::get().runningScene(), 1024, 768);
        return channels(f.pixel(100, 100));
    };
    Rgba quarter = frameAt();
    EXPECT_NEAR(quarter.r, 200 + (255 - 200) / 2, 3);
    EXPECT_NEAR(quarter.b, 40 + (255 - 40) / 2, 3);
    driver.runFor(0.5);  // three quarters: the new scene half uncovered
    EXPECT_TRUE(fade->showsIncoming());
    Rgba late = frameAt();
    EXPECT_NEAR(late.r, 40 + (255 - 40) / 2, 3);
    EXPECT_NEAR(late.b, 200 + (255 - 200) / 2, 3);
    {
        // Midway, shown small for the golden picture.
        FrameBuffer small(128, 96);
        Renderer r(small.target(), Renderer::flipRoot(96) * AffineTransform{0.125f, 0, 0, 0.125f, 0, 0});
        r.render(*Director::get().runningScene());
        expectGolden(small, "render_fade_late");
    }
    driver.runFor(0.3);
    EXPECT_EQ(Director::get().runningScene(), second.get());
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(Director::get().eventDispatcher().isEnabled());
}

TEST(RenderNodes, UnderReducedMotionAQuickFadeTakesTheCalmTimeAndALongOneItsOwn) {
    struct Case {
        double asked, lasts;
    } cases[] = {{0.15, Director::kReducedMotionFade}, {1.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        Driver driver;
        Director::get().setReducedMotion(true);
        auto first = Scene::create();
        auto second = Scene::create();
        driver.runScene(first);
        Director::get().replaceScene(TransitionFade::create(c.asked, second));
        driver.step();
        driver.runFor(c.lasts - 0.05);
        EXPECT_NE(Director::get().runningScene(), second.get()) << "still fading";
        driver.runFor(0.1);
        EXPECT_EQ(Director::get().runningScene(), second.get());
    }
}

TEST(RenderNodes, AFadeKeepsTheIncomingSceneCoveredUntilItsPicturesAreDecodedForABoundedTime) {
    Driver driver;
    // A large picture: decoding it on a worker takes far longer than the few frames to the midpoint.
    std::vector<uint32_t> px(size_t(2000) * 2000);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
    testing_support::TempDir dir;
    const std::string path = dir / "fade_big.png";
    ASSERT_TRUE(FileService::get().writeBytes(path, *encodePng(px.data(), 2000, 2000, 2000)));
    TextureCache::get().setDecodeOnWorkers(true);
    auto first = Scene::create();
    driver.runScene(first);
    auto second = Scene::create();
    auto big = Sprite::create(path);
    ASSERT_TRUE(big);
    second->addChild(big);
    auto fade = TransitionFade::create(0.1, second);
    const auto started = std::chrono::steady_clock::now();
    Director::get().replaceScene(fade);
    bool shown = false;
    // Bounded for a hang (60 s), not for speed: on two loaded cores the decode alone took over 2 s.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; Director::get().runningScene() != second.get() && std::chrono::steady_clock::now() < end; ++i) {
        driver.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the worker's time passes as in a window
        if (!shown && fade->showsIncoming()) {
            shown = true;
            // Until the picture is ready, or for the longest a screen change waits (a loaded machine
            // may take longer to decode it).
            EXPECT_TRUE(big->texture()->ready() ||
                        std::chrono::steady_clock::now() - started >= TextureCache::kMostWait)
                << "uncovered at frame " << i;
        }
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(Director::get().runningScene(), second.get());
    TextureCache::get().setDecodeOnWorkers(false);
    TextureCache::get().removeAll();
}
