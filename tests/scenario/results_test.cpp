// The results dialog over a game screen: the characters taking turns, the one result value whatever
// the game stored, the layout after the opening, its sounds, the touches it keeps from the game, and
// the ways out (home, replay of the game it follows from the game table, the back key only while it is
// the current dialog, the game started afresh).
#include <gtest/gtest.h>

#include "core/play_state.h"
#include "engine/scene/color_layer.h"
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

// A screen under the dialog that counts the touches it gets.
class CountingScreen : public LumoScreen {
public:
    static RefPtr<CountingScreen> create() { return createScreen<CountingScreen>(); }
    bool init() { return initScreen("CountingScreen"); }
    bool onTouchBegan(const Touch& t) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class Results : public ScreenTest {
protected:
    CountingScreen* game = nullptr;

    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        setFrameWidth(1224);  // a side margin of 100
        SceneResults::ID_GENDER = 0;
    }
    SceneResults* show(GameId followed, int stars) {
        auto scene = Scene::create();
        auto screen = CountingScreen::create();
        game = screen.get();
        scene->addChild(screen, 0, LumoScreen::kScreenTag);
        driver->runScene(scene);
        driver->step();
        PlayState::current().result.game = followed;
        PlayState::current().result.stars = stars;
        LumoGUI::showDialog(game, "results");
        return dynamic_cast<SceneResults*>(LumoGUI::openDialog());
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
        SceneResults* results = show(GameId::Memory, c.stored);
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(PlayState::current().result.stars, 4);
        EXPECT_EQ(LumoGUI::shownDialog(), "results");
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
        // Stage places; on the frame, 100 further right.
        EXPECT_EQ(character->position(), Vec2(512, 384));
        EXPECT_EQ(Driver::centreOf(*character), Vec2(612, 384));
        EXPECT_EQ(results->childByName("panel")->position(), Vec2(512, 384));
        EXPECT_EQ(results->menu()->childByName("home")->position(), Vec2(450, 110));
        EXPECT_EQ(results->menu()->childByName("replay")->position(), Vec2(574, 110));
        EXPECT_EQ(Driver::centreOf(*results->menu()->childByName("replay")), Vec2(674, 110));
        // The dimming behind the dialog starts at the frame's left edge, not at the stage's.
        const Node* dim = nullptr;
        for (const auto& child : results->children())
            if (dynamic_cast<const ColorLayer*>(child.get())) dim = child.get();
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->convertToWorldSpace({0, 0}), Vec2(0, 0));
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

// Standing open, the glow turns through pictures turned once (none is turned at a frame), and the
// glow, the panel and the pieces jump together 30 times a second, so every other frame redraws nothing.
TEST_F(Results, OpenFramesTurnNoPictureAndEveryOtherFrameRedrawsNothing) {
    RenderSystem::install({1224, 768});
    ASSERT_NE(show(GameId::Memory, 4), nullptr);
    driver->runFor(1.5);  // the opening is over
    const screen_test::IdleCost cost = screen_test::idleCost(*driver, 60);
    EXPECT_EQ(cost.turned, 0);
    EXPECT_GE(cost.still, 28);  // a jump may land a frame late where the loops' times round apart
    RenderSystem::uninstall();
}

TEST_F(Results, HomeAndReplayLeaveWithAFadeAndTheBackKeyReplaysOnlyWhileTheResultsAreCurrent) {
    struct Case {
        const char* name;
        GameId game;
        enum { Home, Replay, BackKey, BackKeyUnderAnotherDialog } press;
        const char* next;  // null: stays
    };
    const Case cases[] = {{"home", GameId::Memory, Case::Home, "menu"},
                          {"replay memory", GameId::Memory, Case::Replay, "memory"},
                          {"back key", GameId::Memory, Case::BackKey, "memory"},
                          {"replay day care", GameId::DayCare, Case::Replay, "daycare"},
                          {"home from the day care", GameId::DayCare, Case::Home, "menu"},
                          {"replay maze", GameId::Maze, Case::Replay, "maze"},
                          {"replay magic puzzle", GameId::Puzzle, Case::Replay, "puzzle"},
                          {"replay without a game", GameId::None, Case::Replay, "menu"},
                          {"back key under another dialog", GameId::Memory, Case::BackKeyUnderAnotherDialog, nullptr}};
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
                LumoGUI::showDialog(game, "exit", {.onTop = true});
                driver->keyPress(KeyCode::Back);
                break;
        }
        if (!c.next) {
            EXPECT_EQ(LumoGUI::openDialog(), results);
            EXPECT_EQ(Director::get().runningScene()->childByTag(LumoScreen::kScreenTag), game);
            LumoGUI::resetState();
            continue;
        }
        EXPECT_NE(dynamic_cast<TransitionFade*>(Director::get().runningScene()), nullptr);
        EXPECT_FALSE(LumoGUI::anyDialogUp());
        EXPECT_EQ(LumoGUI::openDialog(), nullptr);
        // The game is over whichever way: the day care's stages start over.
        EXPECT_FALSE(PlayState::current().dayCare.towelled || PlayState::current().dayCare.teethBrushed ||
                     PlayState::current().dayCare.backFromTeeth);
        EXPECT_EQ(plays("sfx/touch"), 1 + static_cast<int>(&c - cases));
        driver->runFor(0.6);
        Layer* next = LumoGUI::runningScreen();
        ASSERT_NE(next, nullptr);
        auto expected = ScreenTable::create(c.next);
        EXPECT_EQ(typeid(*next), typeid(*expected->childByTag(LumoScreen::kScreenTag)));
    }
}

}  // namespace
