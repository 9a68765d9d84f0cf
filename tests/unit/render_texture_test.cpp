// Textures: decoding through the file service, the size cap read from headers before decoding,
// damaged files, the cache, PNG round trips and bit-identical banded compositing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/testing/driver.h"
#include "picture_fixtures.h"
#include "render_test_support.h"
#include "temp_dir.h"

using namespace engine;
using namespace rendertest;

namespace {

// Generated pictures are encoded to PNG bytes in memory, then either decoded directly or written
// to a scratch directory and loaded by path through the texture cache. The cache, the log capture,
// the decoding mode and the renderer's thread count are shared by the whole process. Cases that
// fill the cache or switch a mode therefore end by putting it back, and cases that read the log
// clear it before the calls they check.
std::vector<uint8_t> pngOf(const Texture& t) { return *encodePng(t.pixels(), t.width(), t.height(), t.width()); }

std::string writeTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Later calls share the directory made by the first, so each test picks its own file names:
    // the path is also the key under which the cache finds a picture.
    static testing_support::TempDir scratch;  // removed when the tests end
    std::string path = scratch / name;
    // A failed write is reported here, but the path is still returned and the calling test goes
    // on.
    EXPECT_TRUE(FileService::get().writeBytes(path, bytes));
    return path;
}

}  // namespace

TEST(RenderTexture, PngRoundTripKeepsPremultipliedPixels) {
    auto pic = quadrantPicture();
    auto back = decodePicture(pngOf(*pic), "roundtrip");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, pic->width());
    for (size_t i = 0; i < back->pixels.size(); ++i) {
        Rgba a = channels(back->pixels[i]), b = channels(pic->pixels()[i]);
        ASSERT_EQ(a.a, b.a);
        // PNG stores colour that is not multiplied by alpha, so a half-transparent pixel is
        // divided on saving and multiplied again on loading. Rounding may move a channel by one,
        // while alpha has to match exactly.
        ASSERT_NEAR(a.r, b.r, 1);
    }
}

TEST(RenderTexture, HeaderSizeIsCheckedBeforeDecoding) {
    auto png = pngOf(*quadrantPicture());
    auto size = readPictureHeaderSize(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 40);
    EXPECT_EQ(size->height, 30);
    // A header claiming 65536 x 65536 is refused without decoding.
    auto huge = picture_fixtures::withPngSize(png, 65536, 65536);
    // 65536 x 65536 is 2^32 pixels, which wraps to 0 in a 32-bit product and would take 16 GiB at
    // four bytes each. Clearing the capture first makes the last line below come from this
    // refusal.
    logging::startCapture();
    logging::clearCaptured();
    EXPECT_FALSE(decodePicture(huge, "huge.png"));
    auto lines = logging::captured();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().text.find("65536x65536"), std::string::npos);
    // A JPEG's frame header, as libjpeg reads it.
    auto jpeg = picture_fixtures::withJpegFrameSize(picture_fixtures::jpegOf(16, 16), 0x4000, 0x3000);
    // The file holds a 16 x 16 picture, but its header now claims 16384 x 12288, or 768 MiB of
    // pixels. The claimed size is what must be reported and then refused.
    auto js = readPictureHeaderSize(jpeg);
    ASSERT_TRUE(js);
    EXPECT_EQ(js->width, 0x4000);
    EXPECT_EQ(js->height, 0x3000);
    EXPECT_FALSE(decodePicture(jpeg, "huge.jpg"));
    // A JPEG within the budget decodes to the size its header states.
    auto small = decodePicture(picture_fixtures::jpegOf(48, 20), "small.jpg");
    // The sides differ so that swapping them would show: a JPEG frame header stores the height
    // before the width.
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 48);
    EXPECT_EQ(small->height, 20);
}

TEST(RenderTexture, DamagedOrMissingPicturesGiveNoTextureAndALogLine) {
    auto png = pngOf(*quadrantPicture());
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    std::vector<uint8_t> noise(300, 0x5a);
    const size_t cached = TextureCache::get().count();  // what earlier tests' screens left there
    logging::startCapture();
    logging::clearCaptured();
    // Three kinds of damage: pixel data that stops halfway behind a good header, bytes with no PNG
    // signature, and no bytes at all. The sprite below adds a path that does not exist.
    EXPECT_FALSE(TextureCache::get().load(writeTemp("truncated.png", truncated)));
    EXPECT_FALSE(TextureCache::get().load(writeTemp("noise.png", noise)));
    EXPECT_FALSE(TextureCache::get().load(writeTemp("empty.png", {})));
    EXPECT_FALSE(Sprite::create("no/such/picture.png"));
    // Four failed loads, with at least one line expected for each.
    EXPECT_GE(logging::captured().size(), 4u);
    EXPECT_EQ(TextureCache::get().count(), cached);  // a failure leaves no entry
}

TEST(RenderTexture, CacheLoadsOnceAndForgetsOneEntry) {
    std::string a = writeTemp("cache_a.png", pngOf(*quadrantPicture()));
    std::string b = writeTemp("cache_b.png", pngOf(*quadrantPicture(8, 8)));
    auto ta = TextureCache::get().load(a);
    ASSERT_TRUE(ta);
    EXPECT_EQ(ta->path(), a);
    // The same object comes back, not an equal copy.
    EXPECT_EQ(TextureCache::get().load(a).get(), ta.get());
    auto tb = TextureCache::get().load(b);
    ASSERT_TRUE(tb);
    EXPECT_EQ(tb->width(), 8);
    TextureCache::get().remove(a);
    EXPECT_EQ(TextureCache::get().find(a), nullptr);
    EXPECT_EQ(TextureCache::get().find(b), tb.get());
    // `ta` still holds the first texture, so the new one cannot be given the same address and the
    // pointers must differ.
    EXPECT_NE(TextureCache::get().load(a).get(), ta.get());  // read again
    TextureCache::get().removeAll();
}

TEST(RenderTexture, ASceneChangeDropsThePicturesNothingUsesAndKeepsMadeOnes) {
    Driver driver;
    std::string shown = writeTemp("cache_shown.png", pngOf(*quadrantPicture()));
    std::string gone = writeTemp("cache_gone.png", pngOf(*quadrantPicture(8, 8)));
    TextureCache::get().add("made/in-code.png", Texture::create(4, 4));
    auto scene = Scene::create();
    // The sprite keeps the first picture referenced through the scene. The result of the next load
    // is discarded, so nothing outside the cache refers to that picture when the scene starts.
    scene->addChild(Sprite::create(TextureCache::get().load(shown)));
    (void)TextureCache::get().load(gone);
    driver.runScene(scene);
    driver.step();
    EXPECT_NE(TextureCache::get().find(shown), nullptr) << "a picture on the stage stays";
    EXPECT_EQ(TextureCache::get().find(gone), nullptr) << "an unused picture is dropped";
    EXPECT_NE(TextureCache::get().find("made/in-code.png"), nullptr) << "a picture made in code stays";
    TextureCache::get().removeAll();
}

TEST(RenderTexture, BandedCompositingIsIdenticalForAnyThreadCount) {
    auto root = Node::create();
    auto pic = quadrantPicture(64, 48);
    // Overlapping, rotated, tinted sprites with mixed blend modes make each pixel depend on
    // sampling and drawing order. The values stay within a byte: at i = 29 the opacity is 236, red
    // is 110 and blue is 232.
    for (int i = 0; i < 30; ++i) {
        auto s = Sprite::create(pic);
        s->setPosition(float(17 * i % 300), float(29 * i % 200));
        s->setRotation(float(i * 23));
        s->setScale(0.6f + 0.05f * float(i % 10));
        s->setOpacity(uint8_t(120 + i * 4));
        s->setColor({uint8_t(255 - i * 5), 200, uint8_t(i * 8)});
        s->setBlendMode(i % 4 == 0 ? BlendMode::Additive : BlendMode::Normal);
        root->addChild(s);
    }
    int before = Renderer::threadCount();
    Renderer::setThreadCount(1);
    FrameBuffer one = render(*root, 301, 203);
    // 203 rows cannot be shared out equally among 2, 3 or 5 threads, so uneven splits are covered
    // as well.
    for (int threads : {2, 3, 5}) {
        Renderer::setThreadCount(threads);
        FrameBuffer many = render(*root, 301, 203);
        ASSERT_EQ(0, std::memcmp(one.pixels(), many.pixels(), size_t(301 * 203) * 4)) << threads << " threads";
    }
    Renderer::setThreadCount(before);
}

TEST(RenderTexture, PicturesDecodedOnWorkersHaveTheirSizeAtOnceAndAreDrawnOnceReady) {
    auto picture = quadrantPicture(300, 200);
    auto png = pngOf(*picture);
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));  // the header is intact
    std::string good = writeTemp("worker_good.png", png), cut = writeTemp("worker_cut.png", truncated);
    // A large picture: decoding it takes far longer than drawing a frame.
    std::vector<uint32_t> noise(size_t(2000) * 2000);
    // Multiplying by a large odd number scatters the colours. Alpha is forced to 255, so the PNG
    // round trip loses nothing and the comparison with `noise` below can be exact.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
    std::string large = writeTemp("worker_large.png", *encodePng(noise.data(), 2000, 2000, 2000));
    TextureCache::get().setDecodeOnWorkers(true);
    logging::startCapture();
    logging::clearCaptured();
    auto big = TextureCache::get().load(large);
    auto a = TextureCache::get().load(good);
    auto b = TextureCache::get().load(cut);
    // With no readable header there is no size to give, so the load fails at once even with
    // workers on. The cut file has its header and does yield a texture.
    EXPECT_FALSE(TextureCache::get().load(writeTemp("worker_noise.png", std::vector<uint8_t>(300, 0x5a))));
    ASSERT_TRUE(a && b && big);
    EXPECT_EQ(a->width(), 300);
    EXPECT_EQ(b->height(), 200);
    // A frame drawn while a picture decodes leaves it out instead of waiting for it; with the frame
    // memory a window draws with, the first frame after it is ready shows it.
    auto root = Node::create();
    auto bigSprite = Sprite::create(big);
    bigSprite->setPosition(150, 100);
    root->addChild(bigSprite);
    FrameBuffer shown(300, 200);
    // Kept across draws, while each draw makes a new Renderer. A picture that becomes ready has to
    // be redrawn although no node changed.
    FrameMemory memory;
    auto draw = [&] {
        Renderer r(shown.target(), Renderer::flipRoot(200));
        r.setFrameMemory(&memory);
        r.render(*root, {40, 40, 48, 255});
    };
    draw();
    // Readiness is tested after the draw: if the picture is still not ready now, it was not ready
    // during the draw either. The expected pixel is the clear colour 40, 40, 48.
    if (!big->ready()) { EXPECT_EQ(shown.pixel(150, 100), 0xff282830u) << "a picture not yet decoded was drawn"; }
    bigSprite->removeFromParent();
    auto sprite = Sprite::create(a);
    sprite->setPosition(150, 100);
    root->addChild(sprite);
    // Waits a millisecond per round, so a picture that never becomes ready ends the loop after
    // 5000 rounds instead of hanging the test.
    for (int i = 0; i < 5000 && !a->ready(); ++i) {
        draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The picture may become ready after the loop's last draw, or before the loop starts, so one
    // more draw is needed before comparing.
    draw();
    EXPECT_TRUE(a->ready());
    // Drawn into a new frame without frame memory, as the reference for the frame that was kept up
    // to date.
    FrameBuffer whole = render(*root, 300, 200);
    EXPECT_EQ(std::memcmp(shown.pixels(), whole.pixels(), 300 * 200 * 4), 0) << "not redrawn once ready";
    // Read before or after the worker is done, the pixels are the decoded picture.
    EXPECT_EQ(std::memcmp(big->pixels(), noise.data(), noise.size() * 4), 0);
    // Exact despite the half-transparent band, because the band is white: 128 at alpha 128 becomes
    // 255 in the file and 128 again on loading.
    EXPECT_EQ(std::memcmp(a->pixels(), picture->pixels(), 300 * 200 * 4), 0);
    EXPECT_EQ(a->isOpaque(), picture->isOpaque());
    // A picture damaged past its header stays transparent, and says so.
    const uint32_t* cutPixels = b->pixels();
    EXPECT_TRUE(std::all_of(cutPixels, cutPixels + 300 * 200, [](uint32_t p) { return p == 0; }));
    // The pixels of the three textures have been read by now, so no decoding may be left over.
    EXPECT_EQ(TextureCache::get().decoding(), 0u);
    // One line for the noise file refused at load and one for the cut picture.
    EXPECT_GE(logging::captured().size(), 2u);
    logging::stopCapture();
    TextureCache::get().setDecodeOnWorkers(false);
    TextureCache::get().removeAll();
}
