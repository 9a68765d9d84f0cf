// The main menu: the opening pop-ins, the title answering taps only after its voice, the character
// shake that ignores taps while it runs, the buttons' targets and music, and the back key's dialogs.
#include <gtest/gtest.h>

#include <optional>

#include "core/play_state.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/button_menu.h"
#include "grown_up_check_support.h"
#include "screen_test_support.h"
#include "screens/scene_dialog_game.h"
#include "screens/scene_menu.h"
#include "services/lumo_analytics.h"
#include "song/lagu8_old_mac_donald_had_a_farm.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

class Menu : public ScreenTest {
protected:
    SceneMenu* menu = nullptr;

    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        SceneMenu::shouldShowExitAds = true;
        SceneMenu::exitAdsLoaded = nullptr;
        setFrameWidth(1224);
        driver->runScene(SceneMenu::createScene());
        menu = running<SceneMenu>();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        SceneMenu::exitAdsLoaded = nullptr;
        ScreenTest::TearDown();
    }
    Button* button(const char* name) const { return dynamic_cast<Button*>(menu->menu()->childByName(name)); }
    static double rearmAfter(int voice) { return voice == 1 ? 1.57 : voice == 2 ? 3.5 : 3.4; }
    // The number of the title voice played last (0 = none yet).
    static int lastTitleVoice() {
        int n = 0;
        for (const auto& e : AudioPlayer::get().history()) {
            auto at = e.path.find("title_sub");
            if (e.event == AudioPlayer::HistoryEntry::Event::Play && at != std::string::npos) n = e.path[at + 9] - '0';
        }
        return n;
    }
};

TEST_F(Menu, OpensWithPopInsAndARisingCharacterAtTheirPlaces) {
    EXPECT_TRUE(hostCalled("logEvent v4_SceneMenu"));
    EXPECT_TRUE(PlayState::current().moreFromMenu);
    EXPECT_TRUE(PlayState::current().storeFromMenu);
    EXPECT_EQ(button("parents")->position(), Vec2(950 + 100, 65));
    EXPECT_EQ(button("song")->position(), Vec2(412, 130));
    EXPECT_EQ(button("game")->position(), Vec2(612, 130));
    driver->step();
    EXPECT_EQ(button("song")->scale(), 0);
    EXPECT_EQ(menu->character()->opacity(), 0);
    const float characterBottom = menu->character()->position().y;
    EXPECT_FLOAT_EQ(characterBottom, -8 - menu->character()->contentSize().height / 2);
    driver->runFor(1.3);
    for (const char* name : {"parents", "song", "game"}) EXPECT_FLOAT_EQ(button(name)->scale(), 1) << name;
    EXPECT_EQ(menu->character()->opacity(), 255);
    EXPECT_FLOAT_EQ(menu->character()->position().y, characterBottom + 200);
    // The first title animation ends 100 lower, where the drift starts.
    driver->runFor(0.2);
    EXPECT_NEAR(menu->title()->position().x, 512, 12);
    EXPECT_NEAR(menu->title()->position().y, 573, 12);
    EXPECT_EQ(menu->title()->localZOrder(), 1);
    EXPECT_EQ(menu->titleStage(), 2);
}

// Standing still, the breathing character and the floating title jump 30 times a second, on the same
// frames, so every other frame redraws nothing.
TEST_F(Menu, IdleFramesRedrawOnlyEveryOtherFrame) {
    RenderSystem::install({1224, 768});
    driver->runFor(5.0);  // the opening, the title's first dance and its stars are over
    const screen_test::IdleCost cost = screen_test::idleCost(*driver, 60);
    EXPECT_EQ(cost.turned, 0);
    EXPECT_EQ(cost.still, 30);
    RenderSystem::uninstall();
}

TEST_F(Menu, TheTitleAnswersTapsOnlyAfterItsVoiceHasPlayed) {
    driver->runFor(0.1 + Driver::kFrame);
    EXPECT_FALSE(menu->titleReady());
    EXPECT_EQ(screen_test::plays("sfx/title.ogg"), 1);
    // The title sound came about one frame before this moment, so the clock for the first round is
    // set back by that frame.
    double started = driver->time() - Driver::kFrame;
    std::set<int> voicesHeard;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // The voice comes 1.3 s after the start of the animation.
        const int before = screen_test::plays("title_sub");
        // The result needs no check of its own: if no voice came, the full 2 s would pass and the
        // 1.3 s comparison would fail.
        driver->runUntil([&] { return screen_test::plays("title_sub") > before; }, 2);
        EXPECT_NEAR(driver->time() - started, 1.3, 2 * Driver::kFrame);
        const int voice = lastTitleVoice();
        voicesHeard.insert(voice);
        const double voiceAt = driver->time();
        // Taps while the voice runs do nothing.
        const int titles = screen_test::plays("sfx/title.ogg");
        // Stops 0.2 s short of the rearm time, for voice 1 at 1.37 s of 1.57, so the tap still
        // falls in the deaf period.
        driver->runFor(rearmAfter(voice) - 0.2);
        ASSERT_TRUE(driver->tapNode("title"));
        EXPECT_EQ(screen_test::plays("sfx/title.ogg"), titles);
        EXPECT_FALSE(menu->titleReady());
        driver->runUntil([&] { return menu->titleReady(); }, 1);
        EXPECT_NEAR(driver->time() - voiceAt, rearmAfter(voice), 2 * Driver::kFrame);
        ASSERT_TRUE(driver->tapNode("title"));
        EXPECT_EQ(screen_test::plays("sfx/title.ogg"), titles + 1);
        EXPECT_FALSE(menu->titleReady());
        started = driver->time() - 2 * Driver::kFrame;  // the tap went down one frame before
    }
    // Six rounds must bring at least two different voices; neither their order nor the full set is
    // required.
    EXPECT_GE(voicesHeard.size(), 2u);
    EXPECT_TRUE(LumoAudio::isBackgroundMusicPlaying());  // the first voice started the main theme
}

TEST_F(Menu, TheCharacterShakesOnceAndIgnoresTapsWhileItShakes) {
    // By now the character has finished rising, so the position stored next is its true resting
    // place.
    driver->runFor(1.5);
    Sprite* character = menu->character();
    const Vec2 rest = character->position();
    ASSERT_TRUE(driver->tapNode("character"));
    EXPECT_EQ(screen_test::plays("chara1_menu"), 1);
    // The tag doubles as the state: it changes to the busy value for the length of the shake and
    // back afterwards.
    EXPECT_EQ(character->tag(), SceneMenu::kCharacterBusyTag);
    driver->runFor(0.4);
    ASSERT_TRUE(driver->tapNode("character"));
    EXPECT_EQ(screen_test::plays("chara1_menu"), 1);
    driver->runFor(0.6);  // five shakes of 0.2 s
    EXPECT_EQ(character->tag(), SceneMenu::kCharacterTag);
    EXPECT_FLOAT_EQ(character->position().y, rest.y);
    ASSERT_TRUE(driver->tapNode("character"));
    EXPECT_EQ(screen_test::plays("chara1_menu"), 2);
}

// The title and the character answer a finger where they are seen: just inside their right edge, not
// just outside it, and not at all while hidden.
TEST_F(Menu, TheTitleAndTheCharacterAnswerTapsWhereTheyAreSeen) {
    driver->runFor(1.5);
    ASSERT_TRUE(driver->runUntil([&] { return menu->titleReady(); }, 5));
    struct Case {
        const char* what;
        Sprite* node;
        const char* sound;
        float pastRightEdge;  // where the finger lands, right of the node's right edge, at mid height
        bool hidden;
        bool answers;
    };
    const Case cases[] = {
        {"just right of the character", menu->character(), "chara1_menu", 1, false, false},
        {"on the hidden character", menu->character(), "chara1_menu", -40, true, false},
        {"just inside the character", menu->character(), "chara1_menu", -1, false, true},
        {"just right of the title", menu->title(), "sfx/title.ogg", 1, false, false},
        {"on the hidden title", menu->title(), "sfx/title.ogg", -40, true, false},
        {"just inside the title", menu->title(), "sfx/title.ogg", -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = screen_test::plays(c.sound);
        c.node->setVisible(!c.hidden);
        const Rect box = c.node->boundingBox();  // in the menu's space, as it stands this frame
        const Vec2 at = menu->convertToWorldSpace({box.maxX() + c.pastRightEdge, box.midY()});
        driver->touchDown(at);
        driver->touchUp(at);
        c.node->setVisible(true);
        driver->step();
        EXPECT_EQ(screen_test::plays(c.sound) > before, c.answers);
    }
}

TEST_F(Menu, EachButtonLeadsToItsScreenWithItsMusic) {
    struct Case {
        const char* button;
        bool fades;
        bool musicKeeps;
        bool grownUpsOnly;
    };
    const Case cases[] = {{"parents", true, true, true}, {"game", false, true, false}, {"song", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        driver->runScene(SceneMenu::createScene());
        driver->step();
        menu = running<SceneMenu>();
        ASSERT_NE(menu, nullptr);
        driver->runFor(1.6);  // the main theme starts with the first voice
        const int music = LumoAudio::musicId();
        ASSERT_NE(music, -1);
        const int touchesBefore = screen_test::plays("sfx/touch.ogg");
        Button* pressed = button(c.button);
        const Vec2 at = Driver::centreOf(*pressed);
        driver->touchDown(at);
        driver->step();
        driver->touchUp(at);
        if (c.grownUpsOnly) {
            // The grown-up check comes first; the menu stays until it is passed.
            driver->step();
            EXPECT_EQ(LumoGUI::shownDialog(), "grown_up");
            EXPECT_NE(running<SceneMenu>(), nullptr);
            ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
        } else {
            pressed->activate();  // a second press before the switch starts no second closing
            driver->step();
            EXPECT_EQ(screen_test::plays("sfx/touch.ogg"), touchesBefore + 1);
        }
        EXPECT_EQ(dynamic_cast<TransitionFade*>(Director::get().runningScene()) != nullptr, c.fades);
        driver->runFor(0.2);
        EXPECT_EQ(AudioPlayer::get().state(music) == AudioPlayer::State::Playing, c.musicKeeps);
        if (c.grownUpsOnly) {
            EXPECT_EQ(AnalyticsScreen::CURRENT_SCREEN, "scn_settings");
            continue;
        }
        if (std::string(c.button) == "song") {
            EXPECT_NE(running<Lagu8OldMacDonaldHadAFarm>(), nullptr);
            continue;
        }
        // The game chooser's close button leads back to a new menu.
        ASSERT_NE(running<SceneDialogGame>(), nullptr);
        driver->runFor(1.2);
        ASSERT_TRUE(driver->tapNode("close"));
        driver->runFor(0.3);
        ASSERT_NE(running<SceneMenu>(), nullptr);
    }
}

TEST_F(Menu, TheBackKeyAlternatesThePromotionAndTheExitQuestion) {
    struct Case {
        bool adsLoaded;
        std::vector<std::string> dialogs;
    };
    const Case cases[] = {
        {true, {"exit_ads", "exit", "exit_ads"}},
        {false, {"exit", "exit", "exit"}},
    };
    driver->runFor(1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adsLoaded);
        SceneMenu::shouldShowExitAds = true;
        SceneMenu::exitAdsLoaded = [&c] { return c.adsLoaded; };
        for (std::string expected : c.dialogs) {
            driver->keyDown(KeyCode::Back);
            EXPECT_EQ(LumoGUI::shownDialog(), expected);
            Layer* dialog = LumoGUI::openDialog();
            driver->keyUp(KeyCode::Back);
            driver->runFor(0.6);
            // Back again while the dialog is up opens nothing more; the dialog closes (once it has opened).
            driver->keyDown(KeyCode::Back);
            EXPECT_EQ(LumoGUI::openDialog() == nullptr || LumoGUI::openDialog() == dialog, true);
            driver->keyUp(KeyCode::Back);
            driver->runFor(0.7);
            EXPECT_FALSE(LumoGUI::anyDialogUp());
        }
    }
}

}  // namespace
