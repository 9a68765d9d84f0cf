// The results dialog over a game screen: the characters taking turns, the one result value whatever
// the game stored, the layout after the opening, its sounds, the touches it keeps from the game, and
// the ways out (home, replay, the back key only while it is the current dialog, the day-care flags).
#include <gtest/gtest.h>

#include "core/play_state.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "games/memory/scene_game_memory.h"
#include "screen_test_support.h"
#include "screens/scene_menu.h"
#include "screens/scene_results.h"
#include "ui/screen_table.h"

using namespace engine;
using screen_test::plays;
using screen_test::ScreenTest;

namespace {

// A game screen that counts the touches it gets.
class GameScreen : public LumoScreen {
public:
    static RefPtr<GameScreen> create() { return createScreen<GameScreen>(); }
    bool init() { return initScreen("GameScreen"); }
    bool onTouchBegan(const Touch& t) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class Results : public ScreenTest {
protected:
    GameScreen* game = nullptr;

    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        GlobalVar::relativeSize = {100, 0};
        GlobalVar::winSize = {1224, 768};
        SceneResults::ID_GENDER = 0;
    }
    SceneResults* show(int game_number, int stars) {
        auto scene = Scene::create();
        auto screen = GameScreen::create();
        game = screen.get();
        scene->addChild(screen, 0, LumoScreen::kScreenTag);
        driver->runScene(scene);
        driver->step();
        PlayState::current().result.game = GameId(game_number);
        PlayState::current().result.stars = stars;
        LumoGUI::showDialog(game, LumoGUI::DIALOG_RESULTS, true, false);
        return dynamic_cast<SceneResults*>(LumoGUI::_currDialog);
    }
    static std::string pictureOf(Node* node) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        return sprite ? sprite->pictureName() : "";
    }
};

TEST_F(Results, TheGirlAndTheBoyTakeTurnsAndEveryPictureIsThatOfValueFour) {
    struct Case {
        int stored;
        int language;
        const char* character;
        const char* banner;
    };
    const Case cases[] = {{5, LANG_IN, "Voza", "gfx/DialogResults/Result4.png"},
                          {0, LANG_EN, "Vazuz", "gfx/DialogResults/EN_Result4.png"},
                          {1, LANG_ES, "Voza", "gfx/DialogResults/Result4.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayState::current().language = c.language;
        SceneResults* results = show(1, c.stored);
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(PlayState::current().result.stars, 4);
        EXPECT_EQ(LumoGUI::CURR_DIALOG, LumoGUI::DIALOG_RESULTS);
        Node* character = results->childByName("character");
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(pictureOf(character), std::string("gfx/DialogResults/") + c.character + "_Result4.png");
        Node* banner = character->childByName("banner");
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(pictureOf(banner), c.banner);
        // The banner's bottom edge lies on the character's.
        EXPECT_FLOAT_EQ(banner->position().y - banner->contentSize().height / 2, 0);
        const int applause = plays("sfx/applause"), praise = plays("result4.ogg");
        driver->runFor(0.45);
        EXPECT_EQ(plays("sfx/applause"), applause);
        driver->runFor(0.1);
        EXPECT_EQ(plays("sfx/applause"), applause + 1);
        EXPECT_EQ(plays("result4.ogg"), praise + 1);
        EXPECT_EQ(LumoAudio::dialogMusicId(), -1);  // no dialog music
        driver->runFor(0.6);
        EXPECT_EQ(character->position(), Vec2(612, 384));
        EXPECT_EQ(results->childByName("panel")->position(), Vec2(612, 384));
        EXPECT_EQ(results->menu()->childByName("home")->position(), Vec2(550, 110));
        EXPECT_EQ(results->menu()->childByName("replay")->position(), Vec2(674, 110));
        EXPECT_FLOAT_EQ(results->menu()->childByName("replay")->scale(), 1);
        const float pieceScales[] = {0.75f, 1.0f, 0.4f, 0.6f};
        for (int k = 0; k < SceneResults::kStarPieces; ++k)
            EXPECT_FLOAT_EQ(results->childByName("starPiece" + std::to_string(k + 1))->scale(), pieceScales[k]) << k;
        EXPECT_FLOAT_EQ(results->childByName("glow")->scale(), 1);
        // Taps on the game under the dialog stay with the dialog.
        driver->tap({150, 400});
        EXPECT_EQ(game->touches, 0);
    }
}

TEST_F(Results, HomeAndReplayLeaveWithAFadeAndTheBackKeyReplaysOnlyWhileTheResultsAreCurrent) {
    struct Case {
        const char* name;
        int game;
        enum { Home, Replay, BackKey, BackKeyUnderAnotherDialog } press;
        const char* next;  // null: stays
    };
    const Case cases[] = {{"home", 1, Case::Home, "menu"},
                          {"replay memory", 1, Case::Replay, "memory"},
                          {"back key", 1, Case::BackKey, "memory"},
                          {"replay day care", 2, Case::Replay, "daycare"},
                          {"back key under another dialog", 1, Case::BackKeyUnderAnotherDialog, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayState::current().dayCare.towelled = PlayState::current().dayCare.teethBrushed =
            PlayState::current().dayCare.backFromTeeth = true;
        SceneResults* results = show(c.game, 5);
        ASSERT_NE(results, nullptr);
        driver->runFor(1.1);
        switch (c.press) {
            case Case::Home: ASSERT_TRUE(driver->tapNode("home")); break;
            case Case::Replay: ASSERT_TRUE(driver->tapNode("replay")); break;
            case Case::BackKey: driver->keyPress(KeyCode::Back); break;
            case Case::BackKeyUnderAnotherDialog:
                LumoGUI::CURR_DIALOG = LumoGUI::DIALOG_EXIT;
                driver->keyPress(KeyCode::Back);
                break;
        }
        if (!c.next) {
            EXPECT_EQ(LumoGUI::_currDialog, results);
            EXPECT_EQ(Director::get().runningScene()->childByTag(LumoScreen::kScreenTag), game);
            LumoGUI::resetState();
            continue;
        }
        EXPECT_NE(dynamic_cast<TransitionFade*>(Director::get().runningScene()), nullptr);
        EXPECT_EQ(LumoGUI::CURR_DIALOG, LumoGUI::DIALOG_NONE);
        EXPECT_EQ(LumoGUI::_currDialog, nullptr);
        EXPECT_EQ(PlayState::current().dayCare.towelled || PlayState::current().dayCare.teethBrushed ||
                      PlayState::current().dayCare.backFromTeeth,
                  c.game != 2);
        EXPECT_EQ(plays("sfx/touch"), 1 + static_cast<int>(&c - cases));
        driver->runFor(0.6);
        Layer* next = LumoGUI::runningScreen();
        ASSERT_NE(next, nullptr);
        auto expected = ScreenTable::create(c.next);
        EXPECT_EQ(typeid(*next), typeid(*expected->childByTag(LumoScreen::kScreenTag)));
    }
}

}  // namespace
