// The screen and dialog tables: a screen that joins from its own file is reachable by name, stand-ins
// give way to real screens whatever the registration order, and a dialog id without a dialog is a
// logged error with no sound and no music.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/lumo_audio.h"
#include "core/grown_up_settings.h"
#include "core/lumo_res.h"
#include "engine/base/misuse.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "screen_test_support.h"
#include "ui/screen_table.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

// The smallest screen: this file and nothing else makes it reachable as "hello_barn".
class SceneHelloBarn : public LumoScreen {
public:
    static RefPtr<Scene> createScene() { return LumoScreen::createScene<SceneHelloBarn>(); }
    static RefPtr<SceneHelloBarn> create() { return createScreen<SceneHelloBarn>(); }
    bool init() {
        if (!initScreen("SceneHelloBarn")) return false;
        if (auto background = LumoRes::createSprite("Background.png")) {
            background->setPosition(512, 384);
            addChild(background);
        }
        if (auto home = LumoRes::createButton("ButtonHome1.png", [this](MenuItem&) { leave(); })) {
            home->setPosition(512, 384);
            home->setName("home");
            _menu->addChild(home);
        }
        return true;
    }
    void leave() {
        if (_freeze) return;
        beginClosing();
        LumoAudio::playEffect("sfx/touch");
        ScreenTable::go("menu", 0.15);
    }
};
// Static initialisation runs this before the test bodies, which is what puts the screen in the
// table. The lambda only builds a scene when the table calls it.
const bool registered = ScreenTable::add("hello_barn", [] { return SceneHelloBarn::createScene(); });

// A screen showing the picture a test names (none unless one does).
std::string gLargeBarnPicture;
class SceneLargeBarn : public LumoScreen {
public:
    static RefPtr<Scene> createScene() { return LumoScreen::createScene<SceneLargeBarn>(); }
    static RefPtr<SceneLargeBarn> create() { return createScreen<SceneLargeBarn>(); }
    bool init() {
        if (!initScreen("SceneLargeBarn")) return false;
        if (auto picture = gLargeBarnPicture.empty() ? nullptr : Sprite::create(gLargeBarnPicture)) {
            picture->setName("picture");
            addChild(picture);
        }
        return true;
    }
};
const bool registeredLarge = ScreenTable::add("large_barn", [] { return SceneLargeBarn::createScene(); });

class Tables : public ScreenTest {};

TEST_F(Tables, AScreenFromItsOwnFileIsReachableByNameAndLeadsOn) {
    ASSERT_TRUE(ScreenTable::has("hello_barn"));
    ASSERT_TRUE(ScreenTable::go("hello_barn", 0));
    driver->step();
    EXPECT_EQ(Director::get().runningScene()->name(), "hello_barn");
    ASSERT_NE(running<SceneHelloBarn>(), nullptr);
    ASSERT_TRUE(driver->tapNode("home"));
    // 0.3 s outlasts the 0.15 s switch that leave() asks for, so the menu itself is the running
    // scene by then.
    driver->runFor(0.3);
    EXPECT_EQ(Director::get().runningScene()->name(), "menu");
}

TEST_F(Tables, ScreensMadeInCalmModeMoveCalmlyAndFadeIntoEachOther) {
    ASSERT_TRUE(ScreenTable::go("hello_barn", 0));
    driver->step();
    EXPECT_FALSE(Director::get().reducedMotion());
    grown_up::setCalmMode(true);
    ASSERT_TRUE(ScreenTable::go("hello_barn", 0));  // a cut in normal mode
    EXPECT_TRUE(Director::get().reducedMotion()) << "set before the screen was made";
    driver->step();
    EXPECT_TRUE(Director::get().runningScene()->isTransition()) << "calm screens fade, never cut";
    driver->runFor(Director::kReducedMotionFade);
    EXPECT_EQ(Director::get().runningScene()->name(), "hello_barn");
    grown_up::setCalmMode(false);
    ASSERT_TRUE(ScreenTable::go("hello_barn", 0));
    EXPECT_FALSE(Director::get().reducedMotion());
}

TEST_F(Tables, EveryRegisteredScreenStartsAndRunsASecond) {
    for (const std::string& name : ScreenTable::names()) {
        SCOPED_TRACE(name);
        // A screen that cannot start ends the whole test here, while a missing picture below is
        // reported and the loop goes on to the next name.
        ASSERT_TRUE(ScreenTable::go(name, 0));
        driver->runFor(1);
        ASSERT_NE(LumoGUI::runningScreen(), nullptr);
        EXPECT_FALSE(driver->logged("HILANG")) << "a missing picture";
    }
}

TEST_F(Tables, AnUnknownNameIsLoggedAndLeavesTheRunningScreen) {
    ASSERT_TRUE(ScreenTable::go("hello_barn", 0));
    driver->step();
    Scene* before = Director::get().runningScene();
    EXPECT_EQ(ScreenTable::create("no_such_screen"), nullptr);  // a name from outside: a logged failure
    EXPECT_TRUE(driver->logged("no screen named \"no_such_screen\""));
    // Navigating there is a mistake in the product: debug builds stop, release builds log it and stay.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(ScreenTable::go("no_such_screen", 0.15)), "misuse");
    driver->step();
    EXPECT_EQ(Director::get().runningScene(), before);
}

TEST_F(Tables, AStandInNeverReplacesARealScreenAndARealOneReplacesAStandIn) {
    // Nothing here takes the two names out of the table again, so their factories must stay
    // callable after this test. Hence lastMade is static and `which` is captured by value.
    static int lastMade = 0;
    auto made = [](int which) {
        return [which] {
            lastMade = which;
            return SceneHelloBarn::createScene();
        };
    };
    constexpr int kReal = 1, kStandIn = 2;
    // Each order gets a name of its own, so the second round does not start from what the first
    // registered.
    for (bool realFirst : {true, false}) {
        const std::string name = realFirst ? "order_real_first" : "order_stand_in_first";
        if (realFirst) {
            ScreenTable::add(name, made(kReal));
            ScreenTable::addStandIn(name, made(kStandIn));
        } else {
            ScreenTable::addStandIn(name, made(kStandIn));
            ScreenTable::add(name, made(kReal));
        }
        EXPECT_FALSE(ScreenTable::isStandIn(name)) << name;
        // create() runs the winning factory, which writes lastMade; the check for kReal below
        // therefore has to follow it.
        auto scene = ScreenTable::create(name);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->name(), name) << "the table names the scene after the screen";
        EXPECT_EQ(lastMade, kReal) << name;
    }
}

// Writes a picture to `path` that takes the decoder more than a frame yet well under the cut's bounded
// hold, also in a sanitizer build on a loaded machine; `seed` makes each one new.
void writeLargePicture(const std::string& path, uint32_t seed) {
    constexpr int kSide = 600;
    std::vector<uint32_t> noise(size_t(kSide) * kSide);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = 0xff000000u | uint32_t((i + seed) * 2654435761u >> 8);
    ASSERT_TRUE(FileService::get().writeBytes(path, *encodePng(noise.data(), kSide, kSide, kSide)));
}

TEST_F(Tables, ACutKeepsTheRunningScreenWithInputHeldUntilTheNextScreensPicturesAreDecoded) {
    writeLargePicture(dir / "large1.png", 1);
    writeLargePicture(dir / "large2.png", 2);
    ASSERT_TRUE(ScreenTable::go("hello_barn", 0));
    driver->step();
    TextureCache::get().setDecodeOnWorkers(true);
    auto& input = Director::get().eventDispatcher();
    // Each frame of the wait still shows the running screen; the new one's first frame has its picture.
    auto stepUntilRunning = [&](const std::string& name) {
        int waited = 0;
        for (; waited < 5000 && Director::get().runningScene()->name() != name; ++waited) {
            EXPECT_FALSE(input.isEnabled()) << "input flows while the screen waits";
            driver->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return waited;
    };
    gLargeBarnPicture = dir / "large1.png";
    ASSERT_TRUE(ScreenTable::go("large_barn", 0));
    EXPECT_GT(stepUntilRunning("large_barn"), 0);
    ASSERT_NE(running<SceneLargeBarn>(), nullptr);
    auto* picture = dynamic_cast<Sprite*>(running<SceneLargeBarn>()->childByName("picture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->texture()->ready());
    EXPECT_TRUE(input.isEnabled());
    // A change asked for during the wait replaces the waiting screen, which never runs.
    gLargeBarnPicture = dir / "large2.png";
    ASSERT_TRUE(ScreenTable::go("large_barn", 0));
    gLargeBarnPicture.clear();
    ASSERT_TRUE(ScreenTable::go("hello_barn", 0));
    stepUntilRunning("hello_barn");
    for (int i = 0; i < 10; ++i) {
        driver->step();
        EXPECT_EQ(Director::get().runningScene()->name(), "hello_barn");
    }
    EXPECT_TRUE(input.isEnabled());
    TextureCache::get().setDecodeOnWorkers(false);
    TextureCache::get().removeAll();
}

TEST_F(Tables, ADialogNameWithoutADialogIsAMisuseThatShowsNothingWithNoSoundAndNoMusic) {
    ASSERT_TRUE(ScreenTable::go("hello_barn", 0));
    driver->step();
    AudioPlayer::get().clearHistory();
    ASSERT_FALSE(LumoGUI::hasDialog("hello_barn_gate"));
#ifdef NDEBUG
    // Logged once per process (a repeated run of the tests sees the count, not a second line).
    const int before = engine::misuseCount();
    LumoGUI::showDialog(running<SceneHelloBarn>(), "hello_barn_gate");
    driver->step();
    EXPECT_EQ(engine::misuseCount(), before + 1);
    EXPECT_TRUE(AudioPlayer::get().history().empty());
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    EXPECT_EQ(LumoGUI::openDialog(), nullptr);
#else
    EXPECT_DEATH(LumoGUI::showDialog(running<SceneHelloBarn>(), "hello_barn_gate"), "misuse");
#endif
}

}  // namespace
