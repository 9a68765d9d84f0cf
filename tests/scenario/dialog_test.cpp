// The screen lifecycle and the dialog manager on test screens: dialogs over a screen, replacing one
// another, the input block after a close, the continuation, the dialog music, the star burst and the
// message overlay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../unit/audio_support.h"
#include "../unit/ogg_sine.h"
#include "../unit/test_support.h"
#include "audio/lumo_audio.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/audio/audio_player.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/scene/transition.h"
#include "engine/testing/driver.h"
#include "ui/lumo_gui.h"

using namespace engine;

namespace {

// A screen that counts the taps it claims and leaves through a button press.
class TestScreen : public LumoScreen {
public:
    static RefPtr<TestScreen> create() { return createScreen<TestScreen>(); }
    bool init() { return initScreen("TestScreen"); }
    void onEnter() override {
        LumoScreen::onEnter();
        enterStage([this] { playOpening(); });
    }
    void playOpening() {
        _freeze = true;
        opened = true;
        _freeze = false;
    }
    bool onTouchBegan(const Touch& t) override {
        if (!LumoScreen::onTouchBegan(t)) return false;
        ++taps;
        return true;
    }
    void ButtonHomeCallback() {
        if (_freeze) return;
        _closingTarget = 1;
        playClosing();
        LumoAudio::playEffect("sfx/touch");
    }
    void playClosing() {
        beginClosing();
        ++closings;
    }
    int taps = 0, closings = 0;
    bool opened = false;
};

class TestDialog : public LumoDialog {
public:
    static RefPtr<TestDialog> create() { return createScreen<TestDialog>(); }
    bool init() { return initScreen("TestDialog"); }
    bool onTouchBegan(const Touch&) override { return true; }
};

// Names of the test's own dialogs, so that the app's dialogs stay in the table for the tests after
// these: two with dialog music and one that plays none (as the results dialog does).
constexpr const char* kDialogA = "test_a";
constexpr const char* kDialogB = "test_b";
constexpr const char* kQuietDialog = "test_quiet";

class Dialogs : public ::testing::Test {
protected:
    testing_support::FreshAudio freshAudio;
    testing_support::TempDir dir;
    std::vector<std::string> oldPaths = FileService::get().searchPaths();
    DialogStack dialogs;
    DialogStack::Use useDialogs{dialogs};
    std::unique_ptr<Driver> driver;
    TestScreen* screen = nullptr;

    void SetUp() override {
        for (const char* name : {"sfx/touch", "sfx/uix/ui_dialog_open", "sfx/uix/ui_dialog_close"}) writeOgg(name, 0.3);
        for (const char* name : {"sfx/uix/ux_music_theme", "sfx/uix/ux_music_panel"}) writeOgg(name, 5);
        FileService::get().setSearchPaths({dir.path()});
        KeyValueStore::reset(dir / "settings.sqlite");
        driver = std::make_unique<Driver>();
        freshAudio.renew();
        LumoRes::respath.clear();
        auto make = [] { return RefPtr<Layer>(TestDialog::create()); };
        for (const char* name : {kDialogA, kDialogB}) LumoGUI::registerDialog(name, make);
        LumoGUI::registerDialog(kQuietDialog, make, LumoGUI::DialogMusic::None);
        driver->runScene(LumoScreen::createScene<TestScreen>());
        screen = static_cast<TestScreen*>(LumoGUI::runningScreen());
    }
    void TearDown() override {
        LumoGUI::hideMessageOverlay();
        LumoGUI::resetState();
        freshAudio.renew();
        driver.reset();
        FileService::get().setSearchPaths(oldPaths);
        KeyValueStore::reset();
    }
    void writeOgg(const std::string& name, double seconds) { testing_support::writeSineOgg(dir.path(), name, seconds); }
    static Node* holderOf(Layer* dialog) { return dialog ? dialog->parent() : nullptr; }
};

}  // namespace

TEST_F(Dialogs, AScreenOpensAfterEnteringTheStageAndAFrozenScreenClaimsNoTouch) {
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->opened);
    driver->runFor(0.1);
    EXPECT_TRUE(screen->opened);
    driver->tap({100, 100});
    EXPECT_EQ(screen->taps, 1);
    screen->ButtonHomeCallback();
    screen->ButtonHomeCallback();  // a second press cannot start a second closing
    EXPECT_EQ(screen->closings, 1);
    driver->tap({100, 100});
    EXPECT_EQ(screen->taps, 1);
    // The tap sound of the leaving button is not cut by the closing.
    EXPECT_EQ(LumoAudio::effectIds().size(), 1u);
    driver->runFor(0.25);
    EXPECT_EQ(LumoAudio::effectIds().size(), 1u);
}

TEST_F(Dialogs, ADialogTakesTouchesFirstAndReplacingOneSkipsTheFade) {
    driver->runFor(0.2);
    LumoGUI::showDialog(screen, kDialogA);
    RefPtr<Layer> rating = LumoGUI::openDialog();
    ASSERT_NE(rating, nullptr);
    EXPECT_TRUE(LumoGUI::isShowing(kDialogA));
    EXPECT_EQ(holderOf(rating)->opacity(), 0);  // fading in
    driver->runFor(0.3);
    EXPECT_EQ(holderOf(rating)->opacity(), 255);
    driver->tap({100, 100});
    EXPECT_EQ(screen->taps, 0);  // the dialog above swallowed it

    LumoGUI::showDialog(screen, kDialogB);
    Layer* feedback = LumoGUI::openDialog();
    EXPECT_NE(feedback, rating.get());
    EXPECT_EQ(rating->parent(), nullptr);  // removed at once
    EXPECT_TRUE(LumoGUI::isShowing(kDialogB));
    EXPECT_FALSE(LumoGUI::isShowing(kDialogA));
    EXPECT_EQ(holderOf(feedback)->opacity(), 255);  // no fade, only the scale
    EXPECT_FLOAT_EQ(holderOf(feedback)->scale(), 1.2f);
    Node* dim = feedback->children().front().get();
    EXPECT_STREQ(dim->kindName(), "ColorLayer");
    EXPECT_EQ(dim->opacity(), LumoGUI::kDimOpacity);
    driver->runFor(0.15);
    EXPECT_FLOAT_EQ(holderOf(feedback)->scale(), 1.0f);
}

TEST_F(Dialogs, UnderCalmMotionDialogsAndTheOverlayFadeWithoutAZoom) {
    Director::get().setReducedMotion(true);
    driver->runFor(0.2);
    LumoGUI::showDialog(screen, kDialogA);
    Layer* dialog = LumoGUI::openDialog();
    ASSERT_NE(dialog, nullptr);
    Node* holder = holderOf(dialog);
    float smallest = 2, largest = 0;
    for (int i = 0; i < 30; ++i) {
        driver->step();
        smallest = std::min(smallest, holder->scale());
        largest = std::max(largest, holder->scale());
    }
    EXPECT_FLOAT_EQ(smallest, 1.0f);
    EXPECT_FLOAT_EQ(largest, 1.0f);
    EXPECT_EQ(holder->opacity(), 255);
    LumoGUI::closeDialog(dialog);
    for (int i = 0; i < 8; ++i) {
        driver->step();
        for (auto& child : dialog->children()) EXPECT_FLOAT_EQ(child->scale(), 1.0f);
    }
    LumoGUI::showMessageOverlay("Title", "Message", 2);
    Node* overlay = nullptr;
    for (auto& child : screen->children())
        if (dynamic_cast<MessageOverlay*>(child.get())) overlay = child.get();
    ASSERT_NE(overlay, nullptr);
    driver->step();
    EXPECT_LT(overlay->opacity(), 255) << "the panel fades in";
    driver->runFor(0.4);
    EXPECT_EQ(overlay->opacity(), 255);
}

TEST_F(Dialogs, ClosingBlocksInputForHalfASecondAndRunsTheContinuationsOnce) {
    driver->runFor(0.2);
    std::vector<std::string> runs;  // which continuation ran, and the dialog up when it did
    LumoGUI::showDialog(screen, kDialogA, {.onClosed = [&] { runs.push_back("opener:" + LumoGUI::shownDialog()); }});
    driver->runFor(0.3);
    Layer* dialog = LumoGUI::openDialog();
    LumoGUI::closeDialog(dialog, [&] { runs.push_back("then:" + LumoGUI::shownDialog()); });
    EXPECT_FALSE(Director::get().eventDispatcher().isEnabled());
    EXPECT_TRUE(LumoGUI::isShowing(kDialogA)) << "up until its removal";
    driver->runFor(0.1);
    EXPECT_TRUE(runs.empty());
    driver->runFor(0.1);
    // The closing call's own continuation first, then the opener's, both once nothing is up.
    EXPECT_EQ(runs, (std::vector<std::string>{"then:", "opener:"}));
    EXPECT_EQ(LumoGUI::openDialog(), nullptr);
    driver->tap({100, 100});
    EXPECT_EQ(screen->taps, 0);  // still blocked at 0.2 s
    driver->runFor(0.3);
    EXPECT_TRUE(Director::get().eventDispatcher().isEnabled());
    driver->tap({100, 100});
    EXPECT_EQ(screen->taps, 1);
    driver->runFor(1);
    EXPECT_EQ(runs.size(), 2u);
}

TEST_F(Dialogs, ResetStateDropsTheContinuationWithoutRunningIt) {
    int runs = 0;
    LumoGUI::showDialog(screen, kQuietDialog, {.onClosed = [&] { ++runs; }});
    LumoGUI::resetState();
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    EXPECT_EQ(LumoGUI::openDialog(), nullptr);
    driver->runFor(1);
    EXPECT_EQ(runs, 0);
}

TEST_F(Dialogs, ADialogPausesTheScreenMusicAndItsCloseResumesItWhereItWas) {
    LumoAudio::playMainTheme();
    int music = LumoAudio::musicId();
    ASSERT_EQ(AudioPlayer::get().state(music), AudioPlayer::State::Playing);
    driver->runFor(1);
    ASSERT_EQ(AudioPlayer::get().state(music), AudioPlayer::State::Playing);
    double at = AudioPlayer::get().currentTime(music);
    LumoGUI::showDialog(screen, kDialogA);
    EXPECT_EQ(AudioPlayer::get().state(music), AudioPlayer::State::Paused);
    int panel = LumoAudio::dialogMusicId();
    EXPECT_EQ(AudioPlayer::get().state(panel), AudioPlayer::State::Playing);
    driver->runFor(2);
    LumoGUI::closeDialog(LumoGUI::openDialog());
    driver->runFor(0.2);
    EXPECT_EQ(AudioPlayer::get().state(panel), AudioPlayer::State::Invalid);
    EXPECT_EQ(AudioPlayer::get().state(music), AudioPlayer::State::Playing);
    EXPECT_NEAR(AudioPlayer::get().currentTime(music), at + 0.05, 0.03);  // resumed when the dialog went, 0.15 s in
}

TEST_F(Dialogs, TheResultsDialogLeavesTheMusicAlone) {
    LumoAudio::playMainTheme();
    int music = LumoAudio::musicId();
    LumoGUI::showDialog(screen, kQuietDialog);
    EXPECT_EQ(LumoAudio::dialogMusicId(), -1);
    EXPECT_EQ(AudioPlayer::get().state(music), AudioPlayer::State::Playing);
}

TEST_F(Dialogs, StarBurstsPlayInFullAndTheirHoldersGoAfterOneSecond) {
    LumoGUI::showPartikel(screen, {300, 300}, 12, {50, 50});
    driver->runFor(0.5);
    LumoGUI::showPartikel(screen, {600, 300}, 12, {50, 50});
    auto holders = [&] {
        int n = 0;
        for (auto& c : screen->children())
            if (c->localZOrder() == 100) ++n;
        return n;
    };
    EXPECT_EQ(holders(), 2);
    driver->runFor(0.55);
    EXPECT_EQ(holders(), 1);
    driver->runFor(0.5);
    EXPECT_EQ(holders(), 0);
}

TEST_F(Dialogs, TheOverlayTimesOutSwallowsTapsAndIsReplacedWithANewTimer) {
    driver->runFor(0.2);
    LumoGUI::showMessageOverlay("Title", "Thank you", 2);
    EXPECT_TRUE(LumoGUI::isMessageOverlayShown());
    driver->runFor(1);
    driver->tap({100, 100});
    EXPECT_EQ(screen->taps, 0);
    EXPECT_TRUE(LumoGUI::isMessageOverlayShown());
    LumoGUI::showMessageOverlay("Again", "Hello", 2);  // replaces it; the timer starts anew
    driver->runFor(1.5);
    EXPECT_TRUE(LumoGUI::isMessageOverlayShown());
    driver->runFor(0.6);
    EXPECT_FALSE(LumoGUI::isMessageOverlayShown());
    for (auto& child : screen->children()) EXPECT_EQ(dynamic_cast<MessageOverlay*>(child.get()), nullptr);
    driver->tap({100, 100});
    EXPECT_EQ(screen->taps, 1);
}

TEST_F(Dialogs, AnOverlayWithoutDurationWaitsForATapOrTheBackKey) {
    LumoGUI::showMessageOverlay("Title", "Text", 0);
    driver->runFor(5);
    EXPECT_TRUE(LumoGUI::isMessageOverlayShown());
    driver->tap({10, 10});
    EXPECT_FALSE(LumoGUI::isMessageOverlayShown());
    LumoGUI::showMessageOverlay("Title", "Text", 0);
    driver->keyPress(KeyCode::Back);
    EXPECT_FALSE(LumoGUI::isMessageOverlayShown());
}

TEST_F(Dialogs, ADialogThatLeavesWithItsScreenIsForgottenAndItsContinuationDropped) {
    bool ran = false;
    LumoGUI::showDialog(screen, kDialogA, {.onClosed = [&] { ran = true; }});
    LumoGUI::showDialog(screen, kDialogB, {.onTop = true, .onClosed = [&] { ran = true; }});
    driver->step();
    ASSERT_TRUE(LumoGUI::isShowing(kDialogB));
    driver->runScene(LumoScreen::createScene<TestScreen>());
    driver->runFor(1);
    EXPECT_FALSE(LumoGUI::anyDialogUp()) << "the next screen would think a dialog is up";
    EXPECT_EQ(LumoGUI::openDialog(), nullptr);
    EXPECT_FALSE(ran);
}

// The app ending (and the phone starting it again in the same process) while a fade leads away from
// a screen with a dialog up: the dialog leaves with its screen and nothing is remembered of it.
TEST_F(Dialogs, EndingTheAppDuringAFadeFromADialogsScreenForgetsTheDialog) {
    LumoGUI::showDialog(screen, kDialogA);
    driver->step();
    ASSERT_TRUE(LumoGUI::isShowing(kDialogA));
    engine::Director::get().replaceScene(engine::TransitionFade::create(1.0, LumoScreen::createScene<TestScreen>()));
    driver->runFor(0.3);
    engine::Director::reset();
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    EXPECT_EQ(LumoGUI::openDialog(), nullptr) << "a dangling dialog would be removed by the next one";
    // Forgetting the state leaves neither the dialog up nor the one under it.
    LumoGUI::showDialog(nullptr, kDialogA);
    LumoGUI::showDialog(nullptr, kDialogB, {.onTop = true});
    ASSERT_TRUE(LumoGUI::isShowing(kDialogB));
    LumoGUI::resetState();
    EXPECT_FALSE(LumoGUI::anyDialogUp());
}

TEST_F(Dialogs, LeavingTheScreenWhileADialogClosesLeavesNoDialogAndInputOn) {
    // The close's half-second hold on input and its removal 0.15 s later, cut short by a screen change
    // (directly, or through a fade that starts during the hold and ends after it).
    for (double fade : {0.0, 0.6}) {
        SCOPED_TRACE(fade);
        driver->runScene(LumoScreen::createScene<TestScreen>());
        driver->step();
        screen = static_cast<TestScreen*>(LumoGUI::runningScreen());
        LumoGUI::showDialog(screen, kDialogA);
        driver->runFor(0.3);
        LumoGUI::closeDialog(LumoGUI::openDialog());
        driver->step();
        auto next = LumoScreen::createScene<TestScreen>();
        if (fade > 0)
            driver->runScene(TransitionFade::create(fade, next));
        else
            driver->runScene(next);
        driver->runFor(1.5);
        EXPECT_FALSE(LumoGUI::anyDialogUp());
        EXPECT_TRUE(Director::get().eventDispatcher().isEnabled()) << "touches stayed off";
    }
}

TEST_F(Dialogs, TheOverlayIsForgottenWhenItsScreenIsReplaced) {
    LumoGUI::showMessageOverlay("Title", "Text", 0);
    driver->runScene(LumoScreen::createScene<TestScreen>());
    driver->step();
    EXPECT_FALSE(LumoGUI::isMessageOverlayShown());
    LumoGUI::hideMessageOverlay();  // reaches nothing
}

// The stack is the owner's: a dialog shown while another stack is current is not up in this one.
TEST_F(Dialogs, EachOwnerHasADialogStackOfItsOwn) {
    {
        DialogStack other;
        DialogStack::Use useOther(other);
        LumoGUI::showDialog(nullptr, kDialogA);
        EXPECT_TRUE(LumoGUI::isShowing(kDialogA));
    }
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    EXPECT_EQ(LumoGUI::shownDialog(), "");
}
