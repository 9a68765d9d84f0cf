// Golden frames of every game at its key moments: the whole app started on a wide device (1664 x 768,
// side margin 320) or a 1280 x 720 one (1365.33 wide, a fractional margin), entered through the
// chooser's buttons and played with real fingers through the headless driver. Each frame is compared
// with tests/golden/game_*.png within a rounding tolerance: a node moved by a pixel or two, a swapped
// picture, a wrong walking strip or a strip scrolled the other way fails, with the expected, actual and
// diff pictures written to golden-output/ in the working directory.
//
// To (re)write the goldens from the current code, run
//     SEMBA_UPDATE_GOLDEN=1 build/bin/semba_tests --gtest_filter='GameGoldens*'
// and look at the changed PNGs before committing them; a normal run never writes them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../unit/render_test_support.h"
#include "app/app_delegate.h"
#include "core/play_state.h"
#include "engine/platform/http_transfer.h"
#include "engine/render/render_system.h"
#include "engine/scene/sprite.h"
#include "engine/ui/table_view.h"
#include "games/coloring/scene_game_coloring_book.h"
#include "games/common/fridge_pictures.h"
#include "games/daycare/scene_game_day_care.h"
#include "games/daycare/scene_game_day_care_tooth_brush.h"
#include "games/maze/scene_game_labirin.h"
#include "games/memory/scene_game_memory.h"
#include "games/puzzle/scene_game_magic_puzzle.h"
#include "games/stickers/scene_game_sticker_books.h"
#include "kulkas_support.h"
#include "maze_support.h"
#include "memory_support.h"
#include "screen_test_support.h"
#include "screens/scene_results.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

// Where a node's position lies in the world, the space touches are given in.
Vec2 onScreen(const Node* node) { return node->parent()->convertToWorldSpace(node->position()); }

constexpr Size kWide{1664, 768};
constexpr Size k720{1280, 720};
// Rounding only: a channel one or two off anywhere, and a handful of pixels a little more (an edge
// sampled a hair differently). A node moved by even one pixel changes hundreds of pixels.
constexpr GoldenTolerance kRounding{.tolerance = 2, .maxBadPixels = 8};

class GameGoldens : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        // The results character and the day-care animal take turns over a process; every test starts
        // from the first of each so that its frames do not depend on the tests run before it.
        SceneResults::ID_GENDER = 0;
        // As a host run with --offline: start-up asks for no promotion list, so no frame waits on a network.
        http::setNetworkAvailable(false);
    }
    void TearDown() override {
        http::setNetworkAvailable(true);
        RenderSystem::uninstall();
        ScreenTest::TearDown();
    }

    // Starts the app on a device of `frame` pixels with `screen` first, as a host's --screen does.
    void launch(const char* screen, Size frame = kWide) {
        RenderSystem::install(frame);
        AppDelegate::libraryInit();
        AppDelegate::setFirstScreen(screen);
        ASSERT_TRUE(AppDelegate::instance()->applicationDidFinishLaunching());
        AppDelegate::setFirstScreen("splash");
        driver->step();
    }
    // From the chooser after its opening, the game button `n`.
    void enterGame(int n, Size frame = kWide) {
        launch("chooser", frame);
        driver->runFor(1.3);
        ASSERT_TRUE(driver->tapNode("game" + std::to_string(n)));
    }
    // The last drawn frame against tests/golden/game_<name>.png.
    void golden(const std::string& name) {
        rendertest::expectGolden(RenderSystem::get()->frame(), "game_" + name, kRounding);
    }
    // The side margin start-up laid the screens out with (the visible width beyond 1024, halved).
    static float margin() { return (Director::get().visibleSize().width - 1024) / 2; }
    static Vec2 centre(Node* node) {
        EXPECT_NE(node, nullptr);
        return node ? Driver::centreOf(*node) : Vec2();
    }
    // A finger down at `from`, one frame per point of `path`, lifted at the end unless `lift` is false.
    void stroke(Vec2 from, const std::vector<Vec2>& path, bool lift = true) {
        driver->touchDown(from);
        driver->step();
        for (Vec2 p : path) {
            driver->touchMove(p);
            driver->step();
        }
        if (lift) driver->touchUp(path.empty() ? from : path.back());
        driver->step();
    }
    // Points from `a` to `b`, `step` apart.
    static std::vector<Vec2> line(Vec2 a, Vec2 b, float step = 4) {
        std::vector<Vec2> points;
        const int n = std::max(1, int(std::ceil(a.distance(b) / step)));
        for (int i = 1; i <= n; ++i) points.push_back(a + (b - a) * (float(i) / float(n)));
        return points;
    }
    // `times` moves over each point, a pixel apart, in two passes (the rubbing games count moves).
    static std::vector<Vec2> rub(const std::vector<Vec2>& points, int times, Vec2 offset = {}) {
        std::vector<Vec2> path;
        for (int pass = 0; pass < 2; ++pass)
            for (Vec2 p : points)
                for (int i = 0; i < times; ++i) path.push_back(p + offset + Vec2(float(i % 2), 0));
        return path;
    }
    bool resultsShown() const { return LumoGUI::isShowing("results"); }
};

// ---- the chooser -------------------------------------------------------------------------------

TEST_F(GameGoldens, ChooserAfterItsOpeningOnBothDeviceShapes) {
    launch("chooser");
    driver->runFor(1.5);
    golden("chooser_open");
    RenderSystem::uninstall();
    launch("chooser", k720);
    EXPECT_EQ(RenderSystem::get()->frame().width(), 1366);
    driver->runFor(1.5);
    golden("chooser_open_720");
}

// ---- the coloring book and its picker ----------------------------------------------------------

TEST_F(GameGoldens, ColoringBookPickerOpeningACrayonStrokeAPaintedShapeAndTheStripArrow) {
    enterGame(1);
    driver->runFor(1.0);
    golden("coloring_picker_open");
    ASSERT_TRUE(driver->tapNode("picture3"));
    driver->runFor(0.5);
    auto* book = running<SceneGameColoringBook>();
    ASSERT_NE(book, nullptr);
    driver->runFor(1.4);
    golden("coloring_open");
    // A crayon stroke in the colour amid the strip across the picture; then paint (which hides the
    // crayon sheet): the strip moved on by its right arrow, the colour amid it and a tap on a shape.
    const float m = margin();
    driver->tap(centre(book->crayonStrip()));  // the colour in the middle of the strip
    stroke({300 + m, 600}, line({300 + m, 600}, {820 + m, 520}));
    driver->runFor(0.2);
    golden("coloring_crayon");
    ASSERT_TRUE(driver->tapNode("toolSwitch"));
    ASSERT_TRUE(book->paintMode());
    driver->runFor(0.6);
    ASSERT_TRUE(driver->tapNode("right"));
    driver->step();
    driver->tap(centre(book->paintStrip()));
    driver->tap(centre(driver->find("shape2")));
    driver->runFor(0.5);
    golden("coloring_painted");
}

// ---- the sticker book --------------------------------------------------------------------------

TEST_F(GameGoldens, StickerBookOpeningABrushStrokeAndAPlacedStickerDragged) {
    enterGame(2);
    driver->runFor(1.7);
    auto* book = running<SceneGameStickerBooks>();
    ASSERT_NE(book, nullptr);
    golden("stickers_open");
    const float m = margin();
    driver->tap(centre(book->brushStrip()));  // the colour in the middle of the strip
    stroke({350 + m, 450}, line({350 + m, 450}, {700 + m, 380}));
    ASSERT_TRUE(driver->tapNode("modeSwitch"));
    driver->step();
    driver->tap(centre(book->stickerStrip()->cellAt(1)));
    driver->runFor(0.4);
    ASSERT_EQ(book->stickers().size(), 1u);
    const Vec2 at = centre(book->stickers()[0]);
    stroke(at, line(at, {760 + m, 520}));
    driver->runFor(0.3);
    golden("stickers_placed");
}

// ---- the memory cards, to the results dialog ---------------------------------------------------

class GameGoldensMemory : public GameGoldens {
protected:
    SceneGameMemory* game = nullptr;

    // The cards showing each picture in the preview of `level`, once every card of it shows one.
    std::map<std::string, std::vector<int>> preview(int level) {
        const std::vector<std::string> shown = memory_support::readPreview(*driver, *game, level);
        EXPECT_FALSE(shown.empty()) << level;
        return memory_support::pairsOf(shown);
    }
    void waitForInput() {
        ASSERT_TRUE(driver->runUntil([&] { return game->touchEnabled(); }, 5));
    }
    void tapCard(int i) { driver->tap(centre(game->card(i))); }
};

TEST_F(GameGoldensMemory, PreviewTwoTurnedCardsTheWinAndTheResultsDialog) {
    enterGame(3);
    game = running<SceneGameMemory>();
    ASSERT_NE(game, nullptr);
    auto pairs = preview(1);
    ASSERT_EQ(pairs.size(), 2u);
    driver->runFor(0.3);
    golden("memory_open");
    waitForInput();
    driver->runFor(0.6);
    const std::vector<int> first = pairs.begin()->second;
    tapCard(first[0]);
    tapCard(first[1]);
    driver->runFor(0.9);
    golden("memory_two_turned");
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        if (level > 1) pairs = preview(level);
        for (const auto& [picture, cards] : pairs) {
            if (level == 1 && cards == first) continue;
            waitForInput();
            tapCard(cards[0]);
            tapCard(cards[1]);
        }
    }
    ASSERT_TRUE(driver->runUntil([&] { return resultsShown(); }, 5));
    driver->runFor(0.5);
    golden("memory_win");
    driver->runFor(1.5);
    golden("results_open");
}

// ---- the maze ----------------------------------------------------------------------------------

class GameGoldensMaze : public GameGoldens {
protected:
    SceneGameLabirin* maze = nullptr;

    // The finger from the character along the solution, 4 units a frame, still down at the cow.
    std::vector<Vec2> drawSolution() {
        // The solver works in the maze layer's own space, given where the stage's left side lies in it.
        std::vector<Vec2> cells = maze_support::solve(*maze, maze->convertToNodeSpace({margin(), 0}).x);
        for (Vec2& c : cells) c = maze->convertToWorldSpace(c);
        EXPECT_GE(cells.size(), 2u) << "maze " << maze->mazeCounter() << " has no way to the cow";
        std::vector<Vec2> path;
        Vec2 at = onScreen(maze->character()) + Vec2(0, 20);
        for (Vec2 c : cells) {
            for (Vec2 p : line(at, c)) path.push_back(p);
            at = c;
        }
        stroke(onScreen(maze->character()) + Vec2(0, 20), path, false);
        return path;
    }
    void waitForStroke() {
        ASSERT_TRUE(driver->runUntil([&] { return maze->canStart(); }, 5));
    }
    void play(Size frame) {
        enterGame(5, frame);
        maze = running<SceneGameLabirin>();
        ASSERT_NE(maze, nullptr);
        waitForStroke();
        driver->runFor(1.5);  // the bales have faded in
    }
    void winFromHere() {
        while (maze->mazeCounter() <= 3) {
            const int round = maze->mazeCounter();
            SCOPED_TRACE(round);
            waitForStroke();
            const std::vector<Vec2> path = drawSolution();
            if (path.empty()) return;
            driver->touchUp(path.back());
            ASSERT_TRUE(driver->runUntil([&] { return maze->mazeCounter() == round + 1; }, 20));
        }
        ASSERT_TRUE(driver->runUntil([&] { return resultsShown(); }, 3));
    }
};

TEST_F(GameGoldensMaze, OpeningADrawnPathTheWalkingChickAndTheWin) {
    play(kWide);
    golden("maze_open");
    const std::vector<Vec2> path = drawSolution();
    ASSERT_FALSE(path.empty());
    golden("maze_drawn");
    driver->touchUp(path.back());
    driver->runFor(0.8);
    golden("maze_walking");
    ASSERT_TRUE(driver->runUntil([&] { return maze->mazeCounter() == 2; }, 20));
    winFromHere();
    driver->runFor(0.5);
    golden("maze_win");
}

TEST_F(GameGoldensMaze, TheWinOnA1280x720Device) {
    play(k720);
    winFromHere();
    driver->runFor(2.0);
    golden("maze_results_720");
}

// ---- the magic puzzle --------------------------------------------------------------------------

class GameGoldensPuzzle : public GameGoldens {
protected:
    using Puzzle = SceneGameMagicPuzzle;
    Puzzle* game = nullptr;

    // Drags the first animal of the row onto a silhouette of its kind once one is within reach.
    void matchFirstInRow() {
        int i = 0;
        while (i < Puzzle::kPairs && !game->animal(i)->isVisible()) ++i;
        ASSERT_LT(i, Puzzle::kPairs);
        driver->runUntil([&] { return game->animal(i)->numberOfRunningActions() == 0; }, 1);
        Sprite* target = nullptr;
        driver->runUntil(
            [&] {
                for (int s = 0; s < Puzzle::kPairs && !target; ++s) {
                    Sprite* candidate = game->silhouette(s);
                    if (candidate->tag() == game->animal(i)->tag() && candidate->position().y >= 260 &&
                        candidate->position().y <= 700)
                        target = candidate;
                }
                return target != nullptr;
            },
            15);
        ASSERT_NE(target, nullptr);
        const Vec2 from = onScreen(game->animal(i));
        driver->touchDown(from);
        driver->step();
        for (int f = 1; f <= 8; ++f) {
            driver->touchMove(lerp(from, centre(target), float(f) / 8));
            driver->step();
        }
        driver->touchUp(centre(target));
        driver->step();
        ASSERT_EQ(target->tag(), Puzzle::kMatchedTag);
    }
};

TEST_F(GameGoldensPuzzle, OpeningAMatchedAnimalAndTheWin) {
    enterGame(4);
    game = running<Puzzle>();
    ASSERT_NE(game, nullptr);
    driver->runFor(1.7);
    golden("puzzle_open");
    matchFirstInRow();
    driver->runFor(0.3);
    golden("puzzle_matched");
    while (game->matches() < Puzzle::kPairs) {
        SCOPED_TRACE(game->matches());
        const int before = game->matches();
        matchFirstInRow();
        ASSERT_EQ(game->matches(), before + 1);
    }
    ASSERT_TRUE(driver->runUntil([&] { return resultsShown(); }, 3));
    driver->runFor(0.5);
    golden("puzzle_win");
}

// ---- the animal day care and its tooth brushing ------------------------------------------------

class GameGoldensDayCare : public GameGoldens {
protected:
    SceneGameDayCare* game() const { return running<SceneGameDayCare>(); }
    SceneGameDayCareToothBrush* teeth() const { return running<SceneGameDayCareToothBrush>(); }
    void tap(Node* node) {
        driver->tap(centre(node));
        driver->step();
    }
    std::vector<Vec2> spots() const {
        std::vector<Vec2> at;
        for (int i = 0; i < SceneGameDayCare::kSpots; ++i) at.push_back(onScreen(game()->dirt(i)));
        return at;
    }
    std::vector<Vec2> tufts() const {
        std::vector<Vec2> at;
        for (int i = 0; i < SceneGameDayCare::kTufts; ++i) at.push_back(onScreen(game()->tuft(i)));
        return at;
    }
    // A tool dragged over `path` until its stage is done (`done` turns true), then lifted.
    void rubUntil(Vec2 from, const std::vector<Vec2>& path, const bool& done) {
        driver->touchDown(from);
        driver->step();
        Vec2 last = from;
        for (Vec2 p : path) {
            if (done) break;
            driver->touchMove(last = p);
            driver->step();
        }
        driver->touchUp(last);
        driver->step();
    }
};

TEST_F(GameGoldensDayCare, OpeningScrubbingToothBrushingAndTheWin) {
    enterGame(6);
    ASSERT_NE(game(), nullptr);
    driver->runFor(1.2);
    golden("daycare_open");

    // Soap: the first five spots scrubbed to foam, the soap still held on the fifth.
    tap(game()->soapButton());
    driver->runFor(0.7);
    std::vector<Vec2> some = spots();
    some.resize(5);
    stroke(onScreen(game()->soap()), rub(some, 3), false);
    driver->runFor(0.3);
    golden("daycare_scrubbed");
    driver->touchUp(some.back());
    driver->step();
    rubUntil(onScreen(game()->soap()), rub(spots(), 3), PlayState::current().dayCare.soaped);
    driver->runFor(1.1);
    // Shower: the finger holds the top of the shower, 80 above each foam.
    rubUntil(onScreen(game()->shower()) + Vec2(0, 300), rub(spots(), 16, {20, 80}),
             PlayState::current().dayCare.showered);
    driver->runFor(1.1);
    // Towel: over the tufts, then the spots.
    tap(game()->towelButton());
    driver->runFor(0.7);
    std::vector<Vec2> places = tufts();
    for (Vec2 s : spots()) places.push_back(s);
    rubUntil(onScreen(game()->towel()), rub(places, 9), PlayState::current().dayCare.towelled);
    driver->runFor(1.1);

    // The tooth brushing trip: its opening, one spot brushed, then all clean.
    tap(game()->teethButton());
    driver->runFor(0.6);
    ASSERT_NE(teeth(), nullptr);
    driver->runFor(1.2);
    golden("toothbrush_open");
    const Vec2 spot = onScreen(teeth()->spot(3)) + Vec2(0, 10);
    stroke(onScreen(teeth()->brush()), rub({spot}, 15), false);
    driver->runFor(0.2);
    golden("toothbrush_brushed");
    driver->touchUp(spot);
    driver->runFor(0.6);
    std::vector<Vec2> teethSpots;
    for (int i = 0; i < SceneGameDayCareToothBrush::kSpots; ++i) teethSpots.push_back(onScreen(teeth()->spot(i)));
    rubUntil(onScreen(teeth()->brush()), rub(teethSpots, 15, {0, 10}), PlayState::current().dayCare.teethBrushed);
    driver->runFor(3.5);
    ASSERT_NE(game(), nullptr);
    driver->runFor(1.2);

    // The fur brush combs the tufts flat and the game ends on the results.
    tap(game()->furBrushButton());
    driver->runFor(0.7);
    stroke(onScreen(game()->furBrush()), rub(tufts(), 9));
    ASSERT_TRUE(driver->runUntil([&] { return resultsShown(); }, 3));
    driver->runFor(0.5);
    golden("daycare_win");
}

// ---- the fridge of saved pictures, through the chooser's door ---------------------------------

class GameGoldensFridge : public GameGoldens {
protected:
    // Saves pictures 1 to n (`damaged` as a damaged file), then from the chooser after its opening the
    // fridge door, and waits for the thumbnails.
    void enterFridge(int n, int damaged = 0) {
        const std::string data = FileService::get().writablePath();
        std::filesystem::remove_all(data + fridge::kFolder);
        for (int i = 1; i <= n; ++i)
            if (i == damaged)
                kulkas_support::saveDamaged(data, i);
            else
                kulkas_support::savePicture(data, i, i % 2 ? "SembaColoring" : "SembaSticker");
        RenderSystem::uninstall();
        launch("chooser");
        driver->runFor(1.3);
        ASSERT_TRUE(driver->tapNode("fridge"));
        driver->runFor(1.2);
        fridge::FridgeWork::finish();
        driver->step();
    }
};

TEST_F(GameGoldensFridge, EmptyOnePictureAndMoreThanAPageWithADamagedOneAndTheLargeView) {
    enterFridge(0);
    golden("fridge_empty");
    enterFridge(1);
    golden("fridge_one");
    // Seven: a full first page (the newest, the damaged one blank among them) and the next page's arrow.
    enterFridge(7, 5);
    golden("fridge_page_one");
    ASSERT_TRUE(driver->tapNode("pageNext"));
    driver->step();
    golden("fridge_page_two");
    ASSERT_TRUE(driver->tapNode("pagePrevious"));
    ASSERT_TRUE(driver->tapNode("magnet2"));
    fridge::FridgeWork::finish();
    driver->step();
    golden("fridge_view");
}

}  // namespace
