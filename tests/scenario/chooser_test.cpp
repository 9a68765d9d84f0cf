// The game chooser: its opening order, the labels and title of each language, each slot's game from
// the game table, the theme rule, the games started afresh, and the back key.
#include <gtest/gtest.h>

#include <typeinfo>

#include "core/play_state.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "screen_test_support.h"
#include "screens/scene_dialog_game.h"
#include "screens/scene_menu.h"
#include "ui/screen_table.h"

using namespace engine;
using screen_test::plays;
using screen_test::ScreenTest;

namespace {

// Opens the game chooser on a widened frame and checks what it shows, when its parts appear and
// where each way out of it leads. Each test calls open() first, which sets the language, runs a
// fresh chooser scene for one frame and stores it in the pointer that game() reads through. The
// tests then step time with the driver, tap or press a key, and look at the director's running
// scene, the audio player and the play state. The day care flags in the play state serve as a
// marker: they are all raised before the chooser opens, so whether they survive tells starting a
// game from going back to the menu.
class Chooser : public ScreenTest {
protected:
    // Belongs to the latest open(); after a tap leads to another screen, game() must not be used
    // until the next open().
    SceneDialogGame* chooser = nullptr;

    // A skip raised in the base SetUp only returns from that function, so it has to be asked about
    // again here before going on.
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        setFrameWidth(1224);  // a side margin of 100
    }
    // A failed assertion in here ends only this helper, not the test that called it. The single
    // step matters to callers that measure time: one frame of the opening has already passed when
    // it returns.
    void open(int language) {
        PlayState::current().language = language;
        driver->runScene(ScreenTable::create("chooser"));
        driver->step();
        chooser = running<SceneDialogGame>();
        ASSERT_NE(chooser, nullptr);
    }
    // What the six slots show, as the player sees them.
    static constexpr const char* kSlotScreens[GameTable::kChooserSlots] = {"coloring_pick", "stickers", "memory",
                                                                           "puzzle",        "maze",     "daycare"};
    Node* game(int n) const { return chooser->menu()->childByName("game" + std::to_string(n)); }
    // Sets all seven flags to the same value through one chained assignment. The list must match
    // the one in anyDayCareFlag(), or a flag left set would go unnoticed.
    static void setDayCareFlags(bool on) {
        PlayState::current().dayCare.towelled = PlayState::current().dayCare.soaped =
            PlayState::current().dayCare.teethBrushed = PlayState::current().dayCare.showered =
                PlayState::current().dayCare.furBrushUnlocked = PlayState::current().dayCare.alreadyTowelled =
                    PlayState::current().dayCare.backFromTeeth = on;
    }
    static bool anyDayCareFlag() {
        return PlayState::current().dayCare.towelled || PlayState::current().dayCare.soaped ||
               PlayState::current().dayCare.teethBrushed || PlayState::current().dayCare.showered ||
               PlayState::current().dayCare.furBrushUnlocked || PlayState::current().dayCare.alreadyTowelled ||
               PlayState::current().dayCare.backFromTeeth;
    }
};

TEST_F(Chooser, OpensLeftColumnThenRightThenMiddleWithTheLabelsOfItsLanguage) {
    struct Case {
        int language;
        const char* title;
        const char* memoryLabel;
    };
    // The third language pins the fallback: it shares the unprefixed title picture with the first
    // case but the English label with the second.
    const Case cases[] = {{LANG_IN, "gfx/DialogGame/TitleDialogGame.png", "Tebak Gambar"},
                          {LANG_EN, "gfx/DialogGame/EN_TitleDialogGame.png", "Memory Game"},
                          {LANG_ES, "gfx/DialogGame/TitleDialogGame.png", "Memory Game"}};
    // Every round replaces the chooser, so the position and timing checks after the loop look at
    // the one opened last, in LANG_ES, whose opening has run for only one frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        open(c.language);
        EXPECT_EQ(dynamic_cast<Sprite*>(driver->find("title"))->pictureName(), c.title);
        for (int n = 1; n <= GameTable::kChooserSlots; ++n) {
            auto* label = dynamic_cast<Label*>(game(n)->childByName("label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->string(), GameTable::atSlot(n)->label(c.language));
            EXPECT_FLOAT_EQ(label->position().y, -20);  // its centre 20 below the bottom edge of the button
        }
        // The comparison above takes its expected text from the same table that describes the
        // games; this one holds slot 3 to a literal, so a wrong table entry shows up too.
        EXPECT_EQ(dynamic_cast<Label*>(game(3)->childByName("label"))->string(), c.memoryLabel);
    }
    // Stage places; on the frame, 100 further right.
    EXPECT_EQ(game(1)->position(), Vec2(300, 490));
    EXPECT_EQ(game(5)->position(), Vec2(512, 260));
    EXPECT_EQ(driver->find("close")->position(), Vec2(891, 633));
    EXPECT_EQ(Driver::centreOf(*driver->find("close")), Vec2(891 + 100, 633));
    EXPECT_EQ(Driver::centreOf(*driver->find("board")), Vec2(512 + 100, 384));
    // Which elements have started to grow, moments after each wait has passed (0.1 s after entering).
    struct Moment {
        double at;
        std::vector<int> grown;  // game numbers; 0 = the close button
    };
    // The lists are cumulative, and neighbouring samples bracket each start: the close button is
    // still at scale zero at 0.4 s and has begun to grow by 0.48 s, then games 1 and 4 follow by
    // 0.58 s.
    const Moment moments[] = {{0.1 + 0.3, {}},
                              {0.1 + 0.38, {0}},
                              {0.1 + 0.48, {0, 1, 4}},
                              {0.1 + 0.58, {0, 1, 4, 3, 6}},
                              {0.1 + 0.68, {0, 1, 4, 3, 6, 2, 5}}};
    // Starts at one frame, not zero, because open() has already stepped once. Each round then runs
    // only the difference, for example 0.08 s from the sample at 0.4 to the one at 0.48.
    double now = Driver::kFrame;
    for (const Moment& m : moments) {
        driver->runFor(m.at - now);
        now = m.at;
        for (int n = 0; n <= GameTable::kChooserSlots; ++n) {
            Node* node = n == 0 ? driver->find("close") : game(n);
            const bool grown = std::find(m.grown.begin(), m.grown.end(), n) != m.grown.end();
            // Checks both ways: an element in the list must have begun to grow, and one missing
            // from it must still be at scale zero, so starting too early fails as well.
            EXPECT_EQ(node->scale() > 0, grown) << "at " << m.at << " element " << n;
        }
    }
    EXPECT_FLOAT_EQ(driver->find("board")->scale(), 1);  // 0.5 s
    driver->runFor(0.6);
    for (int n = 1; n <= GameTable::kChooserSlots; ++n) EXPECT_FLOAT_EQ(game(n)->scale(), 1);
    EXPECT_GE(plays("title_pilih_bermain"), 1);
    EXPECT_TRUE(LumoAudio::isBackgroundMusicPlaying());
    EXPECT_TRUE(hostCalled("logEvent v4_SceneDialogGame"));
}

TEST_F(Chooser, EachGameStartsAfreshAtOnceAndOnlyTheColoringBookKeepsTheMainTheme) {
    for (int n = 1; n <= GameTable::kChooserSlots; ++n) {
        SCOPED_TRACE(n);
        LumoAudio::stopBackgroundMusic(false);
        LumoAudio::playMainTheme();
        // The id is taken before the chooser opens, so the check after the tap follows this very
        // playback and not merely whether some music is on.
        const int theme = LumoAudio::musicId();
        setDayCareFlags(true);
        open(LANG_IN);
        // The buttons start at scale zero, so the opening has to play out before one is tapped.
        driver->runFor(1.3);
        ASSERT_TRUE(driver->tapNode("game" + std::to_string(n)));
        // Compares two truth values: for slot 1 the theme must still be playing, and for slots 2
        // to 6 it must not be.
        EXPECT_EQ(AudioPlayer::get().state(theme) == AudioPlayer::State::Playing, n == 1);
        // Every game starts afresh: the day care at its first stage.
        EXPECT_FALSE(anyDayCareFlag());
        // No fade: the game's own screen runs at once.
        Scene* scene = Director::get().runningScene();
        // During a fade the running scene would be the transition itself, so a null cast shows
        // that the change was immediate.
        ASSERT_EQ(dynamic_cast<TransitionFade*>(scene), nullptr);
        const std::string name = kSlotScreens[n - 1];
        // Holds the table to the fixed list above; slots count from 1 and the array from 0, so
        // slot 3 is compared with index 2, "memory".
        EXPECT_EQ(name, GameTable::atSlot(n)->screen);
        Layer* screen = LumoGUI::runningScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_FALSE(ScreenTable::isStandIn(name));
        auto expected = ScreenTable::create(name);
        ASSERT_NE(expected, nullptr);
        // The second scene is built only for its type and never run. Dereferencing both pointers
        // makes typeid compare the actual screen classes rather than the declared base.
        EXPECT_EQ(typeid(*screen), typeid(*expected->childByTag(LumoScreen::kScreenTag)));
    }
    setDayCareFlags(false);
}

TEST_F(Chooser, TheBackKeyAndTheCloseButtonReturnToTheMenuWithItsOpening) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key);
        setDayCareFlags(true);
        open(LANG_IN);
        driver->runFor(1.0);
        if (key)
            driver->keyPress(KeyCode::Back);
        else
            ASSERT_TRUE(driver->tapNode("close"));
        EXPECT_EQ(plays("sfx/touch"), key ? 1 : 2);
        // The counterpart of the check in the game test: since the flags outlast opening the
        // chooser and leaving it this way, it is the start of a game that clears them there.
        EXPECT_TRUE(anyDayCareFlag()) << "leaving for the menu starts no game";
        auto* menu = running<SceneMenu>();
        ASSERT_NE(menu, nullptr);
        driver->runFor(1.0);
        EXPECT_FLOAT_EQ(menu->menu()->childByName("game")->scale(), 1);
    }
    // Here the flags are still raised after a passing run, as nothing on the way to the menu
    // lowers them, so they are put back by hand.
    setDayCareFlags(false);
}

}  // namespace
