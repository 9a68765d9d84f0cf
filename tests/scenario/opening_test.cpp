// The opening animation: the letters landing in turn, the particle bursts with letter 4, the end at
// 5.2 s, and a tap that ends it once.
#include <gtest/gtest.h>

#include "engine/scene/color_layer.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "screen_test_support.h"
#include "screens/scene_menu.h"
#include "screens/scene_opening.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

// Each test starts the opening through its own factory and reads its progress from the running
// scene, its children and the driver's clock.
class Opening : public ScreenTest {
protected:
    SceneOpening* start() {
        driver->runScene(SceneOpening::createScene());
        return running<SceneOpening>();
    }
    // While the scenes change, the transition is itself the running scene, so this is false both
    // in the opening and once the menu has taken over.
    static bool fading() { return dynamic_cast<TransitionFade*>(Director::get().runningScene()) != nullptr; }
    // Counts direct children by name and checks the place of each one on the way, so a misplaced
    // burst fails whichever test step asks.
    int bursts(SceneOpening* opening) const {
        int n = 0;
        for (auto& child : opening->children())
            if (child->name() == "burst") {
                EXPECT_EQ(child->position(), Vec2(512, 440));
                ++n;
            }
        return n;
    }
};

TEST_F(Opening, LettersLandInTurnAndLetterFourFiresTheBursts) {
    SceneOpening* opening = start();
    ASSERT_NE(opening, nullptr);
    EXPECT_TRUE(hostCalled("logEvent v4_SceneOpening"));
    // Landing times in seconds, letter by letter. Letter four lands at 4.1, half a second after
    // the bursts are expected at 3.6.
    const double expected[SceneOpening::kLetters] = {3.7, 3.8, 4.0, 4.1, 4.3};
    Vec2 rest[SceneOpening::kLetters];
    for (int i = 0; i < SceneOpening::kLetters; ++i) {
        ASSERT_NE(opening->letter(i), nullptr);
        rest[i] = opening->letter(i)->position();
        EXPECT_EQ(opening->letter(i)->opacity(), 0);
    }
    EXPECT_EQ(opening->letter(2)->localZOrder(), 2);
    // A value of -1 means not seen yet. A letter that never lands keeps it and fails the
    // comparison below.
    double landed[SceneOpening::kLetters] = {-1, -1, -1, -1, -1};
    double burstAt = -1;
    while (driver->time() < 4.6) {
        driver->step();
        for (int i = 0; i < SceneOpening::kLetters; ++i) {
            Sprite* letter = opening->letter(i);
            // Both conditions are needed: a letter starts at its resting place with opacity 0, so
            // its position alone would count as landed at once. The first match is kept.
            if (landed[i] < 0 && letter->opacity() == 255 && letter->position() == rest[i]) landed[i] = driver->time();
            // Raised while invisible, never shown before its drop.
            if (driver->time() < 3.2) { EXPECT_EQ(letter->opacity(), 0); }
        }
        if (burstAt < 0 && bursts(opening) > 0) {
            burstAt = driver->time();
            EXPECT_EQ(bursts(opening), 3);
        }
    }
    // Times are read after whole frames, so the tolerance is one and a half frames.
    for (int i = 0; i < SceneOpening::kLetters; ++i) EXPECT_NEAR(landed[i], expected[i], 1.5 * Driver::kFrame) << i;
    EXPECT_NEAR(burstAt, 3.6, 1.5 * Driver::kFrame);
    EXPECT_EQ(screen_test::plays("sfx/SplashSemba.ogg"), 1);
}

TEST_F(Opening, EndsAfterFiveSecondsWithAHalfSecondFadeToTheMenu) {
    start();
    EXPECT_TRUE(driver->runUntil(fading, 6));
    EXPECT_NEAR(driver->time(), SceneOpening::kLength, 1.5 * Driver::kFrame);
    // Looks 0.05 s before the fade's end and, after the next run, 0.05 s past it.
    driver->runFor(SceneOpening::kFadeToMenu - 0.05);
    EXPECT_TRUE(fading());
    driver->runFor(0.1);
    EXPECT_NE(running<SceneMenu>(), nullptr);
}

TEST_F(Opening, ATapEndsItAtOnceAndOnlyOnce) {
    SceneOpening* opening = start();
    driver->runFor(1.0);
    driver->tap({300, 300});
    ASSERT_TRUE(fading());
    // Kept for comparison, since a second fade would be a different running scene.
    Scene* fade = Director::get().runningScene();
    EXPECT_EQ(opening->numberOfRunningActions(), 0u);  // the 5.2 s end is cancelled
    driver->tap({600, 300});                           // during the fade: nothing more
    driver->runFor(0.2);
    EXPECT_EQ(Director::get().runningScene(), fade);
    driver->runFor(0.35);
    SceneMenu* menu = running<SceneMenu>();
    ASSERT_NE(menu, nullptr);
    // With the 1.55 s already run this reaches 6.55 s, well past 5.2 s.
    driver->runFor(5);  // the opening's own end never comes
    EXPECT_EQ(running<SceneMenu>(), menu);
}

TEST_F(Opening, TheStageIsMovedByTheSideMargin) {
    // Set before the scene is built. The margin is half of what exceeds the 1024 design width:
    // (1264 - 1024) / 2 = 120.
    setFrameWidth(1264);
    SceneOpening* opening = start();
    EXPECT_EQ(opening->position(), Vec2(120, 0));
    // The black behind it still covers the whole frame.
    const ColorLayer* black = nullptr;
    for (const auto& child : opening->children())
        if (!black) black = dynamic_cast<const ColorLayer*>(child.get());
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->convertToWorldSpace({0, 0}), Vec2(0, 0));
    EXPECT_EQ(black->contentSize(), Size(1264, 768));
    EXPECT_EQ(opening->letter(0)->convertToWorldSpace(opening->letter(0)->anchorPointInPoints()), Vec2(292 + 120, 449));
}

}  // namespace
