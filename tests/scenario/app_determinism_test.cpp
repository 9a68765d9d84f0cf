// The whole app repeats itself: the same taps give the same frames and the same sounds at the same
// moments, whatever the number of compositor threads, and again on a second run in the same process.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/render/compositor.h"
#include "engine/render/render_system.h"
#include "screen_test_support.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

struct Playthrough {
    std::vector<uint64_t> frames;  // a hash of every tenth frame
    std::vector<std::string> sounds;
};

uint64_t hashFrame(const FrameBuffer& frame) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the pixels
    const uint32_t* p = frame.pixels();
    const size_t n = size_t(frame.width()) * size_t(frame.height());
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

class AppDeterminism : public ScreenTest {
protected:
    void TearDown() override {
        setCompositorThreads(savedThreads_);
        RenderSystem::uninstall();
        ScreenTest::TearDown();
    }

    // The menu's opening, a tap on the title, then the song button and the song's first seconds.
    Playthrough play(int threads) {
        Playthrough run;
        useAssets(screen_test::builtAssets(), false);
        setCompositorThreads(threads);
        RenderSystem::install({1664, 768});
        AppDelegate::libraryInit();
        AppDelegate::setFirstScreen("menu");
        EXPECT_TRUE(AppDelegate::instance()->applicationDidFinishLaunching());
        AppDelegate::setFirstScreen("splash");
        int count = 0;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                driver->step();
                if (++count % 10 == 0) run.frames.push_back(hashFrame(RenderSystem::get()->frame()));
            }
        };
        frames(150);
        driver->tapNode("title");
        frames(250);
        EXPECT_TRUE(driver->tapNode("song"));
        frames(300);
        for (const auto& e : AudioPlayer::get().history())
            run.sounds.push_back(std::to_string(int(e.event)) + " " + e.path + " " + std::to_string(e.time));
        return run;
    }

    int savedThreads_ = compositorThreads();
};

TEST_F(AppDeterminism, TheSameTapsGiveTheSameFramesAndSoundsOnAnyThreadCountAndASecondRun) {
    if (IsSkipped()) return;
    const Playthrough one = play(1);
    ASSERT_EQ(one.frames.size(), 70u);
    ASSERT_FALSE(one.sounds.empty());
    const Playthrough four = play(4);
    const Playthrough again = play(1);
    EXPECT_EQ(four.frames, one.frames) << "four compositor threads drew other pixels";
    EXPECT_EQ(again.frames, one.frames) << "a second run drew other pixels";
    EXPECT_EQ(four.sounds, one.sounds);
    EXPECT_EQ(again.sounds, one.sounds);
    // The frames do change: the check would see a difference.
    EXPECT_NE(one.frames.front(), one.frames.back());
}

}  // namespace
