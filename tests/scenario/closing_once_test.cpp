// Closing happens once: on every screen of the screen table and on the dialogs, a press that leaves is
// followed, frame after frame until the next screen runs, by the back key and taps on every way out
// the closing screen shows (home, back, close and the like). The next screen is built once (counted by
// the analytics screen events every screen logs as it is made), a dialog that only closes builds none,
// and no sound is started twice, so no voice restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/lumo_user_data.h"
#include "engine/scene/transition.h"
#include "grown_up_check_support.h"
#include "screen_test_support.h"
#include "screens/scene_goodbye.h"
#include "screens/scene_splash.h"
#include "ui/grown_up_check.h"
#include "ui/screen_table.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

// The ways out a screen or dialog may show, by node name.
const char* const kWaysOut[] = {"home",   "back", "close", "reload", "ButtonHome", "ButtonReplay",
                                "replay", "ok",   "game",  "song",   "more_time",  "timer_off"};

struct Case {
    const char* screen;
    const char* dialog;   // shown over the screen, or null: the screen itself closes
    const char* press;    // the node whose tap starts the closing; "key" for the back key, null for a tap in the middle
    bool buildsNext;      // false: a dialog that only closes
    double settle = 2.5;  // how long the screen (or dialog) runs before the press
    // The press plays its sound and an animation before it leaves: a way out taken meanwhile leaves
    // instead (the closing starts when the screen leaves), so the button sound plays twice.
    bool pressAnimates = false;
    // The press opens the grown-up check, and its right answer leaves.
    bool guarded = false;
};

class ClosingOnce : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        setFrameWidth(1024 + 200);
    }

    int screensBuilt(size_t since) const {
        return int(
            std::count(host->calls.begin() + long(since), host->calls.end(), "addParameter item_category=screen"));
    }
    // The sound paths started since the history had `since` entries, with how often each started.
    static std::map<std::string, int> soundsSince(size_t since) {
        std::map<std::string, int> started;
        const auto& history = AudioPlayer::get().history();
        for (size_t i = since; i < history.size(); ++i)
            if (history[i].event == AudioPlayer::HistoryEntry::Event::Play) ++started[history[i].path];
        return started;
    }
    // The visible node named `name` under `root`, or null.
    Node* wayOut(Node* root, const std::string& name) const {
        Node* node = driver->findByName(name, root);
        return node && node->isVisible() ? node : nullptr;
    }
};

TEST_F(ClosingOnce, APressThatLeavesIsTheOnlyOneThatCounts) {
    const Case cases[] = {
        {"splash", nullptr, nullptr, true, 0.2},
        {"opening", nullptr, nullptr, true},
        {"menu", nullptr, "game", true},
        {"menu", nullptr, "song", true},
        {"song", nullptr, "ButtonHome", true},
        {"chooser", nullptr, "close", true},
        {"chooser", nullptr, "game5", true},
        {"chooser", nullptr, "fridge", true},
        {"fridge", nullptr, "home", true},
        {"fridge", nullptr, "back", true},
        {"coloring_pick", nullptr, "picture1", true, 2.5, true},
        {"coloring_pick", nullptr, "close", true},
        {"coloring", nullptr, "home", true},
        {"stickers", nullptr, "back", true},
        {"memory", nullptr, "home", true},
        {"maze", nullptr, "back", true},
        {"puzzle", nullptr, "home", true},
        {"daycare", nullptr, "buttonTeeth", true, 2.5, true},
        {"daycare", nullptr, "home", true},
        {"toothbrush", nullptr, "back", true},
        {"settings", nullptr, "close", true},
        {"grown_ups", nullptr, "back", true},
        {"grown_ups", nullptr, "key", true},
        {"goodbye", nullptr, "more_time", true, SceneGoodbye::kButtonsAppear + 1, false, true},
        {"more", nullptr, "key", true},
        {"store", nullptr, "close", true},
        {"store", nullptr, "reload", true},
        {"maze", "results", "home", true, 1.5},
        {"maze", "results", "replay", true, 1.5},
        {"menu", "exit", "close", false, 1.0},
        {"menu", "exit_ads", "close", false, 1.0},
        {"settings", "rating", "close", false, 1.0},
        {"settings", "feedback", "close", false, 1.0},
    };
    // Every screen of the table has a case, but for those the test program adds itself
    // (screen_table_test.cpp, game_table_test.cpp).
    const std::string testOnly[] = {"hello_barn", "large_barn", "test_barn_game", "order_real_first",
                                    "order_stand_in_first"};
    for (const std::string& name : ScreenTable::names()) {
        if (ScreenTable::isStandIn(name) ||
            std::find(std::begin(testOnly), std::end(testOnly), name) != std::end(testOnly))
            continue;
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return name == c.screen; }))
            << name;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.dialog ? std::string(" / ") + c.dialog : "") + " / " +
                     (c.press ? c.press : "a tap"));
        LumoGUI::resetState();
        if (std::string(c.screen) == "splash") {
            // A device that has unpacked this build's resources before: the splash goes on by itself.
            LumoUserData::SaveStringData("APP_VERSION", AppSettings::get().appVersion);
            const auto package = FileService::get().readBytes(SceneSplash::kDataPackage);
            ASSERT_TRUE(package);
            LumoUserData::SaveIntData("ZIP_STRING_CHECKER", static_cast<int>(package->size()));
            LumoUserData::SaveBoolData("assetLoaded", true);
        }
        // The pages for grown-ups open at once, as after a passed check.
        if (std::string(c.screen) == "store" || std::string(c.screen) == "more" || std::string(c.screen) == "grown_ups")
            GrownUpCheck::notePassed();
        driver->runScene(ScreenTable::create(c.screen));
        driver->runFor(c.dialog ? 2.5 : c.settle);
        Layer* screen = LumoGUI::runningScreen();
        ASSERT_NE(screen, nullptr);
        if (c.dialog) {
            PlayState::current().result = {GameId::Maze, 5};
            LumoGUI::showDialog(screen, c.dialog);
            driver->runFor(c.settle);
            ASSERT_TRUE(LumoGUI::isShowing(c.dialog));
        }
        // Kept alive: the taps go on while it is on the stage, and stop once it has left.
        const RefPtr<Node> closing = c.dialog ? static_cast<Node*>(LumoGUI::openDialog()) : screen;
        ASSERT_NE(closing, nullptr);
        if (c.guarded) {
            ASSERT_TRUE(driver->tapNode(c.press));
            driver->runFor(0.3);
            ASSERT_TRUE(LumoGUI::isShowing("grown_up"));
        }
        const size_t calls = host->calls.size(), sounds = AudioPlayer::get().history().size();

        const Vec2 middle{612, 384};
        if (c.guarded) {
            ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
        } else if (c.press && std::string(c.press) == "key") {
            driver->keyPress(KeyCode::Back);
        } else if (c.press) {
            Node* press = wayOut(closing.get(), c.press);
            ASSERT_NE(press, nullptr) << c.press;
            driver->tap(Driver::centreOf(*press));
        } else if (std::string(c.screen) != "splash") {
            driver->tap(middle);
        }
        // Until the next screen runs (or the dialog is gone): the back key and every way out, each frame.
        auto done = [&] {
            if (!c.buildsNext) return !LumoGUI::isShowing(c.dialog);
            Layer* now = LumoGUI::runningScreen();
            return now && now != screen && !dynamic_cast<TransitionScene*>(Director::get().runningScene());
        };
        const double deadline = driver->time() + 15;
        while (driver->time() < deadline && !done()) {
            driver->keyPress(KeyCode::Back);
            if (closing->isRunning()) {
                for (const char* name : kWaysOut)
                    if (Node* node = wayOut(closing.get(), name)) driver->tap(Driver::centreOf(*node));
                if (std::string(c.screen) == "opening") driver->tap(middle);
            }
            driver->step();
        }
        ASSERT_TRUE(done()) << "the closing never ended: "
                            << (LumoGUI::runningScreen() ? typeid(*LumoGUI::runningScreen()).name() : "none");
        EXPECT_EQ(screensBuilt(calls), c.buildsNext ? 1 : 0);
        // The button sound once, twice when the press animates, and once for each of the four digits
        // of a check's two answers.
        const int touches = c.guarded ? 4 : c.pressAnimates ? 2 : 1;
        for (const auto& [path, times] : soundsSince(sounds))
            EXPECT_EQ(times, path.find("sfx/touch") != std::string::npos ? touches : 1) << path;
    }
}

}  // namespace
