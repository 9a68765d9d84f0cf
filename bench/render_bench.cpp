// Frame cost of the compositor at 1664x768 against SDL2's own renderers, on the same scene:
// (a) three full-screen backgrounds and 100 tinted, semi-transparent ~200x200 sprites, axis-aligned;
// (b) the same sprites turned and scaled, standing still, and turning further every frame (which the
// references draw at the same cost as still ones). The engine runs with 1 and 2 compositing threads;
// the references are SDL2's software renderer on an SDL_Surface (SDL_RenderCopy / SDL_RenderCopyEx) and,
// when an X server is reachable, SDL2's OpenGL renderer. Each benchmark records every frame; the
// summary prints median and 99th-percentile milliseconds and the ratios. Last, the largest colour
// difference of the compositor against an exact blend of a few tinted sprites. Also tints that
// change every frame against fixed ones.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace {

// kW and kH size both the engine's frame and SDL's target, and kSide is the side of a sprite
// picture before scaling, so changing one alters both sides of the comparison alike.
constexpr int kW = 1664, kH = 768, kSprites = 100, kSide = 200;

// One sprite of the shared scene. x and y have their origin at the bottom left, which is why the
// SDL path subtracts y from kH; rotation is in degrees; picture indexes both SceneData::sprites
// and SceneData::spriteTextures.
struct SpriteSetup {
    float x, y, rotation, scale;
    Color3B tint;
    uint8_t opacity;
    int picture;
};

// Straight RGBA pictures (SDL wants them straight); the engine premultiplies its copy.
struct Picture {
    // Rows run from the top without padding, so pixel (x, y) is straight[y * w + x] and a row is w
    // * 4 bytes, the pitch sdlTexture passes on.
    int w, h;
    std::vector<uint32_t> straight;  // 0xAARRGGBB
};

// Kind 0 stays fully opaque, so with it at the bottom of the scene the finished frame has alpha
// 255 everywhere; kinds 1 and 2 go over it and make the blending work.
Picture background(int kind) {
    Picture p{kW, kH, std::vector<uint32_t>(size_t(kW) * kH)};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint32_t r = uint32_t(x * 255 / kW), g = uint32_t(y * 255 / kH), b = uint32_t((x ^ y) & 255);
            uint32_t a = 255;
            // Alpha climbs from 0 in the top row to 255 at the middle: y = 192 gives 192 * 510 /
            // 768 = 127 and y = 384 gives 255, so it joins the opaque lower half without a step.
            if (kind == 1) a = y > kH / 2 ? 255 : uint32_t(y * 510 / kH);                    // hills: fading up
            // Cells of 64 pixels alternate: where the cell numbers add up to an odd sum the alpha
            // is a flat 200, elsewhere it runs from 0 to 127 and changes from pixel to pixel.
            if (kind == 2) a = ((x / 64 + y / 64) & 1) ? 200 : uint32_t((x * 7 + y) & 127);  // pattern
            p.straight[size_t(y) * kW + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    return p;
}

// A disc with a soft rim; the seed shifts the colour waves, so each picture has the same outline
// but different pixels.
Picture blob(int seed) {
    Picture p{kSide, kSide, std::vector<uint32_t>(size_t(kSide) * kSide)};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The half pixel measures from pixel centres, so the first and last columns lie at
            // -99.5 and +99.5 and the disc is symmetric.
            float dx = float(x) - kSide / 2.0f + 0.5f, dy = float(y) - kSide / 2.0f + 0.5f;
            float d = std::sqrt(dx * dx + dy * dy) / (kSide / 2.0f);
            // Opaque up to 80% of the radius, then a straight fall to 0 at the edge: d = 0.9 gives
            // about 0.1 * 5 * 255 = 127. The corners, beyond d = 1, are fully transparent.
            uint32_t a = d < 0.8f ? 255 : d < 1 ? uint32_t((1 - d) * 5 * 255) : 0;
            // 128 plus or minus 100 stays within 28 to 228, so the value fits its byte and can't
            // spill into the neighbouring channel when the pixel is packed below.
            uint32_t r = uint32_t(128 + 100 * std::sin(float(x + seed * 13) * 0.05f));
            uint32_t g = uint32_t(128 + 100 * std::cos(float(y + seed * 7) * 0.04f));
            uint32_t b = uint32_t((x + y + seed * 31) & 255);
            p.straight[size_t(y) * kSide + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    return p;
}

RefPtr<Texture> toTexture(const Picture& p) {
    std::vector<uint32_t> px(p.straight.size());
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t s = p.straight[i];
        // The casts keep the low byte after each shift, which splits 0xAARRGGBB into red, green,
        // blue and alpha in the order premultiply takes them.
        px[i] = premultiply(uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s), uint8_t(s >> 24));
    }
    return Texture::create(p.w, p.h, std::move(px));
}

// The texture vectors run parallel to the picture vectors: index i names the same image in both,
// so the engine and SDL draw the same thing from one SpriteSetup.
struct SceneData {
    std::vector<Picture> backgrounds, sprites;
    std::vector<RefPtr<Texture>> bgTextures, spriteTextures;
    std::vector<SpriteSetup> setups;
};

// Built at the first call and then shared, so every benchmark sees the same scene. Callers should
// treat it as read-only, since a change would carry over into the benchmarks that run later.
SceneData& data() {
    static SceneData d = [] {
        SceneData s;
        for (int i = 0; i < 3; ++i) s.backgrounds.push_back(background(i));
        for (int i = 0; i < 4; ++i) s.sprites.push_back(blob(i));
        for (auto& p : s.backgrounds) s.bgTextures.push_back(toTexture(p));
        for (auto& p : s.sprites) s.spriteTextures.push_back(toTexture(p));
        // The fixed seed repeats the same sequence in each run. All values come from this one
        // generator in order, so adding, removing or moving a uni call changes every value drawn
        // after it.
        std::mt19937 rng(7);
        auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        for (int i = 0; i < kSprites; ++i) {
            SpriteSetup sp;
            // Whole positions lose nothing when the SDL path casts them to int, which keeps the
            // two scenes aligned.
            sp.x = std::round(uni(0, kW));
            sp.y = std::round(uni(0, kH));
            // Rotation and scale are drawn for every sprite, though scene (a) ignores them; that
            // way (a) and (b) share positions, tints and opacities.
            sp.rotation = uni(0, 360);
            sp.scale = uni(0.7f, 1.3f);
            sp.tint = {uint8_t(uni(120, 255)), uint8_t(uni(120, 255)), uint8_t(uni(120, 255))};
            sp.opacity = uint8_t(uni(150, 230));
            // Neighbouring sprites use different pictures, and each of the four is drawn 25 times
            // per frame with differing tints.
            sp.picture = i % 4;
            s.setups.push_back(sp);
        }
        return s;
    }();
    return d;
}

// Every frame's time, per benchmark name.
std::map<std::string, std::vector<double>>& frames() {
    // Indexing with a new name adds an empty list, which is how the summary copes with a benchmark
    // that didn't run. References into a std::map survive later insertions, so timeFrames can hold
    // on to its list.
    static std::map<std::string, std::vector<double>> f;
    return f;
}

// Times just the call to draw, so whatever the caller sets up beforehand is left out. The seconds
// go to the library through SetIterationTime, which needs UseManualTime at registration; the
// milliseconds are appended under key for printSummary, which must look up exactly the same name.
template <class DrawFrame>
void timeFrames(benchmark::State& state, const std::string& key, DrawFrame&& draw) {
    auto& times = frames()[key];
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        draw();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s * 1000);
    }
}

RefPtr<Node> engineScene(bool turned) {
    SceneData& d = data();
    auto root = Node::create();
    // The backgrounds go in first: they must lie under the sprites, and Engine counts on them
    // being children 0 to 2.
    for (auto& t : d.bgTextures) {
        auto s = Sprite::create(t);
        s->setAnchorPoint({0, 0});
        root->addChild(s);
    }
    for (auto& sp : d.setups) {
        auto s = Sprite::create(d.spriteTextures[size_t(sp.picture)]);
        s->setPosition(sp.x, sp.y);
        s->setColor(sp.tint);
        s->setOpacity(sp.opacity);
        if (turned) {
            s->setRotation(sp.rotation);
            s->setScale(sp.scale);
        }
        root->addChild(s);
    }
    return root;
}

// The engine keeps the samples of a turned picture that stays still from frame to frame, so (b) is
// mostly blending; with `turning` every sprite turns a little further each frame and is sampled anew.
void Engine(benchmark::State& state, bool turned, bool turning = false) {
    // The thread count is a setting of the Renderer class, not of one renderer, so it outlasts
    // this benchmark and each engine timing sets its own first.
    Renderer::setThreadCount(int(state.range(0)));
    auto root = engineScene(turned);
    FrameBuffer frame(kW, kH);
    Renderer r(frame.target(), Renderer::flipRoot(kH));
    r.render(*root);  // warm the tinted copies
    int frameNo = 0;
    // The thread count is appended to the name, as in "engine b turning 2"; the rows in
    // printSummary spell out these same strings.
    const std::string name = turning ? "engine b turning " : turned ? "engine b " : "engine a ";
    timeFrames(state, name + std::to_string(state.range(0)), [&] {
        if (turning) {
            ++frameNo;
            // The angle is worked out from the stored setup rather than added to the last one, so
            // data() stays untouched: frame 1 is 0.5 degrees on, frame 300 is 150. Sprite i is
            // child 3 + i because the backgrounds come first.
            for (size_t i = 0; i < kSprites; ++i)
                root->children()[3 + i]->setRotation(data().setups[i].rotation + 0.5f * float(frameNo));
        }
        r.render(*root);
    });
}
void EngineAxisAligned(benchmark::State& state) { Engine(state, false); }
void EngineTurned(benchmark::State& state) { Engine(state, true); }
void EngineTurning(benchmark::State& state) { Engine(state, true, true); }
// Arg is the thread count read through state.range(0). With 300 frames the 99th percentile still
// leaves three slower ones above it, so a single hiccup doesn't decide it.
BENCHMARK(EngineAxisAligned)->Arg(1)->Arg(2)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EngineTurned)->Arg(1)->Arg(2)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EngineTurning)->Arg(1)->Arg(2)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// Tints at 1664x768 on 2 threads over the three backgrounds: (t) 80 of the sprites with fixed tints,
// (u) the same with every tint changing every frame, (v) 260 sprites of one picture, each with a tint
// of its own, changing every frame (more tints than any per-picture store of tinted copies keeps).
void EngineTints(benchmark::State& state) {
    Renderer::setThreadCount(2);
    SceneData& d = data();
    const int kind = int(state.range(0));
    // There are 100 setups, so the 260 sprites of kind 2 wrap round them with i % kSprites below,
    // and all of them take picture 0.
    const int count = kind == 2 ? 260 : 80;
    auto root = Node::create();
    for (auto& t : d.bgTextures) {
        auto s = Sprite::create(t);
        s->setAnchorPoint({0, 0});
        root->addChild(s);
    }
    // Bare pointers for quick recolouring; the root's children keep the sprites alive, so root has
    // to outlive the timed loop.
    std::vector<Sprite*> sprites;
    for (int i = 0; i < count; ++i) {
        const SpriteSetup& sp = d.setups[size_t(i % kSprites)];
        auto s = Sprite::create(d.spriteTextures[kind == 2 ? 0 : size_t(sp.picture)]);
        // The multipliers scatter the sprites without random numbers: i = 20 lands at 1940 % 1664
        // = 276 across and 1060 % 768 = 292 up.
        s->setPosition(float((i * 97) % kW), float((i * 53) % kH));
        s->setColor(sp.tint);
        s->setOpacity(sp.opacity);
        sprites.push_back(s.get());
        root->addChild(s);
    }
    FrameBuffer frame(kW, kH);
    Renderer r(frame.target(), Renderer::flipRoot(kH));
    r.render(*root);
    int frameNo = 0;
    // Indexed by kind, so the order must follow the Arg values; printSummary looks these names up
    // literally.
    const char* names[] = {"tints fixed", "tints changing", "tints 260 changing"};
    timeFrames(state, names[kind], [&] {
        ++frameNo;
        // Kind 0 keeps its tints. Otherwise each channel moves within 120 to 255, since the
        // remainder is at most 135, and never wraps its byte: sprite 0 in frame 1 gets 127, 123,
        // 254.
        if (kind > 0)
            for (size_t i = 0; i < sprites.size(); ++i)
                sprites[i]->setColor({uint8_t(120 + (frameNo * 7 + i * 13) % 136),
                                      uint8_t(120 + (frameNo * 3 + i) % 136), uint8_t(255 - (frameNo + i * 29) % 136)});
        r.render(*root);
    });
}
BENCHMARK(EngineTints)->Arg(0)->Arg(1)->Arg(2)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// Uploads the straight pixels, because SDL_BLENDMODE_BLEND multiplies by alpha itself;
// premultiplied ones would come out too dark at soft edges. The caller destroys the texture while
// its renderer still exists.
SDL_Texture* sdlTexture(SDL_Renderer* r, const Picture& p) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
    SDL_UpdateTexture(t, nullptr, p.straight.data(), p.w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// The same scene through an SDL renderer; `finish` makes the frame complete (read back for GL).
void sdlFrames(benchmark::State& state, const std::string& key, SDL_Renderer* renderer, bool turned,
               void (*finish)(SDL_Renderer*)) {
    SceneData& d = data();
    std::vector<SDL_Texture*> bgs, sprites;
    for (auto& p : d.backgrounds) bgs.push_back(sdlTexture(renderer, p));
    for (auto& p : d.sprites) sprites.push_back(sdlTexture(renderer, p));
    auto drawFrame = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // Null rectangles stretch the picture over the whole target, which has the same size here,
        // so nothing is scaled.
        for (auto* t : bgs) SDL_RenderCopy(renderer, t, nullptr, nullptr);
        for (auto& sp : d.setups) {
            SDL_Texture* t = sprites[size_t(sp.picture)];
            // The tint and opacity are state of the texture, and the sprites share four textures,
            // so both must be set again before each copy.
            SDL_SetTextureColorMod(t, sp.tint.r, sp.tint.g, sp.tint.b);
            SDL_SetTextureAlphaMod(t, sp.opacity);
            float s = turned ? sp.scale : 1;
            int w = int(std::lround(kSide * s));
            // SDL counts y downwards and places by the top-left corner, so y is flipped and half
            // the side taken off: scale 1.25 gives w = 250, and y = 300 puts the top at 768 - 300
            // - 125 = 343.
            SDL_Rect dst{int(sp.x) - w / 2, kH - int(sp.y) - w / 2, w, w};
            if (turned)
                SDL_RenderCopyEx(renderer, t, nullptr, &dst, sp.rotation, nullptr, SDL_FLIP_NONE);
            else
                SDL_RenderCopy(renderer, t, nullptr, &dst);
        }
        // Part of the timed frame, so that a renderer working asynchronously is charged for its
        // drawing and not just for queueing it.
        finish(renderer);
    };
    // One untimed frame first, matching the warming render on the engine's side, so first-use
    // costs stay out of the samples.
    drawFrame();
    timeFrames(state, key + (turned ? " b" : " a"), drawFrame);
    for (auto* t : bgs) SDL_DestroyTexture(t);
    for (auto* t : sprites) SDL_DestroyTexture(t);
}

void SdlSoftware(benchmark::State& state, bool turned) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    sdlFrames(state, "software", r, turned, [](SDL_Renderer*) {});
    // The renderer draws into the surface, so it has to go before the surface is freed.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
void SdlSoftwareAxisAligned(benchmark::State& state) { SdlSoftware(state, false); }
void SdlSoftwareTurned(benchmark::State& state) { SdlSoftware(state, true); }
// With 40 frames the 99th percentile is simply the slowest one, as ceil(39.6) is the last rank.
BENCHMARK(SdlSoftwareAxisAligned)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SdlSoftwareTurned)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

void SdlOpenGl(benchmark::State& state, bool turned) {
    // DISPLAY is tested first, so SDL's video isn't started without it. A skipped benchmark
    // records no frames, and its row in the summary shows dashes.
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no X server");
        return;
    }
    SDL_Window* win = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // SDL reads this hint when it creates a renderer, so it must be set before the call below.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* r =
        win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    // A failure of the window or the renderer carries through as null, so testing target alone
    // covers all three steps.
    SDL_Texture* target =
        r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH) : nullptr;
    if (!target) {
        state.SkipWithError("no OpenGL renderer");
    } else {
        // Drawing goes to a texture because the window is hidden, and a hidden window's own pixels
        // can't be relied on.
        SDL_SetRenderTarget(r, target);
        sdlFrames(state, "opengl", r, turned, [](SDL_Renderer* rr) {
            uint32_t px;
            SDL_Rect one{0, 0, 1, 1};
            SDL_RenderReadPixels(rr, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);  // waits for the frame
        });
        // Teardown runs backwards through the creation order: texture, renderer, window.
        SDL_DestroyTexture(target);
    }
    if (r) SDL_DestroyRenderer(r);
    if (win) SDL_DestroyWindow(win);
}
void SdlOpenGlAxisAligned(benchmark::State& state) { SdlOpenGl(state, false); }
void SdlOpenGlTurned(benchmark::State& state) { SdlOpenGl(state, true); }
BENCHMARK(SdlOpenGlAxisAligned)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SdlOpenGlTurned)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// A screenshot: the (a) frame encoded as PNG, against SDL2_image's PNG writer on the same pixels.
FrameBuffer axisAlignedFrame() {
    auto root = engineScene(false);
    FrameBuffer frame(kW, kH);
    Renderer r(frame.target(), Renderer::flipRoot(kH));
    r.render(*root);
    return frame;
}

void ScreenshotPng(benchmark::State& state) {
    FrameBuffer frame = axisAlignedFrame();
    // DoNotOptimize keeps the encoded result in use, so the compiler can't drop the work being
    // timed.
    timeFrames(state, "png engine", [&] { benchmark::DoNotOptimize(encodePng(frame.pixels(), kW, kH, kW)); });
}
BENCHMARK(ScreenshotPng)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// A frame like the app's screens: flat colour areas with anti-aliased shapes.
void ScreenshotPngFlatArt(benchmark::State& state) {
    FrameBuffer frame(kW, kH);
    Renderer r(frame.target(), Renderer::flipRoot(kH));
    r.clear({120, 200, 250, 255});
    r.fillRect(Rect(0, 0, kW, 300), Renderer::flipRoot(kH), {90, 190, 60, 255});
    auto disc = AlphaMask::disc(60);
    // Twelve discs, 130 pixels apart, on three heights. Red grows by 40 per disc and wraps at 256,
    // so i = 7 gives 280 - 256 = 24, while blue falls from 250 to 30.
    for (int i = 0; i < 12; ++i) {
        MaskDraw m;
        m.mask = disc.get();
        m.transform =
            Renderer::flipRoot(kH) * AffineTransform::translation(float(100 + i * 130), float(200 + (i % 3) * 150));
        m.color = {uint8_t(40 * i), 80, uint8_t(250 - 20 * i), 255};
        r.drawMask(m);
    }
    // The drawing has to be complete before the encoder reads the pixels, and disc, which the mask
    // draws refer to by bare pointer, must live until then.
    r.flush();
    timeFrames(state, "png flat", [&] { benchmark::DoNotOptimize(encodePng(frame.pixels(), kW, kH, kW)); });
}
BENCHMARK(ScreenshotPngFlatArt)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void ScreenshotPngSdlImage(benchmark::State& state) {
    FrameBuffer frame = axisAlignedFrame();
    // The surface borrows the frame's pixels without copying them, so frame must outlive it. The
    // pitch is in bytes. The opaque bottom background leaves alpha at 255, where premultiplied and
    // straight colours are equal, so SDL reads the right values.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    timeFrames(state, "png sdl_image", [&] {
        // The stream is opened anew each time because the last argument of IMG_SavePNG_RW makes it
        // close the stream. Writing to /dev/null keeps the disk out of the timing.
        SDL_RWops* out = SDL_RWFromFile("/dev/null", "wb");
        IMG_SavePNG_RW(surface, out, 1);
    });
    SDL_FreeSurface(surface);
}
BENCHMARK(ScreenshotPngSdlImage)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Zeros stand for a benchmark without samples; printSummary tests for them.
struct Stats {
    double median = 0, p99 = 0;
};
// Sorts its own copy, so the recorded frames keep their order. The percentile is the nearest rank:
// 300 samples give index ceil(297) - 1 = 296, and 20 give the last. Empty input returns early
// because size() - 1 would wrap round.
Stats stats(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, size_t(std::ceil(double(v.size()) * 0.99)) - 1)]};
}

// Largest channel difference between the compositor and an exact blend (in doubles) of tinted,
// semi-transparent sprites drawn at whole-pixel positions over an opaque background.
int largestDifferenceAgainstExactBlend() {
    SceneData& d = data();
    const int w = 400, h = 300;
    auto root = Node::create();
    auto bg = Sprite::create(d.bgTextures[0], Rect(0, 0, w, h));
    bg->setAnchorPoint({0, 0});
    root->addChild(bg);
    // Three doubles per pixel, rows from the top. Nothing is rounded between layers, so rounding
    // errors in the measured difference come from the compositor.
    std::vector<double> ref(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t s = d.backgrounds[0].straight[size_t(y) * kW + size_t(x)];
            for (int c = 0; c < 3; ++c)
                ref[(size_t(y) * w + size_t(x)) * 3 + size_t(c)] = double(s >> (16 - 8 * c) & 255);
        }
    // Unturned and unscaled, since the reference below ignores both fields. The sprites overlap,
    // which lets errors build up over several blends, and some reach past the 400 x 300 frame.
    const SpriteSetup few[] = {{100, 100, 0, 1, {255, 128, 64}, 200, 0},
                               {180, 140, 0, 1, {64, 255, 200}, 128, 1},
                               {260, 180, 0, 1, {200, 200, 255}, 255, 2},
                               {220, 120, 0, 1, {255, 255, 255}, 90, 3}};
    // Each sprite is added to the scene and blended into ref in the same pass, so both sides stack
    // them in the same order, which the result depends on.
    for (const auto& sp : few) {
        auto s = Sprite::create(d.spriteTextures[size_t(sp.picture)]);
        s->setAnchorPoint({0, 0});
        s->setPosition(sp.x, sp.y);
        s->setColor(sp.tint);
        s->setOpacity(sp.opacity);
        root->addChild(s);
        const Picture& p = d.sprites[size_t(sp.picture)];
        // The anchor is the bottom-left corner and ref counts rows from the top: y = 100 gives 300
        // - 100 - 200 = 0, and y = 180 gives -80, whose first 80 rows the bounds test drops.
        int top = h - int(sp.y) - p.h;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                int fx = int(sp.x) + x, fy = top + y;
                if (fx < 0 || fy < 0 || fx >= w || fy >= h) continue;
                uint32_t px = p.straight[size_t(y) * size_t(p.w) + size_t(x)];
                double a = double(px >> 24) / 255 * sp.opacity / 255;
                const double tint[3] = {sp.tint.r / 255.0, sp.tint.g / 255.0, sp.tint.b / 255.0};
                for (int c = 0; c < 3; ++c) {
                    double& dst = ref[(size_t(fy) * w + size_t(fx)) * 3 + size_t(c)];
                    // Straight source-over: green 200 with tint 128 and opacity 200 on an opaque
                    // pixel over 40 gives 200 * 0.502 * 0.784 + 40 * 0.216, about 87.4.
                    dst = double(px >> (16 - 8 * c) & 255) * tint[c] * a + dst * (1 - a);
                }
            }
    }
    FrameBuffer frame(w, h);
    Renderer r(frame.target(), Renderer::flipRoot(h));
    r.render(*root);
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int got = int(frame.pixel(x, y) >> (16 - 8 * c) & 255);
                // The difference is rounded to whole steps, so being 0.4 off the exact value
                // counts as 0.
                worst = std::max(worst,
                                 int(std::lround(std::fabs(got - ref[(size_t(y) * w + size_t(x)) * 3 + size_t(c)]))));
            }
    return worst;
}

void printSummary() {
    auto get = [](const std::string& name) { return stats(frames()[name]); };
    struct Row {
        const char* label;
        std::string name;
    };
    // The ratios and goals below pick rows by position, so a row inserted or moved here means
    // renumbering them.
    const Row rows[] = {
        {"engine (a) axis-aligned, 1 thread", "engine a 1"},
        {"engine (a) axis-aligned, 2 threads", "engine a 2"},
        {"SDL software (a)", "software a"},
        {"SDL OpenGL (a)", "opengl a"},
        {"engine (b) turned+scaled, 1 thread", "engine b 1"},
        {"engine (b) turned+scaled, 2 threads", "engine b 2"},
        {"SDL software (b)", "software b"},
        {"SDL OpenGL (b)", "opengl b"},
        {"engine (b) turning every frame, 1 thread", "engine b turning 1"},
        {"engine (b) turning every frame, 2 threads", "engine b turning 2"},
    };
    std::printf("\n%-40s %10s %10s\n", "frame at 1664x768", "median ms", "p99 ms");
    for (const Row& r : rows) {
        Stats s = get(r.name);
        // A median of 0 means no frame was recorded, for instance when a filter left the benchmark
        // out.
        if (s.median == 0)
            std::printf("%-40s %10s %10s\n", r.label, "-", "-");
        else
            std::printf("%-40s %10.2f %10.2f\n", r.label, s.median, s.p99);
    }
    auto ratio = [&](const char* label, const std::string& ref, const std::string& eng) {
        // Reference time over engine time, so above 1 the engine is faster: 12 ms against 3 ms
        // prints 4.0x. The line is left out when either side has no samples.
        Stats a = get(ref), b = get(eng);
        if (a.median > 0 && b.median > 0)
            std::printf("%-52s median %6.1fx  p99 %6.1fx\n", label, a.median / b.median, a.p99 / b.p99);
    };
    std::printf("\nspeed-up of the engine on 2 threads over\n");
    ratio("  SDL software, (a)", rows[2].name, rows[1].name);
    ratio("  SDL software, (b)", rows[6].name, rows[5].name);
    ratio("  SDL OpenGL, (a)", rows[3].name, rows[1].name);
    ratio("  SDL OpenGL, (b)", rows[7].name, rows[5].name);
    ratio("  SDL OpenGL, (b) turning every frame", rows[7].name, rows[9].name);
    ratio("  the engine on 1 thread, (a)", rows[0].name, rows[1].name);
    ratio("  the engine on 1 thread, (b)", rows[4].name, rows[5].name);
    Stats fixed = get("tints fixed"), changing = get("tints changing"), many = get("tints 260 changing");
    std::printf(
        "\ntints, 2 threads: 80 fixed %.2f / %.2f ms, 80 changing every frame %.2f / %.2f ms (%.2fx, goal <= 1.5x), "
        "260 own tints of one picture changing %.2f / %.2f ms (median / p99)\n",
        fixed.median, fixed.p99, changing.median, changing.p99, fixed.median > 0 ? changing.median / fixed.median : 0.0,
        many.median, many.p99);
    std::printf("\ngoals on 2 threads, p99: (a) < 4 ms: %s   (b) < 12 ms: %s\n",
                get(rows[1].name).p99 < 4 ? "met" : "MISSED", get(rows[5].name).p99 < 12 ? "met" : "MISSED");
    Stats png = get("png engine"), sdlPng = get("png sdl_image"), flat = get("png flat");
    std::printf(
        "screenshot PNG of the (a) frame: median %.1f ms (SDL2_image's writer %.1f ms, %.1fx); "
        "of a flat-art frame: %.1f ms\n",
        png.median, sdlPng.median, png.median > 0 ? sdlPng.median / png.median : 0.0, flat.median);
    std::printf("largest colour difference against an exact blend of tinted sprites: %d/255 (goal <= 2)\n",
                largestDifferenceAgainstExactBlend());
}

}  // namespace

// The summary reads what the benchmarks recorded, so it must follow the run; SDL_Quit comes last
// and closes the video subsystem that the OpenGL benchmarks leave open.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    SDL_Quit();
    return 0;
}
