// The game table: a game joins the app from its own file with its screen and one table line, exactly
// as the real games do, and is then reached by name, finishes on the results dialog with its own id
// and is replayed from there; the table keeps its first line when a second one claims the same id or a
// taken chooser slot (a misuse: debug builds stop, release builds log it); a game finishes at most
// once.
#include <gtest/gtest.h>

#include "core/play_state.h"
#include "engine/platform/director.h"
#include "engine/scene/sprite.h"
#include "games/common/game_screen.h"
#include "screen_test_support.h"
#include "screens/scene_results.h"
#include "ui/game_table.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

constexpr GameId kBarnId = GameId(7);

// A seventh game that lives only in the tests: a barn with the corner buttons, ended by the test.
class SceneTestBarnGame : public GameScreen {
public:
    static RefPtr<Scene> createScene() { return LumoScreen::createScene<SceneTestBarnGame>(); }
    static RefPtr<SceneTestBarnGame> create() { return createScreen<SceneTestBarnGame>(); }
    bool init() {
        if (!initGame(kBarnId, "SceneTestBarnGame")) return false;
        if (auto background = Sprite::create("gfx/Background.png")) {
            background->setPosition(512, 384);
            addChild(background);
        }
        addHomeButton();
        addBackButton();
        return true;
    }
    void playOpening() override {
        playTheme();
        playCornerEntrance();
    }
    void win(int stars) { finish(stars); }
    void goHome() { onHomePressed(); }
};

const bool listed = GameTable::add({kBarnId, "test_barn_game", 0, "Kandang", "Barn", true, GameTheme::Game},
                                   [] { return SceneTestBarnGame::createScene(); });

bool listedWithId(GameId id) {
    for (const GameEntry& entry : GameTable::all())
        if (entry.id == id) return true;
    return false;
}

class GameTableTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    SceneTestBarnGame* startBarn() {
        EXPECT_TRUE(ScreenTable::go("test_barn_game", 0));
        driver->runFor(0.2);
        return running<SceneTestBarnGame>();
    }
};

TEST_F(GameTableTest, AGameFromItsOwnFileStartsByNameFinishesWithItsIdAndIsReplayed) {
    const GameEntry* entry = GameTable::find(kBarnId);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->screen, "test_barn_game");
    EXPECT_STREQ(entry->label(LANG_EN), "Barn");
    EXPECT_STREQ(entry->label(LANG_IN), "Kandang");
    // Slot 0: the chooser does not show it.
    for (int slot = 1; slot <= GameTable::kChooserSlots; ++slot) {
        ASSERT_NE(GameTable::atSlot(slot), nullptr) << slot;
        EXPECT_NE(GameTable::atSlot(slot)->id, kBarnId) << slot;
    }

    SceneTestBarnGame* barn = startBarn();
    ASSERT_NE(barn, nullptr);
    EXPECT_EQ(barn->gameId(), kBarnId);
    EXPECT_TRUE(LumoAudio::isBackgroundMusicPlaying());  // its line's theme
    barn->win(3);
    EXPECT_TRUE(barn->hasEnded());
    EXPECT_TRUE(LumoGUI::isShowing("results"));
    EXPECT_EQ(PlayState::current().result.game, kBarnId);
    EXPECT_FALSE(LumoAudio::isBackgroundMusicPlaying());

    // The replay starts the same game again, afresh.
    PlayState::current().dayCare.soaped = true;
    driver->runFor(1.1);
    ASSERT_TRUE(driver->tapNode("replay"));
    driver->runFor(0.7);
    EXPECT_EQ(Director::get().runningScene()->name(), "test_barn_game");
    SceneTestBarnGame* again = running<SceneTestBarnGame>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->hasEnded());
    EXPECT_FALSE(PlayState::current().dayCare.soaped);
    EXPECT_FALSE(LumoGUI::anyDialogUp());
}

TEST_F(GameTableTest, ASecondLineForAnIdOrATakenSlotIsAMisuseAndTheFirstLineStays) {
    struct Case {
        const char* what;
        GameEntry entry;
    };
    const Case cases[] = {
        {"a second line for the barn's id",
         {.id = kBarnId, .screen = "barn_again", .chooserSlot = 0, .labelEn = "Barn again"}},
        {"the magic puzzle's slot taken by another game",
         {.id = GameId(8), .screen = "slot_thief", .chooserSlot = 4, .labelEn = "Thief"}},
        {"a slot beyond the chooser's six",
         {.id = GameId(9), .screen = "far_slot", .chooserSlot = 7, .labelEn = "Far"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEBUG_DEATH(GameTable::add(c.entry), "misuse");
        EXPECT_STREQ(GameTable::find(kBarnId)->screen, "test_barn_game");
        EXPECT_EQ(GameTable::atSlot(4)->id, GameId::Puzzle);
        EXPECT_FALSE(listedWithId(GameId(8)));
        EXPECT_FALSE(listedWithId(GameId(9)));
    }
}

TEST_F(GameTableTest, AGameFinishesAtMostOnceAndNotAfterLeaving) {
    struct Case {
        const char* what;
        void (*end)(SceneTestBarnGame&);
        const char* nextScreen;  // where the first ending leads: null for the results over the game
    };
    const Case cases[] = {
        {"a second finish", [](SceneTestBarnGame& g) { g.win(5); }, nullptr},
        {"a finish after leaving for the menu", [](SceneTestBarnGame& g) { g.goHome(); }, "menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LumoGUI::resetState();
        PlayState::current().result = {};
        SceneTestBarnGame* barn = startBarn();
        ASSERT_NE(barn, nullptr);
        c.end(*barn);
        const GameResult before = PlayState::current().result;
        EXPECT_DEBUG_DEATH(barn->win(2), "misuse");
        // Nothing of the second ending happened: the first one's result and way out stand.
        EXPECT_EQ(PlayState::current().result.game, before.game);
        EXPECT_EQ(PlayState::current().result.stars, before.stars);
        EXPECT_EQ(LumoGUI::isShowing("results"), c.nextScreen == nullptr);
        driver->runFor(0.7);
        if (c.nextScreen) { EXPECT_EQ(Director::get().runningScene()->name(), c.nextScreen); }
    }
}

}  // namespace
