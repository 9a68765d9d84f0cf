// The fridge: its pages of magnets newest first, the large view and its arrows, deleting behind the
// grown-up check, damaged pictures as blank magnets, thumbnails made once on the worker, leaving
// before they come, and the door on the chooser that leads to it.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/lumo_audio.h"
#include "core/play_state.h"
#include "engine/audio/audio_player.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "games/kulkas/scene_kulkas.h"
#include "games/kulkas/scene_kulkas_layout.h"
#include "grown_up_check_support.h"
#include "kulkas_support.h"
#include "screen_test_support.h"
#include "screens/scene_dialog_game.h"
#include "screens/scene_dialog_game_layout.h"
#include "screens/scene_menu.h"
#include "ui/screen_table.h"

using namespace engine;
using namespace kulkas_support;
using screen_test::plays;
using screen_test::ScreenTest;
namespace fs = std::filesystem;

namespace {

constexpr float kMargin = 100;

class Kulkas : public ScreenTest {
protected:
    SceneKulkas* screen = nullptr;

    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        setFrameWidth(1024 + 2 * kMargin);
    }
    static std::string data() { return FileService::get().writablePath(); }
    // Saves pictures numbered 1 to n (the numbers in `damaged` as damaged files).
    static void savePictures(int n, std::initializer_list<int> damaged = {}) {
        for (int i = 1; i <= n; ++i)
            if (std::find(damaged.begin(), damaged.end(), i) != damaged.end())
                saveDamaged(data(), i);
            else
                savePicture(data(), i);
    }
    // Lets the worker finish what it was asked and the main thread take its answers.
    void settle() {
        fridge::FridgeWork::finish();
        driver->step();
    }
    // A tap on a node, then what it asked of the worker answered.
    bool press(const std::string& name) {
        if (!driver->tapNode(name)) return false;
        settle();
        return true;
    }
    void open() {
        driver->runScene(ScreenTable::create("fridge"));
        driver->step();
        screen = running<SceneKulkas>();
        ASSERT_NE(screen, nullptr);
        driver->runFor(1.1);  // the corner buttons' entrance
        settle();
    }
    Sprite* magnet(int slot) const {
        return dynamic_cast<Sprite*>(screen->childByName("magnet" + std::to_string(slot)));
    }
    // The picture numbers on the page shown, slot by slot.
    std::vector<int> magnetNumbers() const {
        std::vector<int> numbers;
        for (int slot = 1; slot <= kulkas_layout::kPerPage; ++slot)
            if (Sprite* m = magnet(slot)) numbers.push_back(m->tag());
        return numbers;
    }
    bool shown(const char* name) const {
        Node* node = driver->find(name);
        return node && node->isVisible();
    }
    const Texture* viewTexture() const {
        auto* picture = dynamic_cast<Sprite*>(driver->find("viewPicture"));
        return picture ? picture->texture() : nullptr;
    }
};

TEST_F(Kulkas, PagesOfSixNewestFirstWithArrowsWhileThereAreMore) {
    const struct {
        int pictures;
        std::vector<std::vector<int>> pages;
    } cases[] = {
        {0, {{}}},
        {1, {{1}}},
        {6, {{6, 5, 4, 3, 2, 1}}},
        {13, {{13, 12, 11, 10, 9, 8}, {7, 6, 5, 4, 3, 2}, {1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        fs::remove_all(data() + fridge::kFolder);
        savePictures(c.pictures);
        const int titles = plays("title_kulkas"), empties = plays("kulkas_kosong");
        open();
        EXPECT_EQ(shown("empty"), c.pictures == 0);
        // The title voice, or on an empty fridge the voice that says there is nothing yet.
        EXPECT_EQ(plays("title_kulkas") - titles, c.pictures ? 1 : 0);
        EXPECT_EQ(plays("kulkas_kosong") - empties, c.pictures ? 0 : 1);
        for (size_t page = 0; page < c.pages.size(); ++page) {
            SCOPED_TRACE(page);
            if (page > 0) { ASSERT_TRUE(press("pageNext")); }
            EXPECT_EQ(magnetNumbers(), c.pages[page]);
            EXPECT_EQ(shown("pagePrevious"), page > 0);
            EXPECT_EQ(shown("pageNext"), page + 1 < c.pages.size());
            for (size_t slot = 0; slot < c.pages[page].size(); ++slot)
                EXPECT_EQ(magnet(int(slot) + 1)->position(), kulkas_layout::kMagnets[slot]);
        }
        settle();
        // Every magnet of the last page shows its thumbnail, made from its own picture.
        for (int slot = 1; slot <= int(c.pages.back().size()); ++slot) {
            auto* thumb = dynamic_cast<Sprite*>(magnet(slot)->childByName("thumb"));
            ASSERT_NE(thumb, nullptr);
            const auto want = fridge::shrink(picture(magnet(slot)->tag()));
            ASSERT_EQ(thumb->texture()->width(), want.width);
            EXPECT_EQ(
                std::vector<uint32_t>(thumb->texture()->pixels(), thumb->texture()->pixels() + want.pixels.size()),
                want.pixels);
        }
        if (c.pages.size() > 1) {
            ASSERT_TRUE(press("pagePrevious"));
            EXPECT_EQ(magnetNumbers(), c.pages[c.pages.size() - 2]);
        }
    }
}

TEST_F(Kulkas, TheTitleAndTheEmptyFridgesWordsAreInTheLanguage) {
    const struct {
        int language;
        const char *title, *empty;
    } cases[] = {{LANG_IN, "Kulkas Gambarku", "Belum ada gambar"},
                 {LANG_EN, "My Picture Fridge", "No pictures yet"},
                 {LANG_ES, "My Picture Fridge", "No pictures yet"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        PlayState::current().language = c.language;
        open();
        EXPECT_EQ(dynamic_cast<Label*>(driver->find("titleText"))->string(), c.title);
        EXPECT_EQ(dynamic_cast<Label*>(driver->find("empty"))->string(), c.empty);
    }
}

TEST_F(Kulkas, ThumbnailsAreMadeOnceAndKeptForTheNextVisit) {
    savePictures(3);
    open();
    std::vector<fs::file_time_type> made;
    for (const fridge::Picture& p : screen->pictures()) {
        ASSERT_TRUE(fs::exists(p.thumbPath));
        made.push_back(fs::last_write_time(p.thumbPath));
    }
    open();
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(fs::last_write_time(screen->pictures()[i].thumbPath), made[i]);
    for (int slot = 1; slot <= 3; ++slot) EXPECT_NE(magnet(slot)->childByName("thumb"), nullptr);
}

TEST_F(Kulkas, ATapShowsThePictureLargeArrowsWalkToNewerAndOlderAndBackReturnsToItsPage) {
    savePictures(8);
    open();
    ASSERT_TRUE(press("magnet2"));
    EXPECT_EQ(screen->viewing(), 1);
    EXPECT_TRUE(shown("view"));
    ASSERT_NE(viewTexture(), nullptr);
    EXPECT_EQ(viewTexture()->path(), picturePath(data(), "SembaColoring", 7));
    // Made to fit the box: 1664 x 768 is as wide as the box allows.
    EXPECT_FLOAT_EQ(driver->find("viewPicture")->scale(), kulkas_layout::kViewBox.width / 1664);
    EXPECT_FALSE(shown("pageNext")) << "the page arrows rest under the view";
    EXPECT_TRUE(shown("viewPrevious"));
    EXPECT_TRUE(shown("viewNext"));
    ASSERT_TRUE(press("viewPrevious"));
    ASSERT_NE(viewTexture(), nullptr);
    EXPECT_EQ(viewTexture()->path(), picturePath(data(), "SembaColoring", 8));
    EXPECT_FALSE(shown("viewPrevious"));
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(press("viewNext"));
    EXPECT_EQ(screen->viewing(), 7);
    ASSERT_NE(viewTexture(), nullptr);
    EXPECT_EQ(viewTexture()->path(), picturePath(data(), "SembaColoring", 1));
    EXPECT_FALSE(shown("viewNext"));
    // The back key closes the view on the page of the picture last seen; a tap on a magnet opens it again.
    driver->keyPress(KeyCode::Back);
    driver->step();
    EXPECT_EQ(screen->viewing(), -1);
    EXPECT_FALSE(shown("view"));
    EXPECT_EQ(screen->page(), 1);
    EXPECT_TRUE(shown("pagePrevious"));
    EXPECT_EQ(viewTexture(), nullptr);
    ASSERT_TRUE(press("magnet1"));
    EXPECT_EQ(screen->viewing(), 6);
    // A tap beside the picture closes the view, and so does the back button; a tap on the picture does not.
    driver->tap(Driver::centreOf(*driver->find("viewPicture")));
    EXPECT_EQ(screen->viewing(), 6);
    driver->tap({512 + kMargin, 650});
    EXPECT_EQ(screen->viewing(), -1);
    ASSERT_TRUE(press("magnet2"));
    ASSERT_TRUE(press("back"));
    EXPECT_EQ(screen->viewing(), -1);
    EXPECT_EQ(running<SceneKulkas>(), screen) << "the first back only closes the view";
}

TEST_F(Kulkas, DeletingAPictureAsksTheGrownUpCheckFirst) {
    savePictures(3);
    open();
    ASSERT_TRUE(press("magnet1"));
    const std::string newest = picturePath(data(), "SembaColoring", 3);
    const std::string newestThumb = screen->pictures()[0].thumbPath;
    ASSERT_TRUE(fs::exists(newestThumb));
    // Closed by the back key, then answered wrong: the picture stays, still on show.
    ASSERT_TRUE(press("delete"));
    driver->runFor(0.3);
    ASSERT_TRUE(LumoGUI::isShowing("grown_up"));
    driver->keyPress(KeyCode::Back);
    driver->runFor(0.5);
    EXPECT_FALSE(LumoGUI::isShowing("grown_up"));
    ASSERT_TRUE(press("delete"));
    ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver, false));
    driver->runFor(0.5);
    EXPECT_TRUE(fs::exists(newest));
    EXPECT_EQ(screen->viewing(), 0);
    EXPECT_EQ(screen->pictures().size(), 3u);
    // Passed: the picture and its thumbnail go, and the view shows the next one.
    ASSERT_TRUE(press("delete"));
    ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
    driver->runFor(0.5);
    settle();
    EXPECT_FALSE(fs::exists(newest));
    EXPECT_FALSE(fs::exists(newestThumb));
    EXPECT_EQ(screen->pictures().size(), 2u);
    EXPECT_EQ(screen->viewing(), 0);
    ASSERT_NE(viewTexture(), nullptr);
    EXPECT_EQ(viewTexture()->path(), picturePath(data(), "SembaColoring", 2));
    EXPECT_EQ(magnetNumbers(), (std::vector<int>{2, 1}));
    // The last picture deleted, the view closes on the empty fridge.
    for (int left = 2; left > 0; --left) {
        ASSERT_TRUE(press("delete"));
        ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
        driver->runFor(0.5);
    }
    EXPECT_EQ(screen->viewing(), -1);
    EXPECT_TRUE(magnetNumbers().empty());
    EXPECT_TRUE(shown("empty"));
    settle();
    EXPECT_TRUE(fridge::list(data()).empty());
}

TEST_F(Kulkas, ADamagedPictureIsABlankMagnetAndABlankPanel) {
    savePictures(4, {2});
    writeFile(picturePath(data(), "SembaSticker", 5), {});  // an empty file under a picture's name
    open();
    EXPECT_EQ(magnetNumbers(), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(screen->pendingWork(), 0);
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        const bool damaged = magnet(slot)->tag() == 5 || magnet(slot)->tag() == 2;
        EXPECT_EQ(magnet(slot)->childByName("thumb") == nullptr, damaged);
        EXPECT_TRUE(magnet(slot)->isVisible());
    }
    ASSERT_TRUE(press("magnet4"));
    EXPECT_EQ(screen->viewing(), 3);
    EXPECT_EQ(viewTexture(), nullptr);
    // A white panel of the frame's shape where the picture would be.
    const Size panel = dynamic_cast<ColorLayer*>(driver->find("viewBorder"))->contentSize();
    EXPECT_NEAR(panel.width / panel.height, (1024 + 2 * kMargin) / 768, 0.05);
    ASSERT_TRUE(press("viewNext"));
    EXPECT_NE(viewTexture(), nullptr);
    EXPECT_FALSE(fs::exists(data() + fridge::kThumbFolder + "SembaSticker-000002.png"));
}

// As in a window, where the fridge's jobs run on its worker: pictures big enough that their thumbnails
// are still being made when the screen goes, and their answers then reach nothing.
TEST_F(Kulkas, LeavingBeforeTheThumbnailsComeIsSafe) {
    for (int i = 1; i <= kulkas_layout::kPerPage; ++i)
        writeFile(picturePath(data(), "SembaColoring", i), png(picture(i, 4000, 3000)));
    TextureCache::get().setDecodeOnWorkers(true);
    driver->runScene(ScreenTable::create("fridge"));
    driver->step();
    ASSERT_NE(running<SceneKulkas>(), nullptr);
    EXPECT_GT(running<SceneKulkas>()->pendingWork(), 0);
    driver->runScene(ScreenTable::create("chooser"));
    driver->step();
    settle();
    driver->runFor(0.2);
    TextureCache::get().setDecodeOnWorkers(false);
    EXPECT_NE(running<SceneDialogGame>(), nullptr);
}

TEST_F(Kulkas, HomeAndBackLeaveWithTheMainThemePlayingOn) {
    for (const char* way : {"home", "back"}) {
        SCOPED_TRACE(way);
        LumoAudio::playMainTheme();
        const int theme = LumoAudio::musicId();
        open();
        ASSERT_TRUE(press(way));
        driver->runFor(1.0);
        EXPECT_EQ(AudioPlayer::get().state(theme), AudioPlayer::State::Playing);
        if (std::string(way) == "back") {
            EXPECT_NE(running<SceneDialogGame>(), nullptr);
        } else {
            EXPECT_NE(running<SceneMenu>(), nullptr);
        }
    }
}

class KulkasDoor : public Kulkas {
protected:
    SceneDialogGame* chooser = nullptr;
    void openChooser(int language) {
        PlayState::current().language = language;
        driver->runScene(ScreenTable::create("chooser"));
        driver->step();
        chooser = running<SceneDialogGame>();
        ASSERT_NE(chooser, nullptr);
    }
};

TEST_F(KulkasDoor, StandsInTheCornerBesideTheBoardWithItsLabelAndPopsInAfterTheGames) {
    for (float margin : {0.0f, kMargin}) {
        SCOPED_TRACE(margin);
        setFrameWidth(1024 + 2 * margin);
        openChooser(LANG_EN);
        Node* door = chooser->menu()->childByName("fridge");
        ASSERT_NE(door, nullptr);
        // kFridgeDoor.x from the frame's left edge, whatever the margin.
        EXPECT_EQ(Driver::centreOf(*door), chooser_layout::kFridgeDoor);
        EXPECT_EQ(dynamic_cast<Label*>(door->childByName("label"))->string(), "My pictures");
        EXPECT_FLOAT_EQ(door->scale(), 0);
        driver->runFor(0.1 + chooser_layout::kFridgeDoorPopIn - 0.02);
        EXPECT_FLOAT_EQ(door->scale(), 0);
        driver->runFor(1.0);
        ASSERT_FLOAT_EQ(door->scale(), 1);
        // The board and every game button stand where they stood, clear of the door.
        const Rect doorBox = door->boundingBox();
        for (int n = 1; n <= GameTable::kChooserSlots; ++n) {
            Node* game = chooser->menu()->childByName("game" + std::to_string(n));
            EXPECT_EQ(game->position(), chooser_layout::kSlots[n - 1].at);
            EXPECT_FALSE(doorBox.intersects(game->boundingBox())) << n;
        }
        EXPECT_FALSE(doorBox.intersects(driver->find("board")->boundingBox()));
    }
    // Indonesian, and English for every other language, as the game labels.
    for (auto [language, label] :
         {std::pair{LANG_IN, "Gambarku"}, {LANG_EN, "My pictures"}, {LANG_ES, "My pictures"}}) {
        openChooser(language);
        EXPECT_EQ(dynamic_cast<Label*>(chooser->menu()->childByName("fridge")->childByName("label"))->string(), label);
        EXPECT_EQ(dynamic_cast<Label*>(chooser->menu()->childByName("game1")->childByName("label"))->string(),
                  GameTable::atSlot(1)->label(language));
    }
}

TEST_F(KulkasDoor, OpensTheFridgeAtOnceWithTheMainThemePlayingOnAndBackReturnsToTheChooser) {
    savePictures(2);
    LumoAudio::playMainTheme();
    const int theme = LumoAudio::musicId();
    openChooser(LANG_IN);
    driver->runFor(1.3);
    ASSERT_TRUE(press("fridge"));
    EXPECT_EQ(plays("sfx/touch"), 1);
    screen = running<SceneKulkas>();
    ASSERT_NE(screen, nullptr) << "no fade: the fridge runs at once";
    EXPECT_EQ(AudioPlayer::get().state(theme), AudioPlayer::State::Playing);
    EXPECT_EQ(screen->pictures().size(), 2u);
    driver->runFor(1.1);
    driver->keyPress(KeyCode::Back);
    driver->runFor(1.0);
    EXPECT_NE(running<SceneDialogGame>(), nullptr);
    EXPECT_EQ(AudioPlayer::get().state(theme), AudioPlayer::State::Playing);
}

}  // namespace
