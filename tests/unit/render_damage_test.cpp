// Frames drawn with a frame memory composite only what changed: after every kind of change the
// partly redrawn frame is the same, pixel for pixel, as the frame drawn in full, and frames where
// nothing changed composite nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/render/render_system.h"
#include "engine/scene/clip_node.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "render_test_support.h"

using namespace engine;
using namespace rendertest;

namespace {
long long damagedPixels(const FrameMemory& m) {
    long long n = 0;
    for (const PixelRect& r : m.damage()) n += r.area();
    return n;
}

int differingPixels(const FrameBuffer& a, const FrameBuffer& b, int tolerance = 0) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}
}  // namespace

TEST(RenderDamage, PartlyRedrawnFramesEqualFullFramesAfterEveryKindOfChange) {
    constexpr int W = 320, H = 200;
    auto pic = quadrantPicture();
    auto root = Node::create();
    root->addChild(ColorLayer::create({30, 90, 160, 255}, {W, H}));
    auto still = Sprite::create(pic);
    still->setPosition(60, 60);
    root->addChild(still);
    auto mover = Sprite::create(pic);
    mover->setPosition(100, 80);
    root->addChild(mover);
    auto turned = Sprite::create(pic);
    turned->setPosition(220, 120);
    turned->setRotation(20);
    turned->setScale(1.4f);
    root->addChild(turned);
    auto clip = ClipNode::create(Rect(150, 20, 80, 60));
    auto clipped = Sprite::create(pic);
    clipped->setPosition(170, 40);
    clip->addChild(clipped);
    root->addChild(clip);
    auto canvas = RenderTexture::create(50, 40);
    canvas->clear({255, 255, 255, 255});
    canvas->setPosition(280, 40);
    root->addChild(canvas);
    auto zoomed = RenderTexture::create(40, 30);
    zoomed->clear({240, 240, 200, 255});
    zoomed->setPosition(170, 160);
    zoomed->setScale(1.5f);
    root->addChild(zoomed);
    auto dot = ColorLayer::create({20, 200, 60, 255}, {6, 5});
    auto paint = [&](RenderTexture& sheet, Vec2 at) {
        dot->setPosition(at);
        sheet.begin();
        sheet.drawNode(*dot);
        sheet.end();
    };
    RefPtr<Sprite> added;

    FrameBuffer partly(W, H);
    FrameMemory memory;
    auto step = [&](const char* what, const std::function<void()>& change, long long maxDamage) {
        change();
        Renderer r(partly.target(), Renderer::flipRoot(H));
        r.setFrameMemory(&memory);
        r.render(*root, {0, 0, 0, 255});
        FrameBuffer full = render(*root, W, H, {0, 0, 0, 255});
        EXPECT_EQ(differingPixels(partly, full), 0) << what;
        EXPECT_LE(damagedPixels(memory), maxDamage) << what;
        return damagedPixels(memory);
    };
    const long long all = W * H, sprite = 42 * 32;  // a picture and its filtered rim
    EXPECT_EQ(step(
                  "first frame", [] {}, all),
              all);
    EXPECT_EQ(step(
                  "nothing changed", [] {}, 0),
              0);
    EXPECT_GT(step(
                  "moved by a fraction", [&] { mover->setPosition(103.4f, 81.7f); }, 4 * sprite),
              0);
    step(
        "moved to whole pixels", [&] { mover->setPosition(130, 90); }, 4 * sprite);
    step(
        "turned further", [&] { turned->setRotation(35); }, all);
    step(
        "tinted",
        [&] {
            still->setColor({255, 120, 40});
        },
        sprite);
    step(
        "faded", [&] { still->setOpacity(90); }, sprite);
    step(
        "hidden", [&] { mover->setVisible(false); }, sprite);
    step(
        "shown", [&] { mover->setVisible(true); }, sprite);
    step(
        "put behind", [&] { mover->setLocalZOrder(-1); }, all);
    step(
        "added",
        [&] {
            added = Sprite::create(pic);
            added->setPosition(40, 150);
            root->addChild(added);
        },
        sprite);
    step(
        "removed", [&] { added->removeFromParent(); }, sprite);
    step(
        "moved inside a clip", [&] { clipped->setPosition(200, 50); }, 80 * 60);
    step(
        "drawn into",
        [&] {
            canvas->clear({200, 30, 30, 255});
        },
        50 * 40);
    // A sheet painted on in part shows that part anew: exactly its pixels when drawn 1:1, up to a
    // pixel around them when enlarged; more strokes between two frames than the sheet remembers show
    // it whole.
    EXPECT_EQ(step(
                  "painted on in part",
                  [&] {
                      paint(*canvas, {10, 12});
                  },
                  6 * 5),
              6 * 5);
    EXPECT_GT(step(
                  "painted on in part, enlarged",
                  [&] {
                      paint(*zoomed, {20, 3});
                  },
                  12 * 11),
              0);
    step(
        "painted on twice, far apart",
        [&] {
            paint(*canvas, {1, 1});
            paint(*canvas, {40, 30});
        },
        50 * 40);
    step(
        "painted on many times",
        [&] {
            for (int i = 0; i < 40; ++i) paint(*zoomed, {float(i % 8) * 5, float(i / 8) * 6});
        },
        all);
    EXPECT_EQ(step(
                  "nothing changed again", [] {}, 0),
              0);
    // The target changed behind the memory's back: forget() makes the next frame whole again.
    std::fill(partly.pixels(), partly.pixels() + W * H, 0xffff00ffu);
    memory.forget();
    EXPECT_EQ(step(
                  "after forget", [] {}, all),
              all);
}

TEST(RenderDamage, TheRenderSystemPresentsNothingWhenASceneStandsStill) {
    RenderSystem& rs = RenderSystem::install({1280, 720});
    auto scene = Scene::create();
    auto s = Sprite::create(quadrantPicture());
    s->setPosition(300.333f, 200);
    scene->addChild(s);
    rs.drawScene(*scene);
    EXPECT_FALSE(rs.lastDamage().empty());
    rs.drawScene(*scene);
    EXPECT_TRUE(rs.lastDamage().empty());
    s->setPosition(310, 200);
    rs.drawScene(*scene);
    ASSERT_FALSE(rs.lastDamage().empty());
    rs.redrawAll();
    rs.drawScene(*scene);
    ASSERT_EQ(rs.lastDamage().size(), 1u);
    EXPECT_EQ(rs.lastDamage()[0].x1, rs.frame().width());
    RenderSystem::uninstall();
}

// With a still tolerance (as in a window), a turned and scaled picture that drifts by less than the
// tolerance keeps the place it was drawn at, also where a neighbour's change redraws part of it, and
// is drawn again once the drift adds up to more.
TEST(RenderDamage, ASlowSubPixelDriftIsDrawnOnlyOnceItAddsUpToAQuarterPixel) {
    constexpr int W = 240, H = 160;
    auto pic = quadrantPicture();
    auto root = Node::create();
    root->addChild(ColorLayer::create({30, 90, 160, 255}, {W, H}));
    auto breathing = Sprite::create(pic);
    breathing->setPosition(110, 80);
    breathing->setRotation(10);
    breathing->setScale(2);
    root->addChild(breathing);
    auto neighbour = Sprite::create(pic);
    neighbour->setPosition(80, 70);
    root->addChild(neighbour);

    FrameBuffer partly(W, H);
    FrameMemory memory;
    memory.setStillTolerance(0.25f);
    auto frame = [&] {
        Renderer r(partly.target(), Renderer::flipRoot(H));
        r.setFrameMemory(&memory);
        r.render(*root, {0, 0, 0, 255});
        return damagedPixels(memory);
    };
    // What a full frame shows with the breathing picture at a given scale.
    auto fullAt = [&](float scale) {
        float now = breathing->scale();
        breathing->setScale(scale);
        FrameBuffer full = render(*root, W, H, {0, 0, 0, 255});
        breathing->setScale(now);
        return full;
    };
    frame();
    // The corners are 25 picture pixels from the centre: 0.002 more scale moves them by 0.05 pixel.
    breathing->setScale(2.002f);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(differingPixels(partly, fullAt(2)), 0);
    // A neighbour's move redraws part of the breathing picture, still as it was drawn (filtering a
    // part of a turned picture may round a channel differently by one).
    neighbour->setPosition(90, 72);
    EXPECT_GT(frame(), 0);
    EXPECT_EQ(differingPixels(partly, fullAt(2), 1), 0);
    // 0.4 pixel from where it was drawn: drawn anew.
    breathing->setScale(2.016f);
    EXPECT_GT(frame(), 0);
    EXPECT_EQ(differingPixels(partly, fullAt(2.016f), 1), 0);
    EXPECT_GT(differingPixels(partly, fullAt(2), 1), 0);
}
