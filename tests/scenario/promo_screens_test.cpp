// The exit dialog with promotion over the main menu (the back key alternating it with the exit
// question, its picture and buttons), and the more-apps and store pages with their loader, failure
// message, links and ways out, against the maker's servers stand-in.
#include <gtest/gtest.h>

#include "core/play_state.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "grown_up_check_support.h"
#include "promo/dialog_exit_ads.h"
#include "promo/scene_more.h"
#include "promo/scene_toko_lumo.h"
#include "promo_test_support.h"
#include "screens/scene_menu.h"
#include "services/app_settings.h"
#include "ui/grown_up_check.h"
#include "ui/screen_table.h"

using namespace engine;
using promo_test::PromoTest;

namespace {

// The helpers look up the running screen or open dialog on every call and keep no pointer, because
// following a link or reloading replaces the page object during a test.
class PromoScreens : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        if (IsSkipped()) return;
        setFrameWidth(1224);
        // Both are static members of SceneMenu, so they are set for every test and do not depend
        // on what an earlier one left. The hook lets the menu ask whether an exit picture is
        // there.
        SceneMenu::shouldShowExitAds = true;
        SceneMenu::exitAdsLoaded = &LumoCrossAdsDialog::isExitAdsLoaded;
    }
    // The hook is static and would outlast the test, so it is cleared before the base fixture
    // takes its own set-up down.
    void TearDown() override {
        SceneMenu::exitAdsLoaded = nullptr;
        PromoTest::TearDown();
    }
    void runMenu() {
        GrownUpCheck::notePassed();
        driver->runScene(ScreenTable::create("menu"));
        driver->runFor(1.5);
        ASSERT_NE(running<SceneMenu>(), nullptr);
    }
    // Null when no dialog is open or when the open one is another dialog, such as the plain exit
    // question.
    DialogExitAds* exitAds() const { return dynamic_cast<DialogExitAds*>(LumoGUI::openDialog()); }
    // Looks in the dialog's own menu. The download button carries the unit's name, so it is found
    // as "exit_ads_id".
    MenuItem* dialogButton(const std::string& name) const {
        return exitAds() ? dynamic_cast<MenuItem*>(exitAds()->menu()->childByName(name)) : nullptr;
    }
    void back() {
        driver->keyDown(KeyCode::Back);
        driver->keyUp(KeyCode::Back);
    }
    // The backend of the page running now, through which a test navigates as the web content
    // would. Null when no promotion page runs or it has no web view yet; fetch it again after a
    // page is rebuilt.
    NullWebViewBackend* nullView() const {
        auto* page = dynamic_cast<PromoPage*>(LumoGUI::runningScreen());
        return page && page->webView() ? dynamic_cast<NullWebViewBackend*>(page->webView()->backend()) : nullptr;
    }
    PromoPage* page() const { return dynamic_cast<PromoPage*>(LumoGUI::runningScreen()); }
    // False while no promotion page runs, so it can serve as a wait condition across a change of
    // page.
    bool loaded() const { return page() && page()->pageLoaded(); }
    // Both halves count: the loader must be seen and the web view hidden. Needs a running
    // promotion page, as the pointer is used unchecked.
    bool showsLoader() const { return page()->loader()->isVisible() && !page()->webView()->isVisible(); }
};

TEST_F(PromoScreens, TheBackKeyAlternatesTheTwoExitDialogsOnlyWhileTheExitPictureIsThere) {
    runMenu();
    // No exit picture yet: always the exit question.
    for (int i = 0; i < 2; ++i) {
        back();
        // Two rounds give the same answer, which shows that the turns do not alternate while there
        // is no picture. The second press of each round closes the dialog.
        EXPECT_EQ(LumoGUI::shownDialog(), "exit");
        back();
        driver->runFor(0.7);
        ASSERT_FALSE(LumoGUI::anyDialogUp());
    }
    putPicture("exit_ads_id");  // a picture from an earlier run is enough
    // Set again so that the sequence below begins with the promotion, whatever the presses above
    // left in the flag.
    SceneMenu::shouldShowExitAds = true;
    for (std::string expected : {"exit_ads", "exit", "exit_ads", "exit"}) {
        back();
        EXPECT_EQ(LumoGUI::shownDialog(), expected);
        // The promotion dialog is frozen while it opens, so the closing press waits until that is
        // over.
        driver->runFor(0.6);
        back();
        driver->runFor(0.7);
        ASSERT_FALSE(LumoGUI::anyDialogUp());
    }
    EXPECT_TRUE(hostCalled("logEvent v4_dialog_exit_ads"));
}

TEST_F(PromoScreens, TheExitDialogShowsTheUnitAndItsButtonsSlideIn) {
    putPicture("exit_ads_id");
    // Must come before the start of the promotion service, which asks for the list. With the
    // answer held back, the dialog has the stored picture but no id for its unit.
    server->setListTrouble(MakerServer::Trouble::Hang);
    LumoCrossAds::initWithPackageName(host->packageName);
    runMenu();
    back();
    DialogExitAds* dialog = exitAds();
    ASSERT_NE(dialog, nullptr);
    Sprite* picture = dialog->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(dialog->unitName(), "exit_ads_id");
    // The picture is fitted to a width of 778: one 1556 wide would get the scale 0.5.
    EXPECT_FLOAT_EQ(dialog->promotionScale(), 778 / picture->contentSize().width);
    // The opening starts 1.3 times too large and fully transparent, then shrinks and fades in.
    // With a final scale of 0.5 it would start at 0.65.
    EXPECT_FLOAT_EQ(picture->scale(), 1.3f * dialog->promotionScale());
    EXPECT_EQ(picture->opacity(), 0);
    EXPECT_TRUE(dialog->isFrozen());
    driver->runFor(0.6);
    EXPECT_FALSE(dialog->isFrozen());
    EXPECT_FLOAT_EQ(picture->scale(), dialog->promotionScale());
    EXPECT_EQ(picture->opacity(), 255);
    EXPECT_EQ(picture->position(), Vec2(512, 385));
    struct End {
        const char* name;
        Vec2 at;
    };
    // Resting places after the slide. The download and leave buttons lie 100 to either side of the
    // design centre, at x 612 and 412.
    for (const End& e : {End{"close", {898, 615}}, End{"exit_ads_id", {612, 223}}, End{"leave", {412, 223}}}) {
        MenuItem* b = dialogButton(e.name);
        ASSERT_NE(b, nullptr) << e.name;
        EXPECT_NEAR(b->position().x, e.at.x, 0.01) << e.name;
        EXPECT_NEAR(b->position().y, e.at.y, 0.01) << e.name;
        EXPECT_EQ(b->opacity(), 255) << e.name;
    }
    auto* frame = picture->childByName("frame");
    ASSERT_NE(frame, nullptr);
    // Compared with the picture's unscaled size, since the frame is its child; it is 7 larger in
    // width and in height.
    EXPECT_EQ(frame->contentSize(), Size(picture->contentSize().width + 7, picture->contentSize().height + 7));
    // The view was reported before the list arrived: id 0.
    ASSERT_TRUE(pump([&] { return server->count("/cross/v2/ads_view/") == 1; }, 5));
    EXPECT_EQ(server->requests().back().path, "/cross/v2/ads_view/0/com.example.app/android");
}

TEST_F(PromoScreens, ThePictureAndTheDownloadButtonOpenTheSameUnitAndTheDialogStays) {
    LumoCrossAds::initWithPackageName(host->packageName);
    // Waits until the unit is loaded, so the click below carries its real id, 101, and not the 0
    // of a unit without a list.
    ASSERT_TRUE(pump([] { return LumoCrossAds::isLoaded("exit_ads_id"); }, 10));
    runMenu();
    back();
    driver->runFor(0.6);
    Sprite* picture = exitAds()->picture();
    const Vec2 centre = Driver::centreOf(*picture);
    // A full picture height from the centre is half a height past the edge: for a picture 400
    // high, 200 beyond it.
    const Vec2 outside = centre + Vec2(0, picture->boundingBox().size.height);
    // Slides off the picture: nothing opens.
    driver->touchDown(centre);
    // The tag and the grey tint both mark the press. The tag goes back as soon as the finger
    // leaves, so lifting outside finds nothing pressed.
    EXPECT_EQ(picture->tag(), DialogExitAds::kPicturePressedTag);
    EXPECT_EQ(picture->color(), LumoRes::kButtonGrey);
    driver->touchMove(outside);
    EXPECT_EQ(picture->tag(), DialogExitAds::kPictureTag);
    driver->touchUp(outside);
    driver->runFor(0.3);
    EXPECT_TRUE(LinkOpener::opened().empty());
    // Slides off and back on, then lifts: it opens.
    driver->touchDown(centre);
    // Leaving the picture does not end the touch for it: the same finger coming back presses it
    // again, and the lift then counts.
    driver->touchMove(outside);
    driver->touchMove(centre);
    driver->touchUp(centre);
    // The link is opened once the check has been answered rightly, so the list of opened links is
    // read after it.
    ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
    driver->runFor(0.3);
    const std::string click = server->url("/cross/v2/ads_click/101/com.example.app/android");
    EXPECT_EQ(LinkOpener::opened(), std::vector<std::string>{click});
    driver->runFor(0.5);  // input is held while the check closes
    ASSERT_TRUE(driver->tapNode("exit_ads_id"));
    ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
    // The list grows with each opening, so the same address twice shows that the picture and the
    // button lead to the same unit.
    EXPECT_EQ(LinkOpener::opened(), (std::vector<std::string>{click, click}));
    EXPECT_TRUE(hostCalled("addParameter action_trigger=dialog_exit_ads"));
    EXPECT_TRUE(hostCalled("logEvent v4_clicked_exit_ad"));
    EXPECT_EQ(LumoGUI::shownDialog(), "exit_ads");
    driver->runFor(0.5);
    ASSERT_TRUE(driver->tapNode("leave"));
    // Leaving from this dialog ends the run of the director, and it still works after the
    // promotion has been opened twice.
    EXPECT_TRUE(Director::get().hasEnded());
}

// The picture is pressed where it is seen: just inside its left edge, not just outside it, not while
// it is hidden, and not where the download button lies over it.
TEST_F(PromoScreens, TheExitPictureIsPressedOnlyWhereItIsSeen) {
    putPicture("exit_ads_id");
    runMenu();
    back();
    driver->runFor(0.6);
    DialogExitAds* dialog = exitAds();
    ASSERT_NE(dialog, nullptr);
    Sprite* picture = dialog->picture();
    ASSERT_NE(picture, nullptr);
    // The box is in the space of the dialog, the picture's parent, and has to be converted to
    // world space before it is touched.
    const Rect box = picture->boundingBox();
    MenuItem* download = dialogButton("exit_ads_id");
    ASSERT_NE(download, nullptr);
    const Vec2 onButton = download->position();
    // Without this overlap the button case would press beside the picture and prove nothing about
    // which of the two takes the touch.
    ASSERT_TRUE(box.contains(onButton)) << "the download button lies over the picture's lower edge";
    struct Case {
        const char* what;
        Vec2 at;  // in the dialog's space
        bool hidden;
        bool pressed;
    };
    // The edge cases lie one unit to either side of the left edge. For a picture 778 wide centred
    // on x 512 that edge is at 123, so the presses fall at 122 and 124.
    const Case cases[] = {
        {"just left of the picture", {box.minX() - 1, box.midY()}, false, false},
        {"on the hidden picture", {box.midX(), box.midY()}, true, false},
        {"on the download button over the picture", onButton, false, false},
        {"just inside the picture", {box.minX() + 1, box.midY()}, false, true},
    };
    const Vec2 away = dialog->convertToWorldSpace({box.midX(), box.maxY() + 20});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hidden for the press alone and shown again after the lift, so that a hidden case does
        // not spoil the next one.
        picture->setVisible(!c.hidden);
        driver->touchDown(dialog->convertToWorldSpace(c.at));
        // Read while the finger is still down, because moving off the picture clears the pressed
        // tag.
        EXPECT_EQ(picture->tag() == DialogExitAds::kPicturePressedTag, c.pressed);
        // Lifted off the picture, so nothing opens.
        driver->touchMove(away);
        driver->touchUp(away);
        picture->setVisible(true);
        driver->runFor(0.2);
    }
    EXPECT_TRUE(LinkOpener::opened().empty());
    EXPECT_EQ(LumoGUI::shownDialog(), "exit_ads");
}

TEST_F(PromoScreens, TheMoreAppsPageLoadsBehindTheLoaderAndLinksOpenOutsideIt) {
    // With this flag clear, leaving the page does not lead back to the main menu.
    PlayState::current().moreFromMenu = false;
    PlayState::current().language = LANG_EN;
    // Notes a passed check beforehand, so the page starts its load without asking.
    GrownUpCheck::notePassed();
    driver->runScene(ScreenTable::create("more"));
    EXPECT_TRUE(hostCalled("logEvent v4_v4_scn_more_apps"));
    ASSERT_NE(nullView(), nullptr);
    EXPECT_EQ(NullWebViewBackend::loaded(), std::vector<std::string>{server->url("/brand/semba?lang=en")});
    EXPECT_TRUE(showsLoader());
    driver->runFor(0.3);
    // 0.3 s holds four turns of 0.075 s, and 4 x 30 = 120 degrees. The remainder takes off whole
    // rounds.
    EXPECT_NEAR(std::fmod(page()->loader()->rotation(), 360.f), 120, 0.01);  // 30 degrees every 0.075 s
    ASSERT_TRUE(pump([&] { return loaded(); }, 10));
    // The change from the loader to the web view is looked for one frame after the load is
    // reported.
    driver->step();
    EXPECT_FALSE(page()->loader()->isVisible());
    EXPECT_TRUE(page()->webView()->isVisible());
    EXPECT_TRUE(nullView()->visible());
    EXPECT_EQ(nullView()->frame(), Rect(0, 0, 1224, 768));

    // A link: opened outside, and the brand page is built afresh without asking again.
    PromoPage* before = page();
    nullView()->navigateTo(server->url("/app/farm_puzzle"));
    EXPECT_EQ(LinkOpener::opened(), std::vector<std::string>{server->url("/app/farm_puzzle")});
    driver->step();
    // The old pointer is compared and not followed, since its page has been replaced by now.
    ASSERT_NE(page(), before);
    ASSERT_TRUE(pump([&] { return loaded(); }, 10));
    EXPECT_EQ(NullWebViewBackend::loaded().back(), server->url("/brand/semba?lang=en"));

    // The maker's exit link leaves, to the settings screen (the flag is clear).
    nullView()->navigateTo(AppSettings::get().pageExitMarker);
    driver->step();
    EXPECT_EQ(page(), nullptr);
    EXPECT_TRUE(ScreenTable::has("settings"));
    // Counted over the whole test: following the link and building the page again add no touch
    // sound to the one of leaving.
    EXPECT_EQ(screen_test::plays("sfx/touch"), 1);
}

TEST_F(PromoScreens, APageLeftWhileItsGrownUpCheckIsUpIsGoneWithIt) {
    driver->runScene(ScreenTable::create("menu"));
    driver->runFor(1);
    // The count of live nodes with the menu alone is the measure for the end of the test.
    const size_t menuNodes = Node::liveCount();
    driver->runScene(ScreenTable::create("more"));  // no guarded button before it: the page asks
    driver->runFor(0.5);
    ASSERT_EQ(LumoGUI::shownDialog(), "grown_up");
    // The scene is replaced while the check is still open and unanswered; neither the page nor the
    // dialog is closed first.
    driver->runScene(ScreenTable::create("menu"));
    driver->runFor(1);
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    // The slack of four allows for small differences between two runs of the menu. If the check
    // and its page held each other, their nodes would stay in the count.
    EXPECT_LE(Node::liveCount(), menuNodes + 4) << "the page and its check were kept alive";
}

TEST_F(PromoScreens, APageThatCannotBeLoadedKeepsTheLoaderAndSaysSo) {
    PlayState::current().moreFromMenu = true;
    server->setListTrouble(MakerServer::Trouble::None);
    const std::string up = server->url();
    server.reset();  // nothing answers
    for (const char* screen : {"more", "store"}) {
        SCOPED_TRACE(screen);
        // The first message in the list is the one examined, so each round must begin with an
        // empty list.
        MessageBox::clearShown();
        GrownUpCheck::notePassed();
        driver->runScene(ScreenTable::create(screen));
        ASSERT_TRUE(pump([] { return !MessageBox::shown().empty(); }, 10));
        EXPECT_EQ(MessageBox::shown()[0].title, "Connection Failed");
        EXPECT_EQ(MessageBox::shown()[0].text, "Could not connect to server.\nCheck your internet connection");
        EXPECT_TRUE(showsLoader());
        // The back key leaves (to the main menu: the flags are set) and a second one does nothing more.
        PlayState::current().storeFromMenu = true;
        // Both presses come before the next frame, so the second arrives while the first one's
        // leaving is still under way. The single touch sound below shows that it was ignored.
        back();
        back();
        driver->step();
        EXPECT_NE(running<SceneMenu>(), nullptr);
        EXPECT_EQ(screen_test::plays("sfx/touch"), 1);
        // Lets the second screen's round count its own touch sound from zero.
        AudioPlayer::get().clearHistory();
    }
}

TEST_F(PromoScreens, AFirstPageAwayFromTheMakersHostsIsNotLoadedAndSaysSo) {
    // The page's address holds the maker's domain only in its query; a redirect the null web view
    // cannot put to the page fails the load as well.
    const std::string lookalike = "http://example.invalid/x?" + AppSettings::get().makerDomain;
    const std::string redirecting = server->url("/cross/v2/ads_click/1/com.example.app/android");
    for (const char* screen : {"more", "store"}) {
        for (const std::string& base : {lookalike, redirecting}) {
            SCOPED_TRACE(std::string(screen) + " " + base);
            // Both addresses get the same value, so the round works for whichever of the two pages
            // it opens.
            AppSettings::get().moreAppsServerUrl = AppSettings::get().storeServerUrl = base;
            MessageBox::clearShown();
            NullWebViewBackend::clearLoaded();
            GrownUpCheck::notePassed();
            driver->runScene(ScreenTable::create(screen));
            ASSERT_TRUE(pump([] { return !MessageBox::shown().empty(); }, 10));
            EXPECT_EQ(MessageBox::shown()[0].title, "Connection Failed");
            EXPECT_TRUE(showsLoader());
            EXPECT_FALSE(page()->pageLoaded());
            // The lookalike is turned down by its address alone. The redirecting address is on the
            // maker's own server, so nothing is said here about whether the web view received it.
            if (base == lookalike) { EXPECT_TRUE(NullWebViewBackend::loaded().empty()) << "refused before any load"; }
        }
    }
}

TEST_F(PromoScreens, TheStorePageKeepsTheMakersLinksInsideAndWalksBackBeforeItLeaves) {
    PlayState::current().storeFromMenu = false;
    GrownUpCheck::notePassed();
    driver->runScene(ScreenTable::create("store"));
    auto* store = dynamic_cast<SceneTokoLumo*>(page());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(hostCalled("logEvent v4_scn_junior_store"));
    const std::string home = server->url("/com.example.app/android?lang=id");
    EXPECT_EQ(NullWebViewBackend::loaded(), std::vector<std::string>{home});
    EXPECT_NE(store->childByName("header"), nullptr);
    EXPECT_EQ(store->childByName("header")->position(), Vec2(512, 698));
    MenuItem* close = dynamic_cast<MenuItem*>(store->menu()->childByName("close"));
    MenuItem* reload = dynamic_cast<MenuItem*>(store->menu()->childByName("reload"));
    ASSERT_TRUE(close && reload);
    // On a frame 1224 wide the left edge lies at x -100 in design units and the right one at 1124,
    // so each button sits 44 in from its edge: -56 and 1080.
    EXPECT_EQ(close->position(), Vec2(-100 + 44, 726));
    EXPECT_EQ(reload->position(), Vec2(1080, 726));
    // The button is there from the start but has no size; it has popped up by 0.7 s after the
    // load.
    EXPECT_EQ(close->scale(), 0);
    ASSERT_TRUE(pump([&] { return loaded(); }, 10));
    EXPECT_FALSE(store->firstPageLoading());
    driver->runFor(0.7);
    EXPECT_NEAR(close->scale(), 1, 0.05);
    // The web view stops at 643 of 768, leaving a strip of 125 for the header at y 698 and the
    // buttons at 726.
    EXPECT_EQ(nullView()->frame(), Rect(0, 0, 1224, 643));

    // The maker's own pages stay inside; others open outside and are refused.
    const std::string item = server->url("/com.example.app/android/item/2?lang=id");
    nullView()->navigateTo(item);
    EXPECT_TRUE(showsLoader());
    // Two entries in the history are the home page and the item. Waiting for the loader to go as
    // well means that the item has finished loading.
    ASSERT_TRUE(pump([&] { return nullView()->history().size() == 2 && !showsLoader(); }, 10));
    nullView()->navigateTo("https://www.example.org/");
    // The maker's name in the query of another host is no page of the maker.
    const std::string lookalike = "http://example.invalid/x?" + AppSettings::get().makerDomain;
    nullView()->navigateTo(lookalike);
    // Both links went outside, in the order followed, while the view's own history still ends with
    // the item.
    EXPECT_EQ(LinkOpener::opened(), (std::vector<std::string>{"https://www.example.org/", lookalike}));
    EXPECT_EQ(nullView()->history().back(), item);

    // Back walks to the store's first page, then leaves for the settings screen; close and back
    // together leave once.
    back();
    // The press is used up by the step from the item to the home page, so the store page is still
    // the same object afterwards.
    ASSERT_TRUE(pump([&] { return nullView()->history().size() == 1 && !showsLoader(); }, 10));
    EXPECT_EQ(page(), store);
    // The tap on close and the back key follow each other with no frame run between them, so both
    // reach a page that is about to leave.
    const Vec2 at = Driver::centreOf(*close);
    driver->touchDown(at);
    driver->touchUp(at);
    back();
    driver->step();
    EXPECT_EQ(page(), nullptr);
    // One sound for the whole test: walking back inside the store plays none, and the second way
    // out is ignored.
    EXPECT_EQ(screen_test::plays("sfx/touch"), 1);
}

TEST_F(PromoScreens, TheStoresReloadButtonBuildsTheStorePageAgain) {
    GrownUpCheck::notePassed();
    driver->runScene(ScreenTable::create("store"));
    ASSERT_TRUE(pump([&] { return loaded(); }, 10));
    driver->runFor(0.7);  // the button has popped up
    PromoPage* before = page();
    ASSERT_TRUE(driver->tapNode("reload"));
    driver->step();
    ASSERT_NE(page(), before);
    ASSERT_NE(dynamic_cast<SceneTokoLumo*>(page()), nullptr);
    // The new page starts unloaded, so the wait below is for its own load and cannot be met by the
    // old page's.
    EXPECT_FALSE(page()->pageLoaded());
    ASSERT_TRUE(pump([&] { return loaded(); }, 10));
    // One load for each page built. The second went through without another grown-up check being
    // answered.
    EXPECT_EQ(NullWebViewBackend::loaded().size(), 2u);
}

}  // namespace
