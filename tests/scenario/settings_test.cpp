// The settings screen: the music and language switches kept across a restart, the layout's margins,
// the back key, and the grown-up check in front of every way out of the app and of the grown-ups' page,
// failing closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "config/settings.h"
#include "core/play_state.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "parents_support.h"
#include "screens/scene_grown_ups.h"
#include "screens/scene_menu.h"
#include "screens/scene_settings.h"
#include "services/lumo_analytics.h"

using namespace engine;

namespace {

// Drives the settings screen with taps and key presses, then reads the outcome from the scene
// tree, the play state, the audio history, the calls recorded by the host bridge and the list of
// opened links. The lookup helpers search the running scene anew on every call, because a language
// switch or a restart replaces the screen and its nodes. A test opens a screen, presses something
// and lets time run before it looks, since dialogs take input only after a delay. Histories
// outlast a single press, so they are either counted beforehand and compared, or cleared between
// rounds.
class Settings : public screen_test::ParentsTest {
protected:
    SceneSettings* settings() const { return running<SceneSettings>(); }
    // Index 0 is music on and index 1 is music off. The result is null when no toggle of that name
    // is in the running scene.
    Toggle* musicToggle() const { return dynamic_cast<Toggle*>(driver->find("music")); }
    // The text put on the feedback button's normal picture.
    std::string feedbackText() const {
        auto* button = dynamic_cast<Button*>(driver->find("feedback"));
        if (!button || !button->normalImage()) return "";
        // The label hangs under the button's picture, not under the button itself, so searching
        // the button's own children would miss it. The first label found wins.
        for (const auto& child : button->normalImage()->children())
            if (auto* label = dynamic_cast<Label*>(child.get())) return label->string();
        return "";
    }
    std::string languagePicture() const {
        auto* button = dynamic_cast<Button*>(driver->find("language"));
        auto* picture = button ? dynamic_cast<Sprite*>(button->normalImage()) : nullptr;
        return picture ? picture->pictureName() : "";
    }
    bool opened(std::string_view url) const {
        // The list is held in one local so that both iterators passed to find belong to the same
        // container.
        auto all = LinkOpener::opened();
        return std::find(all.begin(), all.end(), url) != all.end();
    }
    // The running scene's screen-table name, once a page has taken over.
    std::string runningScreenName() const {
        engine::Scene* scene = Director::get().runningScene();
        return scene ? scene->name() : "";
    }
};

TEST_F(Settings, OpensWithItsLayoutAndTheBackKeyLeadsHome) {
    open();
    ASSERT_NE(settings(), nullptr);
    // hostCalled compares the whole recorded string, so the event name must match exactly and not
    // just in part.
    EXPECT_TRUE(hostCalled("logEvent v4_scn_settings"));
    EXPECT_FALSE(PlayState::current().moreFromMenu);
    EXPECT_FALSE(PlayState::current().storeFromMenu);
    EXPECT_TRUE(Director::get().eventDispatcher().isEnabled());
    struct Place {
        const char* name;
        Vec2 at;
    };
    // In stage coordinates: the frame's left edge is at -100, its right edge at 1124.
    const Place places[] = {{"close", {-100 + 61, 713}}, {"feedback", {512, 422}}, {"info", {137, 280}},
                            {"music", {287, 280}},       {"social", {437, 280}},   {"video", {587, 280}},
                            {"more", {737, 280}},        {"merch", {887, 280}},    {"language", {512, 140}},
                            {"grown_ups", {887, 140}},   {"title", {512, 683}},    {"description", {520, 572}}};
    // Positions are compared exactly. Only the close button is tied to the frame's edge, at -100 +
    // 61 = -39; the others keep their stage coordinates. The assertion that each node exists also
    // covers the five link buttons that are dereferenced further down.
    for (const Place& p : places) {
        Node* node = driver->find(p.name);
        ASSERT_NE(node, nullptr) << p.name;
        EXPECT_EQ(node->position(), p.at) << p.name;
    }
    // The version sits in the bottom-right corner, half its height in from both edges.
    auto* version = dynamic_cast<Label*>(driver->find("version"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->string(), "v" + AppSettings::get().appVersion);
    const Size vs = version->contentSize();
    // For a label 60 wide and 20 high this asks for x = 1084, since 1084 + 30 + 10 = 1124, and the
    // next check asks for y = 10. The size is read from the label because it varies with the
    // version text.
    EXPECT_FLOAT_EQ(version->position().x + vs.width / 2 + vs.height / 2, 1124);
    EXPECT_FLOAT_EQ(version->position().y, vs.height / 2);
    // The links to outside content carry the marker; the others do not.
    for (const char* name : {"social", "video", "more", "merch", "info"}) {
        const Node* marker = nullptr;
        for (const auto& child : driver->find(name)->children())
            if (auto* s = dynamic_cast<Sprite*>(child.get());
                s && s->pictureName().find("AdColor") != std::string::npos)
                marker = s;
        // Compares two truths at once: the four other buttons must have a marker and "info" must
        // have none, so a marker too many fails just like a missing one.
        EXPECT_EQ(marker != nullptr, std::string(name) != "info") << name;
    }

    // The back key leads home (without a transition), but not while a dialog is up.
    ASSERT_TRUE(driver->tapNode("feedback"));
    driver->runFor(0.3);
    // This first press must neither leave the settings screen nor take the rating dialog away;
    // both are checked 0.1 s later. Only the third press, with no dialog up, may lead home.
    driver->keyPress(KeyCode::Back);
    driver->runFor(0.1);
    EXPECT_NE(settings(), nullptr);
    EXPECT_EQ(LumoGUI::shownDialog(), "rating");
    driver->keyPress(KeyCode::Back);  // closes the rating dialog
    driver->runFor(0.7);
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    driver->keyPress(KeyCode::Back);
    // A single frame is enough because the way home has no transition; with a fade the menu would
    // not be the running screen yet.
    driver->step();
    EXPECT_NE(running<SceneMenu>(), nullptr);
}

TEST_F(Settings, TheMusicSwitchSilencesTheThemeAndSurvivesARestart) {
    LumoAudio::playMainTheme();
    open();
    // Taken while the music still plays, so that the very sound that was running can be checked
    // after the switch is turned off.
    const int theme = LumoAudio::musicId();
    ASSERT_NE(theme, -1);
    ASSERT_NE(musicToggle(), nullptr);
    EXPECT_EQ(musicToggle()->selectedIndex(), 0u);
    ASSERT_TRUE(driver->tapNode("music"));
    EXPECT_EQ(musicToggle()->selectedIndex(), 1u);
    EXPECT_FALSE(LumoAudio::isMusicEnabled());
    // Asks only that the theme is not playing, which holds whether the switch pauses the sound or
    // stops it.
    EXPECT_NE(AudioPlayer::get().state(theme), AudioPlayer::State::Playing);
    EXPECT_FALSE(LumoAudio::isBackgroundMusicPlaying());

    restart();
    LumoAudio::playMainTheme();  // what the menu asks for: nothing while the switch is off
    EXPECT_FALSE(LumoAudio::isBackgroundMusicPlaying());
    open();
    EXPECT_EQ(musicToggle()->selectedIndex(), 1u);
    // The history may already hold earlier starts of the theme, so the check below is for exactly
    // one more than this count.
    const int themesBefore = screen_test::plays("ux_music_theme");
    ASSERT_TRUE(driver->tapNode("music"));
    EXPECT_EQ(musicToggle()->selectedIndex(), 0u);
    EXPECT_TRUE(LumoAudio::isMusicEnabled());
    EXPECT_EQ(screen_test::plays("ux_music_theme"), themesBefore + 1);
    // The id is asked for again because the one saved above belongs to the theme started before
    // the restart.
    EXPECT_EQ(AudioPlayer::get().state(LumoAudio::musicId()), AudioPlayer::State::Playing);
}

TEST_F(Settings, TheLanguageSwitchChangesEveryLabelAndVoiceAndSurvivesARestart) {
    // What one language must look and sound like. The description is compared by its beginning
    // only, and the voice path includes the language's folder, so the right clip from the wrong
    // folder does not count.
    struct Look {
        const char* title;
        const char* descriptionStart;
        const char* feedback;
        const char* languagePicture;
        const char* nameMessage;
        const char* voiceFolder;
    };
    const Look indonesian{"Terima kasih telah menggunakan Semba",
                          "Jika Anda memiliki keluhan",
                          "Kirim Feedback",
                          "SceneSettings/ButtonID.png",
                          "Nama harus diisi.\nMohon lengkapi terlebih dulu.",
                          "voices_id/chara_bebe_tertawa_usil1"};
    const Look english{"Thank you for playing Semba",
                       "If you have critics",
                       "Give a Feedback",
                       "SceneSettings/ButtonEN.png",
                       "Name field cannot be empty.\nPlease fill in correctly",
                       "voices_en/chara_bebe_tertawa_usil1"};
    // Checks the screen and then goes through the feedback form, leaving no dialog open so that
    // the next press reaches the screen. A failed ASSERT in here returns from this lambda only;
    // the test itself goes on.
    auto expectLook = [&](const Look& look) {
        EXPECT_EQ(text("title"), look.title);
        EXPECT_EQ(text("description").rfind(look.descriptionStart, 0), 0u) << text("description");
        EXPECT_EQ(feedbackText(), look.feedback);
        EXPECT_NE(languagePicture().find(look.languagePicture), std::string::npos) << languagePicture();
        // The form's message and the voice that comes with it.
        rate(1);
        // Only the suggestion is filled in. The name stays empty, so sending is refused with the
        // message about the name.
        typeInto("suggestion", "hello");
        ASSERT_TRUE(driver->tapNode("send"));
        EXPECT_EQ(message(), look.nameMessage);
        // Counted after the message is up but before the voice has started. Comparing with this
        // count keeps the check valid when the same language is looked at a second time.
        const int voices = screen_test::plays(look.voiceFolder);
        driver->runFor(0.8);
        EXPECT_EQ(screen_test::plays(look.voiceFolder), voices + 1);
        driver->runFor(1.5);
        driver->keyPress(KeyCode::Back);  // closes the form
        driver->runFor(0.7);
        ASSERT_FALSE(LumoGUI::anyDialogUp());
    };
    open();
    expectLook(indonesian);
    SceneSettings* before = settings();
    ASSERT_TRUE(driver->tapNode("language"));
    driver->step();
    ASSERT_NE(settings(), nullptr);
    // The switch builds a new settings screen instead of relabelling the old one, so pointers to
    // nodes of the old screen must not be used from here on.
    EXPECT_NE(settings(), before);
    EXPECT_EQ(PlayState::current().language, LANG_EN);
    EXPECT_TRUE(hostCalled("addParameter new_language=en"));
    EXPECT_TRUE(hostCalled("logEvent v4_set_language"));
    driver->runFor(0.3);
    expectLook(english);

    restart();
    // Checked before any screen is opened, so the language must have come from the restart itself
    // and not from the settings screen.
    EXPECT_EQ(PlayState::current().language, LANG_EN);
    open();
    expectLook(english);
    ASSERT_TRUE(driver->tapNode("language"));
    driver->runFor(0.3);
    expectLook(indonesian);
}

TEST_F(Settings, EveryWayOutAsksTheGrownUpCheckAndAFailedOrDismissedCheckDoesNothing) {
    // One row per way out. The order is start, then press, then happened, which must be false
    // until the check is answered correctly.
    struct Way {
        const char* name;
        std::function<void()> start;  // builds the screen the way starts from
        std::function<void()> press;  // the press that asks for the check
        std::function<bool()> happened;
    };
    auto onSettings = [this] { open(); };
    // A failed tap ends only the inner lambda. The assertion that the "grown_up" dialog is shown
    // then stops the test.
    auto tap = [this](const char* node) { return [this, node] { ASSERT_TRUE(driver->tapNode(node)); }; };
    const std::string web(semba::settings::kMakerWebPageUrl), social(semba::settings::kMakerSocialPageUrl),
        video(semba::settings::kMakerVideoChannelUrl);
    const Way ways[] = {
        {"menu to settings",
         [this] {
             open("menu");
             driver->runFor(1.5);
         },
         tap("parents"), [this] { return settings() != nullptr; }},
        {"web page", onSettings, tap("info"), [&] { return opened(web); }},
        {"social page", onSettings, tap("social"), [&] { return opened(social); }},
        {"video channel", onSettings, tap("video"), [&] { return opened(video); }},
        {"more apps", onSettings, tap("more"), [this] { return runningScreenName() == "more"; }},
        {"grown-ups' page", onSettings, tap("grown_ups"),
         [this] {
             auto* page = running<SceneGrownUps>();
             // Reaching the page is not enough; it must also have been unlocked by the check.
             return page && page->isUnlocked();
         }},
        {"store",
         [&] {
             // Without a connection this button never asks for the check and only rebuilds the
             // screen, as the merchandise test below shows.
             host->internet = true;
             open();
         },
         tap("merch"), [this] { return runningScreenName() == "store"; }},
        {"rating page from four stars", onSettings,
         [this] {
             rate(4);
             driver->runFor(0.3);
         },
         [this] { return hostCalled("showRate"); }},
        {"rating page from the exit question",
         [this] {
             open("menu");
             driver->runFor(1.5);
             driver->keyPress(KeyCode::Back);
             driver->runFor(0.3);
             ASSERT_EQ(LumoGUI::shownDialog(), "exit");
         },
         tap("review"), [this] { return hostCalled("showRate"); }},
    };
    enum class Answer { Wrong, BackKey, CloseButton, Right };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way starts afresh for every answer. In a failure trace the number is the answer's
        // place in the enum: 0 wrong, 1 back key, 2 close button, 3 right.
        for (Answer answer : {Answer::Wrong, Answer::BackKey, Answer::CloseButton, Answer::Right}) {
            SCOPED_TRACE(static_cast<int>(answer));
            // Without clearing, an earlier success would count for a later round: the right answer
            // after four stars records "showRate", and the exit question's wrong answer would then
            // seem to have opened the rating page.
            host->calls.clear();
            LinkOpener::clearOpened();
            // A new scene replaces whatever dialog the last round left open.
            LumoGUI::resetState();
            way.start();
            // The dialog the way out was pressed in, such as "exit" for the exit question. A check
            // that is failed or dismissed must bring the child back to exactly this one.
            const std::string below = LumoGUI::shownDialog();
            way.press();
            driver->runFor(0.1);
            ASSERT_EQ(LumoGUI::shownDialog(), "grown_up");
            // Taps anywhere else on the screen reach nothing under the check.
            driver->tap({200, 100});
            driver->tap({1000, 700});
            EXPECT_FALSE(way.happened());
            // Together with the 0.1 s above this makes 0.6 s since the press, past the longer of
            // the two delays, so the answer is not swallowed.
            driver->runFor(0.5);  // a dialog takes input 0.25 s after it opens, 0.5 s after one closed
            switch (answer) {
                case Answer::Wrong: ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver, false)); break;
                case Answer::BackKey: driver->keyPress(KeyCode::Back); break;
                case Answer::CloseButton: ASSERT_TRUE(driver->tapNode("grownUpClose")); break;
                case Answer::Right: ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver)); break;
            }
            driver->runFor(0.6);
            // Works in both directions: the right answer must lead out, and the three others must
            // not.
            EXPECT_EQ(way.happened(), answer == Answer::Right);
            if (answer != Answer::Right) { EXPECT_EQ(LumoGUI::shownDialog(), below); }
            EXPECT_TRUE(Director::get().eventDispatcher().isEnabled());
        }
    }
}

TEST_F(Settings, TheGrownUpCheckSpeaksNoWordAndAsksInTheCurrentLanguage) {
    struct Case {
        int language;
        const char* title;
        const char* promptStart;
    };
    for (const Case& c : {Case{LANG_IN, "Khusus orang tua", "Ketuk jawaban dari:\n"},
                          Case{LANG_EN, "For grown-ups", "Tap the answer to:\n"}}) {
        SCOPED_TRACE(c.title);
        // Set before the screen is opened, so that the screen and the check are both made in this
        // language.
        PlayState::current().language = c.language;
        open();
        // Counted once the screen is open, so a voice that comes with opening it does not matter.
        // The part "voices_" matches the folders of both languages, so a word in the wrong
        // language is caught too.
        const int voices = screen_test::plays("voices_");
        ASSERT_TRUE(driver->tapNode("info"));
        driver->runFor(0.5);
        EXPECT_EQ(text("checkTitle"), c.title);
        EXPECT_EQ(text("prompt").rfind(c.promptStart, 0), 0u) << text("prompt");
        EXPECT_GE(screen_test::askedSum(*driver), 10);
        EXPECT_EQ(screen_test::plays("voices_"), voices);
        ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
        driver->runFor(0.3);
        EXPECT_TRUE(opened(semba::settings::kMakerWebPageUrl));
        // The count still has to be the same after the right answer, so passing the check is as
        // wordless as asking it.
        EXPECT_EQ(screen_test::plays("voices_"), voices);
    }
}

// The offline counterpart of the "store" way above: one frame after the tap there is no check, and
// a new settings screen stands in place of the old one.
TEST_F(Settings, TheMerchandiseButtonWithoutAConnectionOnlyRebuildsTheScreen) {
    host->internet = false;
    open();
    SceneSettings* before = settings();
    ASSERT_TRUE(driver->tapNode("merch"));
    driver->step();
    EXPECT_NE(LumoGUI::shownDialog(), "grown_up");
    ASSERT_NE(settings(), nullptr);
    EXPECT_NE(settings(), before);
}

}  // namespace
