// The exit question, the rating stars and the feedback form: the star hit rule and timings, the send
// rules and messages, the request arriving byte for byte at a loopback feedback service, and a failed
// send kept and delivered on the next start.
#include <gtest/gtest.h>

#include <chrono>

#include "../unit/loopback_server.h"
#include "app/app_delegate.h"
#include "engine/render/render_system.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "engine/ui/text_input.h"
#include "parents_support.h"
#include "screens/dialog_feedback.h"
#include "screens/dialog_rating.h"
#include "screens/scene_menu.h"
#include "services/feedback_service.h"

using namespace engine;
using testing_support::LoopbackServer;

namespace {

class Parents : public screen_test::ParentsTest {
protected:
    DialogRating* rating() const { return dynamic_cast<DialogRating*>(LumoGUI::openDialog()); }
    DialogFeedback* form() const { return dynamic_cast<DialogFeedback*>(LumoGUI::openDialog()); }
    Node* sendButton() const { return driver->find("send"); }
    void openRating() {
        open();
        ASSERT_TRUE(driver->tapNode("feedback"));
        driver->runFor(0.3);
        ASSERT_NE(rating(), nullptr);
    }
    // Fills the form with a valid name and address and a suggestion.
    // The app's own start-up (which sends kept feedback), then back to the plain asset tree.
    void startApp() {
        AppDelegate::libraryInit();
        ASSERT_TRUE(AppDelegate::instance()->applicationDidFinishLaunching());
        EncryptManager::getInstance().setEncryptEnabled(false, {}, {}, 0);
        RenderSystem::uninstall();
    }
    static std::vector<LoopbackServer::Recorded> feedbacks(LoopbackServer& server) {
        std::vector<LoopbackServer::Recorded> out;
        for (auto& r : server.recorded())
            if (r.path == "/v1/feedback") out.push_back(r);
        return out;
    }
    void fillForm(const std::string& review = "Bagus sekali") {
        typeInto("name", "Budi");
        typeInto("email", "budi@example.com");
        typeInto("suggestion", review);
    }
};

TEST_F(Parents, TheExitQuestionClosesTheAppAsksForReviewsAgainAndAgainAndClosesOnBack) {
    open("menu");
    driver->runFor(1.5);
    driver->keyPress(KeyCode::Back);
    driver->runFor(0.3);
    ASSERT_EQ(LumoGUI::shownDialog(), "exit");
    EXPECT_TRUE(hostCalled("logEvent v4_SceneDialogExit"));
    EXPECT_EQ(driver->find("close")->position(), Vec2(891, 633));
    EXPECT_EQ(driver->find("exit")->position(), Vec2(416, 206));
    EXPECT_EQ(driver->find("review")->position(), Vec2(610, 206));
    // Each review press asks the host again (through the check); the dialog stays.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(driver->tapNode("review"));
        driver->runFor(0.5);
        ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
        driver->runFor(0.6);
        EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "showRate"), round);
        EXPECT_EQ(LumoGUI::shownDialog(), "exit");
    }
    driver->keyPress(KeyCode::Back);
    driver->runFor(0.6);
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    // The exit button ends the app's main loop.
    driver->keyPress(KeyCode::Back);
    driver->runFor(0.3);
    ASSERT_TRUE(driver->tapNode("exit"));
    EXPECT_TRUE(Director::get().hasEnded());
}

TEST_F(Parents, ACheckOverADialogLeavesThatDialogsContinuationForItsOwnClose) {
    open("menu");
    driver->runFor(1.5);
    int ran = 0;
    // The exit question, opened as the menu's back key does, with what its opener wants after its close.
    LumoGUI::showDialog(LumoGUI::runningScreen(), "exit", {.onClosed = [&ran] { ++ran; }});
    driver->runFor(0.3);
    ASSERT_EQ(LumoGUI::shownDialog(), "exit");
    for (bool right : {false, true}) {
        ASSERT_TRUE(driver->tapNode("review"));
        driver->runFor(0.5);
        ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver, right));
        driver->runFor(0.6);
        EXPECT_EQ(ran, 0);
        EXPECT_EQ(LumoGUI::shownDialog(), "exit");
    }
    EXPECT_TRUE(hostCalled("showRate"));
    driver->keyPress(KeyCode::Back);
    driver->runFor(0.3);
    EXPECT_EQ(ran, 1);
}

TEST_F(Parents, AStarTapCountsOnlyWithinTenUnitsAndTheLeftmostStarWins) {
    openRating();
    EXPECT_TRUE(hostCalled("logEvent v4_dialog_rate_inside_app"));
    const auto& stars = rating()->stars();
    ASSERT_EQ(stars.size(), 5u);
    EXPECT_EQ(stars[0].empty->position(), Vec2(336, 383));
    EXPECT_EQ(stars[4].empty->position(), Vec2(688, 383));
    const Rect a = stars[1].empty->boundingBox(), b = stars[2].empty->boundingBox();
    const float gap = b.minX() - a.maxX();
    ASSERT_GT(gap, 20) << "the stars must leave a gap wider than two tap radii";
    const float y = a.midY();
    // The stars are placed on the stage; a finger lands in world coordinates.
    auto at = [&](float x) { return rating()->convertToWorldSpace({x, y}); };
    // In the middle of the gap, more than 10 from both: nothing.
    driver->tap(at(a.maxX() + gap / 2));
    driver->runFor(1.2);
    EXPECT_EQ(LumoGUI::shownDialog(), "rating");
    EXPECT_FALSE(stars[1].filled->isVisible());
    EXPECT_FALSE(stars[2].filled->isVisible());
    // 9 units right of the second star: the second star, two stars.
    driver->tap(at(a.maxX() + 9));
    EXPECT_TRUE(stars[1].filled->isVisible());
    EXPECT_FALSE(stars[2].filled->isVisible());
    EXPECT_EQ(DialogFeedback::STAR_COUNT, 2);
    // A second tap while the choice is shown does nothing.
    driver->tapNode("star4");
    EXPECT_FALSE(stars[4].filled->isVisible());
    EXPECT_EQ(DialogFeedback::STAR_COUNT, 2);
}

// The first star as the finger meets it from the left: 11 units off its edge and on the star while
// it is hidden, nothing; 9 units off, the star (the two misses leave the dialog waiting).
TEST_F(Parents, AStarAnswersATapOnlyWhereItIsSeen) {
    openRating();
    const DialogRating::stBintang first = rating()->stars().at(0);
    struct Case {
        const char* what;
        float leftOfEdge;
        bool hidden;
        int stars;
    };
    const Case cases[] = {
        {"11 left of the first star", 11, false, 0},
        {"on the first star while it is hidden", -30, true, 0},
        {"9 left of the first star", 9, false, 1},
    };
    DialogFeedback::STAR_COUNT = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first.empty->setVisible(!c.hidden);
        const Rect box = first.empty->boundingBox();
        driver->tap(rating()->convertToWorldSpace({box.minX() - c.leftOfEdge, box.midY()}));
        first.empty->setVisible(true);
        EXPECT_EQ(DialogFeedback::STAR_COUNT, c.stars);
        EXPECT_EQ(first.filled->isVisible(), c.stars == 1);
    }
}

TEST_F(Parents, TheFirstStarLeadsToTheFormAfterOneSecond) {
    openRating();
    // The back key during the first 0.25 s does nothing (the dialog was opened 0.3 s ago here, so
    // open a fresh one).
    driver->keyPress(KeyCode::Back);
    driver->runFor(0.7);
    ASSERT_FALSE(LumoGUI::anyDialogUp());
    ASSERT_TRUE(driver->tapNode("feedback"));
    driver->step();
    driver->keyPress(KeyCode::Back);
    EXPECT_EQ(LumoGUI::shownDialog(), "rating");
    driver->runFor(0.3);

    ASSERT_TRUE(driver->tapNode("star0"));
    EXPECT_EQ(DialogFeedback::STAR_COUNT, 1);
    EXPECT_EQ(screen_test::plays("bubble_pop2"), 1);
    EXPECT_TRUE(rating()->stars()[0].filled->isVisible());
    driver->runFor(0.95);
    EXPECT_EQ(LumoGUI::shownDialog(), "rating");
    driver->runFor(0.1);
    EXPECT_EQ(LumoGUI::shownDialog(), "feedback");
    EXPECT_TRUE(hostCalled("addParameter rate_star=1"));
    EXPECT_TRUE(hostCalled("logEvent v4_rate_inside_app"));
    EXPECT_TRUE(hostCalled("logEvent v4_dialog_feedback_inside_app"));
    EXPECT_FALSE(hostCalled("showRate"));
}

TEST_F(Parents, TheFourthStarFillsFourPopsThemAndOpensTheRatingPageAfterTheClose) {
    openRating();
    ASSERT_TRUE(driver->tapNode("star3"));
    const auto& stars = rating()->stars();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stars[i].filled->isVisible(), i <= 3) << i;
    EXPECT_GE(stars[3].filled->scale(), 0.9f);  // the pop starts at 0.9 (a frame ago)
    EXPECT_LT(stars[3].filled->scale(), 1.0f);
    EXPECT_EQ(screen_test::plays("bubbling"), 1);
    driver->runFor(0.2);
    for (int i = 0; i <= 3; ++i) EXPECT_FLOAT_EQ(stars[i].filled->scale(), 1) << i;
    driver->runFor(0.85);
    EXPECT_EQ(LumoGUI::openDialog(), nullptr);  // closing; the page waits for the close and the check
    driver->runFor(0.2);
    EXPECT_EQ(LumoGUI::shownDialog(), "grown_up");
    EXPECT_FALSE(hostCalled("showRate"));
    driver->runFor(0.5);
    ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
    driver->runFor(0.3);
    EXPECT_TRUE(hostCalled("showRate"));
    EXPECT_TRUE(hostCalled("addParameter rate_star=4"));
}

TEST_F(Parents, TheSendButtonNeedsMoreThanFourBytesOfSuggestion) {
    open();
    rate(3);
    typeInto("suggestion", "abcd");
    EXPECT_FALSE(sendButton()->isVisible());
    // The fifth byte crosses the limit: "abcd" hides the button and "abcde" shows it. Visibility
    // and the enabled state are checked apart, as both must change together.
    driver->typeText("e");
    EXPECT_TRUE(sendButton()->isVisible());
    EXPECT_TRUE(dynamic_cast<MenuItem*>(sendButton())->isEnabled());
    EXPECT_EQ(text("counter"), "5/999");
    driver->typeText("\b");
    EXPECT_FALSE(sendButton()->isVisible());
    EXPECT_FALSE(dynamic_cast<MenuItem*>(sendButton())->isEnabled());
    // "é" is one character but two bytes: "ab" + "é" is 4 bytes, one more "é" makes 6.
    driver->typeText("\b\b\u00e9");
    EXPECT_FALSE(sendButton()->isVisible());
    // The counter counts characters while the button rule counts bytes: "abé" is 3 characters but
    // 4 bytes.
    EXPECT_EQ(text("counter"), "3/999");
    driver->typeText("\u00e9");
    EXPECT_TRUE(sendButton()->isVisible());
    // The counter follows the field being typed in.
    typeInto("name", "Ani");
    // The suggestion holds four characters by now, so a 3 can only come from the name "Ani".
    EXPECT_EQ(text("counter"), "3/999");
}

TEST_F(Parents, SendingRefusesAMissingNameAShortAddressAndABadAddressEachWithItsMessage) {
    struct Case {
        const char* name;
        const char* email;
        const char* message;
    };
    const Case cases[] = {
        {"", "budi@example.com", "Nama harus diisi.\nMohon lengkapi terlebih dulu."},
        {"Budi", "a@b", "Email harus diisi.\nMohon lengkapi terlebih dulu."},
        {"Budi", "", "Email harus diisi.\nMohon lengkapi terlebih dulu."},
        {"Budi", "budi@example", "Email anda salah.\nMohon periksa kembali."},
        {"Budi", "@example.com", "Email anda salah.\nMohon periksa kembali."},
        {"Budi", "budi @example.com", "Email anda salah.\nMohon periksa kembali."},
    };
    open();
    rate(2);
    typeInto("suggestion", "hello there");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        form()->nameField()->setText(c.name);
        form()->emailField()->setText(c.email);
        ASSERT_TRUE(driver->tapNode("send"));
        EXPECT_EQ(message(), c.message);
        driver->runFor(2.1);
        EXPECT_EQ(message(), "");
        // The form keeps its texts.
        ASSERT_EQ(LumoGUI::shownDialog(), "feedback");
        EXPECT_EQ(form()->emailField()->text(), c.email);
        EXPECT_EQ(form()->suggestionField()->text(), "hello there");
    }
    EXPECT_EQ(FeedbackService::pendingCount(), 0u);
}

TEST_F(Parents, TheEmailCheckMatchesTheWholeText) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {{"budi@example.com", true},   {"budi.s@mail.example.co", true}, {"b_s@x.y", true},
                          {"budi@example", false},      {"@example.com", false},          {"bu di@example.com", false},
                          {"budi@example.com.", false}, {"x budi@example.com", false},    {"budi@@example.com", false},
                          {"budi@example.com\n", false}};
    for (const Case& c : cases) EXPECT_EQ(DialogFeedback::is_email_valid(c.text), c.valid) << c.text;
}

TEST_F(Parents, AReviewWithEveryAwkwardCharacterArrivesByteForByteInOrder) {
    LoopbackServer server;
    AppSettings::get().feedbackServerUrl = server.url("/record");
    host->packageName = "com.example.farm";
    host->deviceModel = "Tab & Co";
    host->osVersion = "14.2 build 7731";
    const std::string review = "A&B=C #1 100% a+b\nbaris dua \xF0\x9F\x90\x94 ok";
    open();
    rate(3);
    fillForm(review);
    ASSERT_TRUE(driver->tapNode("send"));
    EXPECT_TRUE(hostCalled("logEvent v4_v4_send_feedback_inside_app"));
    driver->runFor(0.3);
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    EXPECT_EQ(message(), "Terima kasih");
    ASSERT_TRUE(testing_support::drainUntil([&] { return FeedbackService::pendingCount() == 0; }));
    const auto got = server.recorded();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, "/v1/feedback");
    EXPECT_EQ(got[0].param("review"), review);
    EXPECT_EQ(got[0].param("name"), "Budi");
    EXPECT_EQ(got[0].param("email"), "budi@example.com");
    EXPECT_EQ(got[0].param("rating"), "3");
    // The parameters in their order, each value percent-encoded; the device's model and system version
    // stay on it.
    const std::string query = got[0].target.substr(got[0].target.find('?') + 1);
    EXPECT_EQ(query.substr(0, query.find("&name=")),
              "app_package=com.example.farm&app_version=" + AppSettings::get().appVersion +
                  "&app_language=IN&device_model=-&device_series=-&device_language=IN&platform=android"
                  "&os_version=-&rating=3");
    for (const char* told : {"Tab", "7731"}) EXPECT_EQ(got[0].target.find(told), std::string::npos) << told;
    EXPECT_NE(query.find("&review=A%26B%3DC%20%231%20100%25%20a%2Bb%0Abaris%20dua%20%F0%9F%90%94%20ok"),
              std::string::npos)
        << query;
    // Nothing typed reaches the log.
    for (const char* typed : {"Budi", "budi@example.com", "A&B", "baris dua"})
        EXPECT_FALSE(driver->logged(typed)) << typed;
}

TEST_F(Parents, AFailedSendIsKeptAndDeliveredOnceOnTheNextStart) {
    LoopbackServer server;
    struct Case {
        const char* how;
        std::string url;
    };
    const Case cases[] = {{"no connection", testing_support::refusedUrl() + "x"},
                          {"error answer", server.url("/missing")},
                          {"not TLS", "http://feedback.example"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        AppSettings::get().feedbackServerUrl = c.url;
        open();
        rate(1);
        fillForm("Tolong tambah lagu");
        ASSERT_TRUE(driver->tapNode("send"));
        driver->runFor(0.3);
        EXPECT_EQ(message(), "Terima kasih");
        // The answer (or its absence) has come back: the feedback is still kept.
        testing_support::drainUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(FeedbackService::pendingCount(), 1u);
        EXPECT_FALSE(driver->logged("Tolong"));

        // The next start, with the service reachable: delivered once, then forgotten.
        AppSettings::get().feedbackServerUrl = server.url("/record");
        AppSettings::get().contentServerUrl = server.url("/record");
        host->internet = true;
        const size_t before = feedbacks(server).size();
        restart();
        startApp();
        EXPECT_EQ(FeedbackService::pendingCount(), 0u);
        ASSERT_TRUE(testing_support::drainUntil([&] { return feedbacks(server).size() == before + 1; }));
        EXPECT_EQ(feedbacks(server).back().param("review"), "Tolong tambah lagu");
        EXPECT_EQ(feedbacks(server).back().param("rating"), "1") << feedbacks(server).back().target;
        // A later start sends nothing more.
        restart();
        startApp();
        testing_support::drainUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(feedbacks(server).size(), before + 1);
        restart();
        setFrameWidth(1224);
        host->internet = false;
    }
}

TEST_F(Parents, KeptFeedbackWaitsForAConnectionAndIsNotSentTwice) {
    LoopbackServer server;
    AppSettings::get().feedbackServerUrl = testing_support::refusedUrl() + "x";
    // Goes straight to the service with one parameter and no form, since only the keeping and
    // sending is tested here.
    FeedbackService::send({{"review", "one"}});
    testing_support::drainUntil([] { return false; }, std::chrono::milliseconds(300));
    ASSERT_EQ(FeedbackService::pendingCount(), 1u);
    AppSettings::get().feedbackServerUrl = server.url("/record");
    host->internet = false;
    FeedbackService::sendPending();
    // Without a connection sendPending() leaves the entry alone, so being offline does not use up
    // its one further try.
    EXPECT_EQ(FeedbackService::pendingCount(), 1u);
    // The second try fails too: the entry is gone all the same.
    AppSettings::get().feedbackServerUrl = server.url("/missing");
    host->internet = true;
    FeedbackService::sendPending();
    EXPECT_EQ(FeedbackService::pendingCount(), 0u);
    testing_support::drainUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(FeedbackService::pendingCount(), 0u);
    // The recording address was set only while the host was offline, so an entry here would mean
    // that something was sent without a connection.
    EXPECT_TRUE(server.recorded().empty());
    // The address rule: TLS, or this machine only.
    for (const char* url :
         {"https://feedback.example", "http://127.0.0.1:8080", "http://localhost/x", "http://[::1]:9"})
        EXPECT_TRUE(FeedbackService::isSecureAddress(url)) << url;
    for (const char* url : {"http://feedback.example", "http://127.0.0.1.example.com", "http://127.0.0.1@evil.example",
                            "ftp://127.0.0.1", "https://", ""})
        EXPECT_FALSE(FeedbackService::isSecureAddress(url)) << url;
}

}  // namespace
