// Languages and their codes, stored settings, layout helpers, random numbers, analytics and host calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "engine/action/actions.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/render/texture.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "engine/ui/button_menu.h"
#include "services/host_bridge.h"
#include "services/lumo_analytics.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {
// Gives each test its own directory, settings store and recording host, and puts the shared
// language state back to a known start. The process id in the directory name keeps test processes
// running at the same time apart.
struct Fixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("semba-gv-" + std::to_string(::getpid()));
    // Not owned: HostBridge takes the bridge over in SetUp, and this pointer is valid only while
    // that bridge stays installed.
    RecordingHostBridge* host = nullptr;
    // Read when the fixture is constructed, before a test can change the path, so TearDown can put
    // the old one back.
    std::string oldWritable = FileService::get().writablePath();
    void SetUp() override {
        // Clears what an earlier run with the same process id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
        KeyValueStore::reset((dir / "settings.sqlite").string());
        auto bridge = std::make_unique<RecordingHostBridge>();
        host = bridge.get();
        HostBridge::install(std::move(bridge));
        // These are process-wide, so without this a language set by one test would leak into the
        // next.
        PlayState::current().language = PlayState::current().deviceLanguage = 0;
        LumoRes::prefixLang = "IN";
    }
    void TearDown() override {
        FileService::get().setWritablePath(oldWritable);
        // The store is reset before the directory that holds its file is removed.
        KeyValueStore::reset();
        fs::remove_all(dir);
    }
};
using GlobalVarTest = Fixture;
}  // namespace

TEST_F(GlobalVarTest, LanguageCodesFollowTheTableAndUnknownIdsAreEnglish) {
    EXPECT_EQ(GlobalVar::getLanguageCode(0), "IN");
    EXPECT_EQ(GlobalVar::getLanguageCode(12), "ZH_rHK");
    EXPECT_EQ(GlobalVar::getLanguageCode(13), "ZH_rTW");
    // The table ends at 13, so 14 is the first id past it. Of the negative ids, -5 is unknown, but
    // -1 has a meaning of its own, tested below.
    for (int id : {14, 100, -5}) EXPECT_EQ(GlobalVar::getLanguageCode(id), "EN") << id;
    EXPECT_EQ(GlobalVar::getLanguage(), 0);  // nothing stored
    GlobalVar::setLanguage(LANG_VI);
    EXPECT_EQ(LumoRes::prefixLang, "IN");  // setLanguage leaves the prefix alone
    // -1 asks for the current language, and this call also updates the prefix: it was still IN on
    // the line before and is VI after it.
    EXPECT_EQ(GlobalVar::getLanguageCode(-1), "VI");
    EXPECT_EQ(LumoRes::prefixLang, "VI");
    EXPECT_TRUE(LumoUserData::LoadBoolData("SET_LANG", false));
    // The default is -1, which is no language, so a value that was never stored could not pass.
    EXPECT_EQ(LumoUserData::LoadIntData("USER_LANG", -1), LANG_VI);
}

TEST_F(GlobalVarTest, StoredValuesSurviveReopeningAndFalseIsNotTheDefault) {
    LumoUserData::SaveBoolData("MUSIC", false);
    LumoUserData::SaveIntData("photoCounter", 12);
    LumoUserData::SaveFloatData("f", 0.25f);
    LumoUserData::SaveStringData("APP_VERSION", "1.2.3");
    // Opening the same file again means the values below have to come from the disk, not from
    // memory.
    KeyValueStore::reset((dir / "settings.sqlite").string());
    // The default is the opposite of the stored value, so a stored false that was taken for a
    // missing value would show up as true.
    EXPECT_FALSE(LumoUserData::LoadBoolData("MUSIC", true));
    EXPECT_EQ(LumoUserData::LoadIntData("photoCounter", 0), 12);
    EXPECT_FLOAT_EQ(LumoUserData::LoadFloatData("f", 0), 0.25f);
    EXPECT_EQ(LumoUserData::LoadStringData("APP_VERSION", ""), "1.2.3");
    EXPECT_EQ(LumoUserData::LoadStringData("never", "dflt"), "dflt");
}

TEST_F(GlobalVarTest, InitLanguagePicksTheFirstCodeTheHostConfirms) {
    // The fixture starts both languages at 0 and the prefix at IN, so all three expectations below
    // need a real change.
    host->deviceLanguage = "FR";
    GlobalVar::initLanguage();
    EXPECT_EQ(PlayState::current().language, LANG_FR);
    EXPECT_EQ(PlayState::current().deviceLanguage, LANG_FR);
    EXPECT_EQ(LumoRes::prefixLang, "FR");
}

TEST_F(GlobalVarTest, SetAnchorKeepsThePictureInPlace) {
    auto n = Node::create();
    n->setContentSize({80, 100});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(300, 400);
    Rect before = n->boundingBox();
    GlobalVar::setAnchor(n, {0.5f, 0});
    // The box reaches from y 350 to 450. The new anchor is the middle of its lower edge, so the
    // position drops from 400 to 350 while the box stays.
    EXPECT_EQ(n->position(), Vec2(300, 350));
    EXPECT_EQ(n->boundingBox(), before);
    // At double scale the box is 160 x 200, so a correction worked out from the unscaled content
    // size would shift it.
    n->setScale(2);
    before = n->boundingBox();
    GlobalVar::setAnchor(n, {1, 1});
    EXPECT_EQ(n->boundingBox(), before);
}

TEST_F(GlobalVarTest, AddChildFromParentPlacesChildrenInTheThreeWays) {
    auto parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setPosition(500, 300);
    auto centred = Node::create(), outside = Node::create(), offset = Node::create();
    centred->setPosition(10, -10);
    outside->setPosition(520, 310);
    offset->setPosition(1, 2);
    // The type of the third argument picks the overload: an int is the z-order, a bool says
    // whether the position is already relative to the parent's centre, and two floats are an added
    // offset. Changing 4 to 4.0f or false to 0 would call something else or not compile.
    GlobalVar::addChildFromParent(centred, parent, 4);
    GlobalVar::addChildFromParent(outside, parent, false);
    GlobalVar::addChildFromParent(offset, parent, 5.0f, 6.0f);
    // The parent's centre is (100, 50), so (10, -10) becomes (110, 40).
    EXPECT_EQ(centred->position(), Vec2(110, 40));
    EXPECT_EQ(centred->localZOrder(), 4);
    // The position was given in the parent's surroundings: 520 - 500 + 100 is 120, and 310 - 300 +
    // 50 is 60.
    EXPECT_EQ(outside->position(), Vec2(120, 60));
    // Centre, own position and offset add up: 100 + 1 + 5 is 106, and 50 + 2 + 6 is 58.
    EXPECT_EQ(offset->position(), Vec2(106, 58));
    EXPECT_EQ(parent->childCount(), 3u);
}

TEST_F(GlobalVarTest, LayerCleanupStopsActionsAndCallbacksAndIgnoresNull) {
    Driver driver;
    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    driver.runScene(scene);
    int ticks = 0;
    layer->runAction(moveBy(5, {100, 0}));
    // An interval of 0 means a call on every frame, so the single step before the cleanup gives
    // exactly one tick.
    layer->schedule([&](float) { ++ticks; }, "t", 0);
    GlobalVar::layerCleanup(nullptr);
    driver.step();
    GlobalVar::layerCleanup(layer);
    driver.step(10);
    // Still 1 after more steps: the callback ran before the cleanup and not after it.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
}

TEST_F(GlobalVarTest, RandomNumbersStayInRangeAndReachBothEnds) {
    bool seen[2] = {false, false};
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(GlobalVar::getRandom(3, 3), 3);
        int r = GlobalVar::getRandom(0, 1);
        // Has to stop the test on failure, because r is the index into seen on the next line.
        ASSERT_TRUE(r == 0 || r == 1);
        seen[r] = true;
    }
    // If both ends are equally likely, the chance that 200 draws miss one of them is 2 in 2^200,
    // so this does not fail by luck.
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(GlobalVarTest, AnalyticsPrefixesEventsAndRemembersTheScreen) {
    LumoAnalytics::addParameter("rate_star", 4);
    LumoAnalytics::logEvent("rate_inside_app");
    LumoAnalytics::logScreen("main_menu");
    EXPECT_EQ(AnalyticsScreen::CURRENT_SCREEN, "main_menu");
    // Events get the v4_ prefix and parameters do not. A screen is sent as a parameter followed by
    // an event, and the comparison fixes that order.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"addParameter rate_star=4", "logEvent v4_rate_inside_app",
                                                     "addParameter item_category=screen", "logEvent v4_main_menu"}));
}

TEST_F(GlobalVarTest, CopyScreenshotSendsTheCapturedFileAndADatedNameAndHandsOnTheHostsAnswer) {
    // The captured picture is written under this path, so the expected source can be named below.
    // TearDown restores the old path.
    FileService::get().setWritablePath(dir.string());
    using Answers = std::vector<std::pair<bool, std::string>>;
    Answers first, second;
    // The callback it returns keeps a reference to the vector, so the vector has to outlive a late
    // answer from the host.
    auto into = [](Answers& answers) {
        return [&answers](bool copied, const std::string& text) { answers.emplace_back(copied, text); };
    };
    GlobalVar::jniCopyScreenshot("coloring", into(first));
    ASSERT_EQ(host->calls.size(), 1u);
    std::string expectedSource = (dir / "_tmpCaptured.png").string();
    // The name is whatever follows the last space of the recorded call, which works because the
    // name has no space in it. It is kept because the host's answer must carry the same text.
    const std::string name = host->calls[0].substr(host->calls[0].rfind(' ') + 1);
    EXPECT_TRUE(std::regex_match(host->calls[0],
                                 std::regex("copyFileToSD " + expectedSource + " coloring-20[0-9]{6}-[0-9]{6}\\.png")))
        << host->calls[0];
    // The host answers on a later frame, as a device's host does.
    EXPECT_TRUE(first.empty());
    MainThreadQueue::get().drain();
    EXPECT_EQ(first, (Answers{{true, name}}));

    // A host that answers nothing: the answers that come later go to the copies in the order they were
    // asked, and an answer that nobody waits for is dropped.
    first.clear();
    // With no prepared answer the host only records the call, and the test plays its part through
    // copyAnswered.
    host->copyAnswer.reset();
    GlobalVar::jniCopyScreenshot("coloring", into(first));
    GlobalVar::jniCopyScreenshot("sticker", into(second));
    MainThreadQueue::get().drain();
    EXPECT_TRUE(first.empty() && second.empty());
    // Answers are matched by order alone, not by name: the first one goes to the coloring copy
    // even though it reports a failure, the second to the sticker copy.
    host->copyAnswered(false, "the storage is full");
    host->copyAnswered(true, "Pictures/sticker.png");
    host->copyAnswered(true, "nobody asked");
    EXPECT_EQ(first, (Answers{{false, "the storage is full"}}));
    EXPECT_EQ(second, (Answers{{true, "Pictures/sticker.png"}}));
}

TEST(GlobalVar, ScreenshotNamesHaveFixedWidthFieldsSoNoTwoMomentsShareOne) {
    // Takes ordinary calendar values: std::tm counts years from 1900 and months from 0, so 2026 is
    // stored as 126 and January as 0.
    auto at = [](int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        return GlobalVar::screenshotName("SembaColoring", t);
    };
    // Unpadded, each pair gave one name ("2026111-1115", "202611-1115").
    EXPECT_EQ(at(2026, 1, 11, 1, 11, 5), "SembaColoring-20260111-011105.png");
    EXPECT_EQ(at(2026, 11, 1, 11, 1, 5), "SembaColoring-20261101-110105.png");
    // The second pair differs only in the time: without padding, 11:01:05 and 01:11:05 both read
    // 1115.
    EXPECT_EQ(at(2026, 1, 1, 11, 1, 5), "SembaColoring-20260101-110105.png");
    EXPECT_EQ(at(2026, 1, 1, 1, 11, 5), "SembaColoring-20260101-011105.png");
    EXPECT_EQ(at(2030, 12, 31, 23, 59, 59), "SembaColoring-20301231-235959.png");
}

TEST_F(GlobalVarTest, ButtonsCarryALabelOnEachOfTheirImages) {
    Driver driver;
    auto normal = Node::create(), pressed = Node::create(), disabled = Node::create();
    for (auto& n : {normal, pressed, disabled}) n->setContentSize({200, 100});
    auto button = Button::create(normal, pressed, disabled);
    button->setPosition(300, 300);
    auto label = Label::create("Main", "fonts/none.ttf", 20);
    label->setName("caption");
    label->setPosition(310, 290);  // relative to the button's centre once it is on it
    // With true, the label's position is read in the same space as the button's. It is (10, -10)
    // from the button's centre, and an image's centre is (100, 50), so the label ends at (110, 40)
    // on each image.
    GlobalVar::addChildNodeToButton(label.get(), button.get(), true);
    for (Node* image : {normal.get(), pressed.get(), disabled.get()}) {
        ASSERT_EQ(image->childCount(), 1u);
        Node* copy = image->children()[0].get();
        EXPECT_EQ(copy->name(), "caption");
        EXPECT_EQ(copy->position(), Vec2(110, 40));
        EXPECT_TRUE(image->isCascadeColorEnabled());
    }
    // The label itself goes on the normal image, and the other two carry copies. A later change to
    // this label therefore does not reach the pressed and disabled images.
    EXPECT_EQ(normal->children()[0].get(), label.get());
    auto other = Label::create("x", "fonts/none.ttf", 20);
    auto button2 = Button::create(Node::create());
    button2->normalImage()->setContentSize({100, 50});
    // The image got its size only after the button was made, so it is handed to the button again
    // before the label is placed.
    button2->setNormalImage(button2->normalImage());
    GlobalVar::addChildNodeToButton(other.get(), button2.get(), false, 5, -5);
    // With false, the two numbers are an offset from the image's centre: (50, 25) plus (5, -5).
    EXPECT_EQ(other->position(), Vec2(55, 20));
}

TEST_F(GlobalVarTest, LinksAndLeavingGoThroughTheLinkOpenerAndTheDirector) {
    Driver driver;
    // The list of opened links is shared by the whole process, so links from earlier tests would
    // spoil the count.
    LinkOpener::clearOpened();
    GlobalVar::jniShowUrl("https://www.example.org/page");
    GlobalVar::jniShowFB();
    auto opened = LinkOpener::opened();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://www.example.org/page");
    EXPECT_NE(opened[1].find("https://"), std::string::npos);
    // Comes last because it ends the Director.
    GlobalVar::jniExitApp();
    EXPECT_TRUE(Director::get().hasEnded());
}

TEST_F(GlobalVarTest, TheOutsideLinkMarkerSitsWhereItsAnchorSays) {
    Driver driver;
    // Registers a picture of known size under the marker's path, so the positions do not depend on
    // a file. It is removed again at the end so that other tests do not find it.
    TextureCache::get().add("internal/AdColor.png", Texture::create(40, 20));
    struct Case {
        Vec2 anchor;
        bool outside;
        Vec2 expected;
    };
    // The node's box is 200 x 100; the marker is 40 x 20 (half: 20, 10).
    const Case cases[] = {
        {{0, 0}, false, {0, 0}},       {{1, 1}, false, {200, 100}},   {{0.5f, 1}, false, {100, 100}},
        {{0, 0.5f}, true, {-20, 50}},  {{1, 0.5f}, true, {220, 60}},  {{0.5f, 0}, true, {100, -10}},
        {{0.5f, 1}, true, {100, 110}}, {{0.3f, 0.3f}, false, {0, 0}},
    };
    // Inside, the marker sits at anchor times size, so (0.5, 1) gives (100, 100). Outside, it
    // moves half its unscaled size past the edge: the left side gives -20, the top 110. The right
    // side gives 220 and also sits 10 higher than the left, at 60 instead of 50. An anchor that is
    // not in the set, such as (0.3, 0.3), leaves the marker at (0, 0).
    for (const auto& c : cases) {
        auto node = Node::create();
        node->setContentSize({200, 100});
        GlobalVar::addLabelAds(node, c.anchor, c.outside);
        ASSERT_EQ(node->childCount(), 1u);
        Node* marker = node->children()[0].get();
        EXPECT_EQ(marker->position(), c.expected) << c.anchor.x << "," << c.anchor.y << " outside " << c.outside;
        // The marker takes the same anchor as the place it marks, so at (1, 1) inside, its own
        // upper right corner touches the node's and it stays within the box.
        EXPECT_EQ(marker->anchorPoint(), c.anchor);
        EXPECT_FLOAT_EQ(marker->scale(), 0.7f);
    }
    // Passes if it returns: a null node has to be ignored.
    GlobalVar::addLabelAds(nullptr, {0, 0}, false);
    TextureCache::get().remove("internal/AdColor.png");
}
