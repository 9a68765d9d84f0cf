// The memory cards through real taps: a whole game from the main menu to the results dialog, reading
// the deal from the pictures the preview shows; two different cards turning back with taps ignored
// meanwhile; the level layouts; the ways out; a seeded deal that repeats.
//
// With SEMBA_SHOTS=DIR in the environment the whole-game test saves a screenshot of every level
// mid-game and of the results dialog into DIR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "engine/render/render_system.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "games/memory/scene_game_memory.h"
#include "memory_support.h"
#include "screen_test_support.h"
#include "screens/scene_dialog_game.h"
#include "screens/scene_menu.h"
#include "screens/scene_results.h"
#include "ui/screen_table.h"

using namespace engine;
using memory_support::kCardsPerLevel;
using memory_support::pairsOf;
using screen_test::plays;
using screen_test::ScreenTest;

namespace {

constexpr float kMargin = 100;
struct Row {
    std::vector<float> columns;
    float top, bottom, cardScale, pictureScale;
};
const Row kRows[] = {
    {{337, 687}, 524, 204, 0.9f, 1.0f},
    {{270, 512, 754}, 524, 204, 0.9f, 1.0f},
    {{202, 412, 622, 832}, 438, 184, 0.7f, 1.1f},
    {{131, 320, 509, 698, 887}, 443, 213, 0.6f, 1.1f},
    {{98, 265, 432, 599, 766, 933}, 446, 236, 0.6f, 1.0f},
};

class MemoryCards : public ScreenTest {
protected:
    SceneGameMemory* game = nullptr;

    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        setFrameWidth(1024 + 2 * kMargin);
        SceneResults::ID_GENDER = 0;
    }
    void TearDown() override {
        RenderSystem::uninstall();
        ScreenTest::TearDown();
    }
    void startGame() {
        driver->runScene(ScreenTable::create("memory"));
        driver->step();
        game = running<SceneGameMemory>();
        ASSERT_NE(game, nullptr);
    }
    std::vector<std::string> readPreview(int level) { return memory_support::readPreview(*driver, *game, level); }
    void waitForInput() {
        ASSERT_TRUE(driver->runUntil([&] { return game->touchEnabled(); }, 5));
    }
    void tapCard(int i) { driver->tap(Driver::centreOf(*game->card(i))); }
    void shoot(const std::string& name) {
        const char* dir = std::getenv("SEMBA_SHOTS");
        if (!dir || !*dir) return;
        // The whole visible width, side margins included.
        if (!RenderSystem::get()) RenderSystem::install({1024 + 2 * kMargin, 768});
        EXPECT_TRUE(driver->screenshot(std::string(dir) + "/" + name + ".png"));
    }
};

TEST_F(MemoryCards, AWholeGameFromTheMenuEndsOnTheResultsWithFiveStarsHandedOver) {
    driver->runScene(ScreenTable::create("menu"));
    driver->runFor(1.0);
    ASSERT_TRUE(driver->tapNode("game"));
    ASSERT_NE(running<SceneDialogGame>(), nullptr);
    driver->runFor(1.3);
    ASSERT_TRUE(driver->tapNode("game3"));
    // The chooser only starts the game: its id is handed over when it finishes.
    EXPECT_EQ(PlayState::current().result.game, GameId::None);
    game = running<SceneGameMemory>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(hostCalled("logEvent v4_SceneGameMemory"));

    int wrongTries = 0;
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        const std::vector<std::string> shown = readPreview(level);
        ASSERT_EQ(shown.size(), static_cast<size_t>(kCardsPerLevel[level - 1]));
        const Row& row = kRows[level - 1];
        const int columns = static_cast<int>(row.columns.size());
        for (int i = 0; i < game->cardCount(); ++i) {
            Sprite* c = game->card(i);
            const size_t column = static_cast<size_t>(i % columns);
            // In stage coordinates, and in world ones beside the margin.
            EXPECT_EQ(c->position(), Vec2(row.columns[column], i < columns ? row.top : row.bottom)) << i;
            EXPECT_EQ(Driver::centreOf(*c).x, row.columns[column] + kMargin) << i;
            EXPECT_FLOAT_EQ(c->scaleY(), row.cardScale);
        }
        Node* lastPicture = game->card(game->cardCount() - 1)->childByTag(SceneGameMemory::kPictureTag);
        EXPECT_FLOAT_EQ(lastPicture->scaleX(), row.pictureScale);
        EXPECT_EQ(lastPicture->position(), Vec2(100, 125));  // the centre of the card
        EXPECT_EQ(driver->findByTag(SceneGameMemory::kCardTag + game->cardCount()), nullptr);
        // count/2 different pictures, each on exactly two cards.
        const auto pairs = pairsOf(shown);
        EXPECT_EQ(pairs.size(), shown.size() / 2);
        for (const auto& [picture, cards] : pairs) {
            EXPECT_EQ(cards.size(), 2u) << picture;
            EXPECT_EQ(picture.rfind("gfx/SceneGameMemory/", 0), 0u) << picture;
        }
        waitForInput();
        // One wrong try first, on the levels where it is possible to pick two different cards.
        const auto first = pairs.begin()->second, other = std::next(pairs.begin())->second;
        tapCard(first[0]);
        tapCard(other[0]);
        ++wrongTries;
        waitForInput();
        int matched = 0;
        for (const auto& [picture, cards] : pairs) {
            tapCard(cards[0]);
            tapCard(cards[1]);
            EXPECT_EQ(game->cardState(cards[0]), SceneGameMemory::CARD_TURNED);
            ++matched;
            if (matched == 1) {
                driver->runFor(0.9);
                shoot("memory_level" + std::to_string(level));
            }
            if (matched < static_cast<int>(pairs.size())) waitForInput();
        }
        // The banner of the level grows while the next level waits.
        ASSERT_TRUE(driver->runUntil([&] { return driver->find("winBanner") != nullptr; }, 2));
        auto* banner = dynamic_cast<Sprite*>(driver->find("winBanner"));
        EXPECT_EQ(banner->pictureName(), "gfx/SceneGameMemory/TextWin" + std::to_string(level) + ".png");
        EXPECT_EQ(plays("sfx/voices_id/win" + std::to_string(level) + ".ogg"), 1);
    }
    ASSERT_TRUE(driver->runUntil([] { return LumoGUI::isShowing("results"); }, 3));
    EXPECT_EQ(game->level(), 0);
    EXPECT_EQ(PlayState::current().result.game, GameId::Memory);
    // The game stored five stars; the results screen shows its one value whatever the tries were.
    EXPECT_GT(wrongTries, 0);
    EXPECT_EQ(PlayState::current().result.stars, SceneResults::kResultValue);
    EXPECT_TRUE(game->isFrozen());
    driver->runFor(1.2);
    shoot("results");
    EXPECT_EQ(plays("sfx/applause"), 1);
    EXPECT_FALSE(driver->logged("HILANG"));
}

TEST_F(MemoryCards, TwoDifferentCardsTurnBackAndTapsMeanwhileAreIgnored) {
    PlayState::current().language = LANG_EN;
    startGame();
    const std::vector<std::string> shown = readPreview(1);
    ASSERT_EQ(shown.size(), 4u);
    const auto pairs = pairsOf(shown);
    const auto a = pairs.begin()->second, b = std::next(pairs.begin())->second;
    // Taps during the preview do nothing.
    tapCard(a[0]);
    EXPECT_EQ(game->cardState(a[0]), SceneGameMemory::CARD_DOWN);
    waitForInput();
    driver->runFor(0.6);  // the last cards of the preview have turned back
    tapCard(a[0]);
    tapCard(a[0]);  // the same card again: nothing
    EXPECT_EQ(game->openCount(), 1);
    driver->tap({5 + kMargin, 5});  // empty space: nothing
    EXPECT_EQ(game->openCount(), 1);
    tapCard(b[0]);
    EXPECT_EQ(game->openCount(), 2);
    EXPECT_FALSE(game->touchEnabled());
    const int opened = plays("kartu_open");
    // A third card during the 0.3 s wait, then during the turn-back: nothing.
    tapCard(b[1]);
    driver->runFor(0.75);
    EXPECT_EQ(plays("kartu_back"), 1);
    EXPECT_EQ(game->cardState(a[0]), SceneGameMemory::CARD_DOWN);
    EXPECT_EQ(game->cardState(b[0]), SceneGameMemory::CARD_DOWN);
    EXPECT_LT(game->card(a[0])->scaleX(), 0.9f);
    EXPECT_FLOAT_EQ(game->card(a[0])->scaleY(), 0.9f);
    tapCard(b[1]);
    EXPECT_EQ(game->cardState(b[1]), SceneGameMemory::CARD_DOWN);
    EXPECT_EQ(plays("kartu_open"), opened);
    driver->runFor(0.4);
    for (int i : {a[0], b[0]}) {
        EXPECT_TRUE(game->card(i)->children().empty()) << i;
        EXPECT_FLOAT_EQ(game->card(i)->scaleX(), 0.9f);
    }
    EXPECT_TRUE(game->touchEnabled());
    // The level is won with two matches; the banner is the English one.
    for (const auto& [picture, cards] : pairs) {
        waitForInput();
        tapCard(cards[0]);
        tapCard(cards[1]);
        driver->runFor(0.8);
        for (int i : cards) EXPECT_EQ(game->cardState(i), SceneGameMemory::CARD_MATCHED);
    }
    auto* banner = dynamic_cast<Sprite*>(driver->find("winBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->pictureName(), "gfx/SceneGameMemory/EN_TextWin1.png");
    // Matched cards keep their pictures and ignore taps; the next level comes after the banner.
    tapCard(a[0]);
    EXPECT_EQ(game->openCount(), 0);
    EXPECT_EQ(readPreview(2).size(), 6u);
}

TEST_F(MemoryCards, TheBackKeyLeadsToTheChooserAndHomeToTheMenu) {
    struct Case {
        bool backKey;
        bool toChooser;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.backKey);
        startGame();
        driver->runFor(1.2);  // the buttons are in
        const int touches = plays("sfx/touch");
        if (c.backKey)
            driver->keyPress(KeyCode::Back);
        else
            ASSERT_TRUE(driver->tapNode("home"));
        EXPECT_EQ(plays("sfx/touch"), touches + 1);
        EXPECT_NE(dynamic_cast<TransitionFade*>(Director::get().runningScene()), nullptr);
        EXPECT_FALSE(LumoAudio::isBackgroundMusicPlaying());
        driver->runFor(0.6);
        EXPECT_EQ(running<SceneDialogGame>() != nullptr, c.toChooser);
        EXPECT_EQ(running<SceneMenu>() != nullptr, !c.toChooser);
    }
}

TEST_F(MemoryCards, TheSameSeedDealsTheSameCards) {
    std::vector<std::vector<std::string>> deals;
    for (int run = 0; run < 2; ++run) {
        driver = std::make_unique<Driver>(42);
        startGame();
        deals.push_back(readPreview(1));
        deals.back().push_back("|");
        waitForInput();
        for (const auto& [picture, cards] :
             pairsOf(std::vector<std::string>(deals.back().begin(), deals.back().end() - 1))) {
            tapCard(cards[0]);
            tapCard(cards[1]);
            waitForInput();
        }
        auto next = readPreview(2);
        deals.back().insert(deals.back().end(), next.begin(), next.end());
    }
    EXPECT_EQ(deals[0].size(), 4u + 1 + 6);
    EXPECT_EQ(deals[0], deals[1]);
}

}  // namespace
