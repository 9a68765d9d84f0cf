// Sprites drawn through the compositor: placement by anchor, rotation, flips, opacity cascade,
// tint and additive blending, checked against exact blends and golden pictures.
#include <gtest/gtest.h>

#include "engine/render/turned_picture.h"
#include "engine/scene/sprite.h"
#include "render_test_support.h"

using namespace engine;
using namespace rendertest;

TEST(RenderSprite, AnchorPlacesThePictureAroundThePosition) {
    auto root = Node::create();
    auto pic = quadrantPicture();
    Vec2 anchors[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {0, 1}};
    Vec2 positions[] = {{10, 10}, {110, 40}, {190, 110}, {10, 110}};
    for (int i = 0; i < 4; ++i) {
        auto s = Sprite::create(pic);
        s->setAnchorPoint(anchors[i]);
        s->setPosition(positions[i]);
        root->addChild(s);
    }
    FrameBuffer f = render(*root, 200, 120);
    // Anchor (0,0) at (10,10): the bottom-left picture pixel sits at frame pixel (10, 120-10-1);
    // the bottom band is half-transparent white over the background.
    Rgba bl = channels(f.pixel(10, 109));
    EXPECT_EQ(bl.a, 255);
    EXPECT_NEAR(bl.r, 128 + 40 * 127 / 255, 1);
    // Its top-left notch is transparent, the pixel right of it red.
    EXPECT_EQ(f.pixel(10, 120 - 10 - 30), 0xff282830u);
    EXPECT_EQ(f.pixel(10 + 7, 120 - 10 - 30), 0xffe02020u);
    // Anchor (1,1) at (190,110): the picture ends at the position.
    EXPECT_EQ(f.pixel(189, 10), 0xff20c040u);
    EXPECT_EQ(f.pixel(190, 10), 0xff282830u);
    expectGolden(f, "render_anchors");
}

TEST(RenderSprite, RotationTurnsClockwiseAboutTheAnchor) {
    auto root = Node::create();
    auto pic = quadrantPicture();
    float angles[] = {0, 30, 90, 200};
    for (int i = 0; i < 4; ++i) {
        auto s = Sprite::create(pic);
        s->setPosition(30.0f + 50.0f * float(i), 40);
        s->setRotation(angles[i]);
        root->addChild(s);
    }
    FrameBuffer f = render(*root, 200, 80);
    // At 90 degrees clockwise the top-left (red) quadrant moves to the top-right: design point
    // (130+8, 40+10) is right of and above the centre.
    EXPECT_EQ(f.pixel(138, 80 - 50), 0xffe02020u);
    expectGolden(f, "render_rotation", {.tolerance = 3, .maxBadPixels = 0});
}

TEST(RenderSprite, FlipsMirrorThePicture) {
    auto root = Node::create();
    auto pic = quadrantPicture();
    for (int i = 0; i < 4; ++i) {
        auto s = Sprite::create(pic);
        s->setAnchorPoint({0, 0});
        s->setPosition(5.0f + 50.0f * float(i), 5);
        s->setFlippedX(i & 1);
        s->setFlippedY(i & 2);
        root->addChild(s);
    }
    FrameBuffer f = render(*root, 200, 40);
    // Top-left pixel of each copy (frame row 40-5-30 = 5).
    EXPECT_EQ(f.pixel(5 + 10, 5), 0xffe02020u);     // as it is: red top-left
    EXPECT_EQ(f.pixel(55 + 10, 5), 0xff20c040u);    // flipped x: green top-left
    EXPECT_EQ(f.pixel(105 + 10, 10), 0xff2040e0u);  // flipped y: blue top-left
    EXPECT_EQ(f.pixel(155 + 10, 10), 0xfff0d020u);  // flipped both: yellow top-left
    expectGolden(f, "render_flips");
}

TEST(RenderSprite, OpacityCascadesToChildrenAndTintMultipliesColours) {
    auto root = Node::create();
    auto pic = quadrantPicture();
    auto parent = Sprite::create(pic);
    parent->setAnchorPoint({0, 0});
    parent->setPosition(10, 10);
    parent->setCascadeOpacityEnabled(true);
    auto child = Sprite::create(pic);
    child->setAnchorPoint({0, 0});
    child->setPosition(30, 10);
    child->setOpacity(128);
    parent->addChild(child);
    parent->setOpacity(128);  // child shows at 128*128/255 = 64
    root->addChild(parent);
    auto tinted = Sprite::create(pic);
    tinted->setAnchorPoint({0, 0});
    tinted->setPosition(110, 10);
    tinted->setColor({255, 128, 0});
    root->addChild(tinted);
    FrameBuffer f = render(*root, 160, 60, {0, 0, 0, 255});
    EXPECT_EQ(child->displayedOpacity(), 64);
    // Child's yellow quadrant (240,208,32) at opacity 64 over black.
    Rgba c = channels(f.pixel(30 + 10 + 35, 60 - 10 - 10 - 8));
    EXPECT_NEAR(c.r, 240 * 64 / 255, 1);
    EXPECT_NEAR(c.g, 208 * 64 / 255, 1);
    // Tinted green quadrant (32,192,64) times (255,128,0).
    Rgba t = channels(f.pixel(110 + 30, 60 - 10 - 25));
    EXPECT_EQ(t.r, 32);
    EXPECT_NEAR(t.g, 192 * 128 / 255, 1);
    EXPECT_EQ(t.b, 0);
    expectGolden(f, "render_opacity_tint");
}

TEST(RenderSprite, AdditiveBlendingAddsTintedLight) {
    auto root = Node::create();
    auto bg = Sprite::create(quadrantPicture(120, 60));
    bg->setAnchorPoint({0, 0});
    root->addChild(bg);
    auto glow = Sprite::create(quadrantPicture());
    glow->setAnchorPoint({0, 0});
    glow->setPosition(40, 15);
    glow->setBlendMode(BlendMode::Additive);
    glow->setColor({128, 255, 255});
    glow->setOpacity(200);
    root->addChild(glow);
    FrameBuffer f = render(*root, 120, 60);
    // Red (224,32,32) lit by red * (128,255,255) * 200/255 (the glow's top-left quadrant).
    Rgba u = channels(f.pixel(50, 20));
    EXPECT_EQ(u.r, 255);
    EXPECT_NEAR(u.g, 32 + 32 * 200 / 255, 1);
    EXPECT_NEAR(u.b, 32 + 32 * 200 / 255, 1);
    // Green background (32,192,64) under the glow's green quadrant: red grows by 32*128/255*200/255.
    Rgba g = channels(f.pixel(70, 20));
    EXPECT_NEAR(g.r, 32 + 32 * 128 / 255 * 200 / 255, 1);
    EXPECT_NEAR(g.g, std::min(255, 192 + 192 * 200 / 255), 1);
    expectGolden(f, "render_additive");
}

namespace {

// The quadrant picture inside a transparent frame `ring` pixels wide; with `dotOnRim` one opaque
// pixel sits on the outermost ring (so the picture's border is not all transparent).
RefPtr<Texture> framedPicture(int w, int h, int ring, bool dotOnRim) {
    auto inner = quadrantPicture(w - 2 * ring, h - 2 * ring);
    std::vector<uint32_t> px(size_t(w) * size_t(h), 0);
    for (int y = 0; y < inner->height(); ++y)
        for (int x = 0; x < inner->width(); ++x)
            px[size_t(y + ring) * size_t(w) + size_t(x + ring)] = inner->pixels()[size_t(y * inner->width() + x)];
    if (dotOnRim) px[size_t(h / 2) * size_t(w)] = 0xff30e0e0u;
    return Texture::create(w, h, std::move(px));
}

struct TurnedCase {
    float rotation, scale, x, y;
    Color3B tint;
    uint8_t opacity;
};

// A turned sprite of `pic` placed under `root` as `k` says.
Sprite* addTurnedSprite(Node& root, const RefPtr<Texture>& pic, const TurnedCase& k) {
    auto s = Sprite::create(pic);
    s->setPosition(k.x, k.y);
    s->setRotation(k.rotation);
    s->setScale(k.scale);
    s->setColor(k.tint);
    s->setOpacity(k.opacity);
    root.addChild(s);
    return s.get();
}

// A frame holding one turned sprite of `pic` drawn as `k` says.
FrameBuffer turnedFrame(const RefPtr<Texture>& pic, const TurnedCase& k, int w, int h) {
    auto root = Node::create();
    addTurnedSprite(*root, pic, k);
    return render(*root, w, h, {40, 40, 48, 255});
}

}  // namespace

// Reference for turned pictures: exact bilinear sampling (texels outside count as transparent),
// tint and opacity, then source over, in doubles. Also for pictures with a transparent border,
// whose samples past the edge the compositor skips, and one whose border holds a single dot.
TEST(RenderSprite, TurnedPicturesMatchAnExactBilinearBlend) {
    const RefPtr<Texture> pictures[] = {quadrantPicture(37, 23), framedPicture(39, 25, 1, false),
                                        framedPicture(41, 27, 2, true)};
    const TurnedCase cases[] = {
        {90, 1, 60, 40, {255, 255, 255}, 255},    {33, 1.7f, 60.3f, 40.6f, {255, 128, 40}, 200},
        {-71, 0.6f, 50, 41, {90, 255, 255}, 128}, {180, 1, 60, 40, {255, 255, 255}, 255},
        {12, 2.3f, 61, 39, {200, 200, 255}, 255}, {3, 2.1f, 59.5f, 40.2f, {255, 255, 255}, 255}};
    for (const auto& pic : pictures)
        for (const TurnedCase& k : cases) {
            const int W = 120, H = 80;
            auto root = Node::create();
            Sprite* s = addTurnedSprite(*root, pic, k);
            FrameBuffer f = render(*root, W, H, {40, 40, 48, 255});
            AffineTransform toPicture = (Renderer::flipRoot(H) * s->nodeToParentTransform() *
                                         AffineTransform{1, 0, 0, -1, 0, float(pic->height())})
                                            .inverted()
                                            .value();
            auto texel = [&](int x, int y, int ch) -> double {
                if (x < 0 || y < 0 || x >= pic->width() || y >= pic->height()) return 0;
                return double(pic->pixels()[size_t(y * pic->width() + x)] >> (8 * ch) & 255);
            };
            const double mult[4] = {k.tint.b / 255.0 * k.opacity / 255, k.tint.g / 255.0 * k.opacity / 255,
                                    k.tint.r / 255.0 * k.opacity / 255, k.opacity / 255.0};
            int worst = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    Vec2 p = toPicture.apply(Vec2(float(x) + 0.5f, float(y) + 0.5f));
                    double u = p.x - 0.5, v = p.y - 0.5;
                    int tx = int(std::floor(u)), ty = int(std::floor(v));
                    double fx = u - tx, fy = v - ty;
                    double src[4];
                    for (int ch = 0; ch < 4; ++ch)
                        src[ch] = ((texel(tx, ty, ch) * (1 - fx) + texel(tx + 1, ty, ch) * fx) * (1 - fy) +
                                   (texel(tx, ty + 1, ch) * (1 - fx) + texel(tx + 1, ty + 1, ch) * fx) * fy) *
                                  mult[ch];
                    const double bg[3] = {48, 40, 40};
                    for (int ch = 0; ch < 3; ++ch) {
                        double want = src[ch] + bg[ch] * (1 - src[3] / 255);
                        int got = int(f.pixel(x, y) >> (8 * ch) & 255);
                        worst = std::max(worst, int(std::lround(std::fabs(got - want))));
                    }
                }
            EXPECT_LE(worst, 3) << pic->width() << "x" << pic->height() << " rotation " << k.rotation << " scale "
                                << k.scale;
        }
}

// Inner pixels go eight at a time on processors that allow it, four at a time elsewhere: the two
// must give the same pixels, or a frame would depend on the machine that drew it.
TEST(RenderSprite, TurnedPicturesAreTheSameEightOrFourPixelsAtATime) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no eight-pixel loop on this processor";
    const RefPtr<Texture> pictures[] = {quadrantPicture(61, 47), framedPicture(64, 50, 1, false)};
    const TurnedCase cases[] = {{17, 2.6f, 100.4f, 70.3f, {255, 255, 255}, 255},
                                {-128, 1.9f, 99, 71, {255, 140, 60}, 190},
                                {61, 0.8f, 100.7f, 69.5f, {120, 255, 200}, 255},
                                {2, 3.1f, 100, 70, {255, 255, 255}, 90},
                                {271, 1.3f, 98.2f, 72.9f, {200, 180, 255}, 230}};
    for (const auto& pic : pictures)
        for (const TurnedCase& k : cases) {
            FrameBuffer eights = turnedFrame(pic, k, 200, 140);
            useEightPixelLoop(false);
            FrameBuffer fours = turnedFrame(pic, k, 200, 140);
            useEightPixelLoop(true);
            int differing = 0;
            for (int y = 0; y < 140; ++y)
                for (int x = 0; x < 200; ++x) differing += eights.pixel(x, y) != fours.pixel(x, y);
            EXPECT_EQ(differing, 0) << pic->width() << "x" << pic->height() << " rotation " << k.rotation;
        }
}

// A turned picture drawn the same way frame after frame is blended from samples kept from its
// earlier frames: every frame must come out as drawing it afresh does (a copy of the picture is a
// picture never drawn before), also after some sprites turned, moved or changed tint.
TEST(RenderSprite, StillTurnedPicturesDrawTheSameFrameAfterFrame) {
    const TurnedCase cases[] = {{17, 2.6f, 60.4f, 50.3f, {255, 255, 255}, 255},
                                {-128, 1.9f, 120, 71, {255, 140, 60}, 190},
                                {61, 0.8f, 150.7f, 39.5f, {120, 255, 200}, 255}};
    auto scene = [&](const std::vector<RefPtr<Texture>>& pictures, std::vector<Sprite*>& sprites) {
        auto root = Node::create();
        for (size_t i = 0; i < std::size(cases); ++i)
            sprites.push_back(addTurnedSprite(*root, pictures[i % pictures.size()], cases[i]));
        return root;
    };
    auto copyOf = [](const RefPtr<Texture>& t) {
        return Texture::create(t->width(), t->height(),
                               std::vector<uint32_t>(t->pixels(), t->pixels() + size_t(t->width() * t->height())));
    };
    auto change = [](std::vector<Sprite*>& s) {
        s[0]->setRotation(18);
        s[1]->setColor({90, 200, 255});
        s[2]->setPosition(151, 40);
    };
    const std::vector<RefPtr<Texture>> pictures = {quadrantPicture(61, 47), framedPicture(64, 50, 1, false)};
    std::vector<Sprite*> sprites;
    auto root = scene(pictures, sprites);
    const int W = 200, H = 110;
    FrameBuffer frame(W, H);
    Renderer renderer(frame.target(), Renderer::flipRoot(float(H)));
    auto same = [&](const FrameBuffer& want, const char* what) {
        int differing = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) differing += frame.pixel(x, y) != want.pixel(x, y);
        EXPECT_EQ(differing, 0) << what;
    };
    renderer.render(*root, {40, 40, 48, 255});
    const FrameBuffer first = frame;
    for (int i = 0; i < 3; ++i) {
        renderer.render(*root, {40, 40, 48, 255});
        same(first, "a still frame");
    }
    change(sprites);
    std::vector<Sprite*> fresh;
    auto changed = scene({copyOf(pictures[0]), copyOf(pictures[1])}, fresh);
    change(fresh);
    const FrameBuffer want = render(*changed, W, H);
    for (int i = 0; i < 3; ++i) {
        renderer.render(*root, {40, 40, 48, 255});
        same(want, "after the change");
    }
}

TEST(RenderSprite, UnscaledPicturesAtFractionalPositionsAreDrawnSharpAtTheNearestWholePixel) {
    auto pic = quadrantPicture();
    auto frameWith = [&](Vec2 position, float scale) {
        auto root = Node::create();
        auto s = Sprite::create(pic);
        s->setAnchorPoint({0, 0});
        s->setPosition(position);
        s->setScale(scale);
        root->addChild(s);
        return render(*root, 100, 60);
    };
    auto same = [](const FrameBuffer& a, const FrameBuffer& b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) return false;
        return true;
    };
    FrameBuffer whole = frameWith({20, 10}, 1);
    // A centred layout's margin: a third of a pixel either way, and just under a half.
    for (Vec2 p : {Vec2{20.333f, 10}, Vec2{19.667f, 9.75f}, Vec2{20.49f, 10.4f}}) {
        EXPECT_TRUE(same(frameWith(p, 1), whole)) << p.x << "," << p.y;
    }
    EXPECT_FALSE(same(frameWith({20.51f, 10}, 1), whole));  // nearer to 21
    // A scaled picture is still filtered at its exact place.
    EXPECT_FALSE(same(frameWith({20.333f, 10}, 1.01f), frameWith({20, 10}, 1.01f)));
}

namespace {

// The reference: every premultiplied channel times its tint / 255, rounded; alpha untouched.
std::vector<uint32_t> tintedPixels(const Texture& pic, Color3B tint) {
    auto mul = [](uint32_t c, uint32_t t) { return (c * t * 2 + 255) / 510; };
    std::vector<uint32_t> out;
    const uint32_t* pixels = pic.pixels();
    for (size_t i = 0; i < size_t(pic.width()) * size_t(pic.height()); ++i)
        out.push_back((pixels[i] & 0xff000000u) | mul(pixels[i] >> 16 & 255, tint.r) << 16 |
                      mul(pixels[i] >> 8 & 255, tint.g) << 8 | mul(pixels[i] & 255, tint.b));
    return out;
}

}  // namespace

TEST(RenderSprite, EveryTintIsAppliedExactlyWhileCompositingHoweverManyThereAre) {
    auto pic = quadrantPicture();
    // One frame with 200 sprites of one picture, each with its own tint, against each tint's copy
    // of the picture drawn untinted: placed 1:1, scaled (filtered) and half transparent.
    struct Way {
        float scale;
        uint8_t opacity;
        int tolerance;  // filtering may round a tinted sample and a sample of tinted pixels apart by one
    };
    for (Way way : {Way{1, 255, 0}, Way{1.3f, 255, 1}, Way{1, 100, 1}}) {
        auto tintedRoot = Node::create(), copiesRoot = Node::create();
        std::vector<RefPtr<Texture>> copies;
        for (int i = 0; i < 200; ++i) {
            Color3B tint{uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 91 + 5)};
            Vec2 at{float(i % 20) * 60, float(i / 20) * 45};
            auto s = Sprite::create(pic);
            s->setAnchorPoint({0, 0});
            s->setPosition(at);
            s->setScale(way.scale);
            s->setOpacity(way.opacity);
            s->setColor(tint);
            tintedRoot->addChild(s);
            copies.push_back(Texture::create(pic->width(), pic->height(), tintedPixels(*pic, tint)));
            auto c = Sprite::create(copies.back());
            c->setAnchorPoint({0, 0});
            c->setPosition(at);
            c->setScale(way.scale);
            c->setOpacity(way.opacity);
            copiesRoot->addChild(c);
        }
        FrameBuffer a = render(*tintedRoot, 1200, 450), b = render(*copiesRoot, 1200, 450);
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                Rgba p = channels(a.pixel(x, y)), q = channels(b.pixel(x, y));
                worst = std::max(
                    {worst, std::abs(p.a - q.a), std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            }
        EXPECT_LE(worst, way.tolerance) << way.scale << " " << int(way.opacity);
    }
}
