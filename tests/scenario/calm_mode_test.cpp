// Calm mode's look, measured on the frames a child sees: the main menu, the song, the memory cards and
// the maze, each played the same way with calm mode off and on. For every frame against the one
// before it the meter notes the share of pixels that changed, the step of the whole frame's mean
// brightness and the largest step of any 64 x 64 pixel region's mean brightness, and it counts each
// region's swings: a change of relative luminance (linear light, 0..1) of at least 0.1 against the
// way the region last went. Two swings make a flash; calm mode must never give a region more than
// three flashes (six swings) within any second. A region of 64 pixels is a few millimetres of a
// tablet's screen: a star or a card's face fills much of it, a thin edge sweeping past does not. The
// numbers of both modes are printed side by side.
// Time is action time (1/60 s a frame), so the runs repeat frame for frame on any machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "core/grown_up_settings.h"
#include "engine/platform/director.h"
#include "engine/platform/http_transfer.h"
#include "engine/render/render_system.h"
#include "engine/scene/sprite.h"
#include "games/memory/scene_game_memory.h"
#include "screen_test_support.h"
#include "screens/scene_menu.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

constexpr Size kFrame{1024, 768};
constexpr int kRegion = 64;     // pixels a side
constexpr float kSwing = 0.1f;  // relative luminance
constexpr int kFramesPerSecond = 60;
constexpr int kMostFlashesInASecond = 3;

// What a run looked like.
struct Look {
    double meanChangedShare = 0;  // of the pixels, per frame
    double mostChangedShare = 0;
    float largestWholeStep = 0;   // of the frame's mean luminance
    float largestLocalStep = 0;   // of one region's mean luminance
    int mostSwingsInASecond = 0;  // in any one region
};

// Relative luminance of the frame's regions and the swings of each, frame by frame.
class FlickerMeter {
public:
    FlickerMeter() {
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            red_[v] = float(0.2126 * linear);
            green_[v] = float(0.7152 * linear);
            blue_[v] = float(0.0722 * linear);
        }
    }

    // Region sums follow the pixels that changed, so a frame costs one pass of comparisons.
    void see(const FrameBuffer& frame) {
        const int w = frame.width(), h = frame.height();
        const int columns = (w + kRegion - 1) / kRegion, rows = (h + kRegion - 1) / kRegion;
        const uint32_t* px = frame.pixels();
        const size_t n = size_t(w) * size_t(h);
        const bool first = previous_.empty();
        if (first) {
            previous_.assign(n, 0);
            sums_.assign(size_t(columns) * size_t(rows), 0.0);
            counts_.assign(sums_.size(), 0);
            regions_.resize(sums_.size());
        }
        size_t changed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                const uint32_t p = px[i];
                if (!first && previous_[i] == p) continue;
                const size_t r = size_t(y / kRegion) * size_t(columns) + size_t(x / kRegion);
                const double step = luminance(p) - (first ? 0.0 : luminance(previous_[i]));
                sums_[r] += step;
                whole_ += step;
                if (first) ++counts_[r];
                previous_[i] = p;
                ++changed;
            }
        const float wholeMean = float(whole_ / double(n));
        for (size_t r = 0; r < sums_.size(); ++r) {
            Region& region = regions_[r];
            const float mean = float(sums_[r] / counts_[r]);
            if (first) {
                region.extreme = mean;
            } else {
                look_.largestLocalStep = std::max(look_.largestLocalStep, std::abs(mean - region.last));
                follow(region, mean);
            }
            region.last = mean;
        }
        if (!first) {
            const double share = double(changed) / double(n);
            shareSum_ += share;
            look_.mostChangedShare = std::max(look_.mostChangedShare, share);
            look_.largestWholeStep = std::max(look_.largestWholeStep, std::abs(wholeMean - previousMean_));
        }
        previousMean_ = wholeMean;
        ++frames_;
    }

    Look look() const {
        Look out = look_;
        out.meanChangedShare = frames_ > 1 ? shareSum_ / double(frames_ - 1) : 0;
        return out;
    }

private:
    struct Region {
        float extreme = 0;  // the brightest (or darkest) since the last swing
        float last = 0;
        int direction = 0;       // +1 brightening, -1 darkening, 0 not yet
        std::deque<int> swings;  // frames of the swings of the last second
    };

    // A swing: the region moved by kSwing against the way it last went (the first one either way).
    void follow(Region& region, float lum) {
        if ((region.direction > 0 && lum > region.extreme) || (region.direction < 0 && lum < region.extreme)) {
            region.extreme = lum;  // further the same way
            return;
        }
        const float change = lum - region.extreme;
        if (std::abs(change) < kSwing) return;
        region.direction = change > 0 ? 1 : -1;
        region.extreme = lum;
        region.swings.push_back(frames_);
        while (region.swings.front() <= frames_ - kFramesPerSecond) region.swings.pop_front();
        look_.mostSwingsInASecond = std::max(look_.mostSwingsInASecond, int(region.swings.size()));
    }

    std::array<float, 256> red_{}, green_{}, blue_{};
    double luminance(uint32_t p) const { return red_[p >> 16 & 255] + green_[p >> 8 & 255] + blue_[p & 255]; }

    std::vector<uint32_t> previous_;
    std::vector<double> sums_;  // of each region's pixels' luminance
    std::vector<int> counts_;
    double whole_ = 0;
    float previousMean_ = 0;
    std::vector<Region> regions_;
    Look look_;
    double shareSum_ = 0;
    int frames_ = 0;
};

class CalmModeLooks : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        http::setNetworkAvailable(false);
    }
    void TearDown() override {
        http::setNetworkAvailable(true);
        RenderSystem::uninstall();
        ScreenTest::TearDown();
    }

    // `play` on `screen`, started afresh (a new store, director and app) with calm mode on or off,
    // every frame drawn and measured.
    Look watch(const char* screen, bool calm, const std::function<void()>& play) {
        RenderSystem::uninstall();
        useAssets(screen_test::builtAssets(), false);
        grown_up::setCalmMode(calm);
        RenderSystem::install(kFrame);
        AppDelegate::libraryInit();
        AppDelegate::setFirstScreen(screen);
        EXPECT_TRUE(AppDelegate::instance()->applicationDidFinishLaunching());
        AppDelegate::setFirstScreen("splash");
        EXPECT_EQ(Director::get().reducedMotion(), calm);
        driver->step();  // the first frame drawn: the screen on a blank buffer
        FlickerMeter meter;
        // Hooks run before the frame is drawn: each sees the frame drawn last.
        const int hook = Director::get().addFrameHook([&](double) { meter.see(RenderSystem::get()->frame()); });
        play();
        Director::get().removeFrameHook(hook);
        return meter.look();
    }

    static void print(const char* name, const Look& lively, const Look& calm) {
        auto row = [](const char* mode, const Look& l) {
            std::printf(
                "  %-7s pixels changed per frame %5.1f %% (most %5.1f %%), brightest step whole %.3f, "
                "local %.3f, most swings of a region in a second %d\n",
                mode, 100 * l.meanChangedShare, 100 * l.mostChangedShare, l.largestWholeStep, l.largestLocalStep,
                l.mostSwingsInASecond);
        };
        std::printf("%s\n", name);
        row("normal", lively);
        row("calm", calm);
    }
};

Vec2 centreOf(const Driver& d, const std::string& name) {
    Node* node = d.find(name);
    EXPECT_NE(node, nullptr) << name;
    return node ? Driver::centreOf(*node) : Vec2();
}

struct Play {
    const char* name;
    const char* screen;
    std::function<void(Driver&)> play;
};

TEST_F(CalmModeLooks, CalmScreensMoveLessAndNoRegionFlashesMoreThanThreeTimesASecond) {
    auto menu = [](Driver& d) {
        d.runFor(6);                  // the buttons pop in, the title flies in with its burst, the buttons hop
        d.tap(centreOf(d, "title"));  // the title's burst and a squash or a turn
        d.runFor(1);
        d.tap(centreOf(d, "character"));  // its shake
        d.runFor(3);
    };
    auto song = [](Driver& d) {
        d.runFor(10);                        // the title sweep, the first lines and dances
        d.drag({300, 300}, {700, 400}, 60);  // a trail of stars
        d.runFor(5);
    };
    auto memory = [](Driver& d) {
        auto* game = dynamic_cast<SceneGameMemory*>(LumoGUI::runningScreen());
        ASSERT_NE(game, nullptr);
        // The first deal's preview, then both pairs, each with its star burst.
        ASSERT_TRUE(d.runUntil(
            [&] { return game->cardCount() == 4 && game->card(3)->childByTag(SceneGameMemory::kPictureTag); }, 8));
        std::map<std::string, std::vector<int>> pairs;
        for (int i = 0; i < 4; ++i)
            pairs[dynamic_cast<Sprite*>(game->card(i)->childByTag(SceneGameMemory::kPictureTag))->pictureName()]
                .push_back(i);
        for (const auto& [picture, cards] : pairs) {
            ASSERT_TRUE(d.runUntil([&] { return game->touchEnabled(); }, 5));
            d.tap(Driver::centreOf(*game->card(cards[0])));
            d.tap(Driver::centreOf(*game->card(cards[1])));
        }
        d.runFor(4);  // the next deal
    };
    auto maze = [](Driver& d) {
        d.runFor(4);                         // the bales fade in, the character hops in
        d.drag({200, 600}, {600, 600}, 60);  // a line drawn over the board
        d.runFor(3);
    };
    const Play plays[] = {{"main menu", "menu", menu},
                          {"song", "song", song},
                          {"memory cards", "memory", memory},
                          {"maze", "maze", maze}};
    for (const Play& p : plays) {
        SCOPED_TRACE(p.name);
        const Look lively = watch(p.screen, false, [&] { p.play(*driver); });
        const Look calm = watch(p.screen, true, [&] { p.play(*driver); });
        print(p.name, lively, calm);
        EXPECT_GT(lively.meanChangedShare, 0) << "the run must show something moving";
        EXPECT_LE(calm.meanChangedShare, lively.meanChangedShare) << "calm never moves more";
        EXPECT_LE(calm.mostSwingsInASecond, 2 * kMostFlashesInASecond) << "a region flashes too often";
    }
}

}  // namespace
