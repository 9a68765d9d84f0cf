// The maze: paths drawn with a real finger through the dispatcher, the walk along the recorded points,
// the goal and the next maze, strokes into a bale, the finger that owns a stroke, the results after
// the third maze, and leaving. Points are stage points (the screen's children's space) unless named
// world; the fingers are put down through the stage on a frame 100 wider each side.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "engine/ui/button_menu.h"
#include "games/maze/scene_game_labirin.h"
#include "maze_support.h"
#include "screen_test_support.h"
#include "screens/scene_dialog_game.h"
#include "screens/scene_menu.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

constexpr float kMargin = 100;
// Finger moves this far per move event, one event per frame.
constexpr float kFingerStep = 4;

class Maze : public ScreenTest {
protected:
    SceneGameLabirin* maze = nullptr;

    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        setFrameWidth(1024 + 2 * kMargin);
        PlayState::current().result = {};
        driver->runScene(SceneGameLabirin::createScene());
        maze = running<SceneGameLabirin>();
        ASSERT_NE(maze, nullptr);
    }

    // Opening, layout and the character's first jump: ready for a stroke.
    void waitForStroke() {
        ASSERT_TRUE(driver->runUntil([&] { return maze->canStart(); }, 5));
    }
    static Vec2 layout(float x, float y) { return {x, y + SceneGameLabirin::kLayoutRise}; }
    Vec2 world(Vec2 p) const { return maze->convertToWorldSpace(p); }
    void down(Vec2 p, int finger = 0) { driver->touchDown(world(p), finger); }
    void move(Vec2 p, int finger = 0) { driver->touchMove(world(p), finger); }
    void up(Vec2 p, int finger = 0) { driver->touchUp(world(p), finger); }
    Vec2 characterAt() const { return maze->character()->position(); }
    // A point inside the character's box, above its feet.
    Vec2 onCharacter() const { return characterAt() + Vec2(0, 20); }

    bool hitsWall(Vec2 p) const { return maze_support::hitsWall(*maze, p); }
    // The cell centres from the character's cell to the cow's, each step free of bales as the screen
    // lays them out (breadth first), on the stage: its left side is the layer's x = 0.
    std::vector<Vec2> solve() const { return maze_support::solve(*maze, 0); }

    // Puts a finger down at `start` and moves it through `points`, kFingerStep per frame, without
    // lifting it. Answers every point the finger was moved to.
    std::vector<Vec2> moveFinger(Vec2 start, const std::vector<Vec2>& points) {
        std::vector<Vec2> visited;
        down(start);
        driver->step();
        Vec2 at = start;
        for (Vec2 target : points) {
            while (at.distance(target) > 0.01f) {
                const float d = at.distance(target);
                at = d <= kFingerStep ? target : at + (target - at) * (kFingerStep / d);
                move(at);
                visited.push_back(at);
                driver->step();
            }
        }
        return visited;
    }
    // Draws the solution of the maze on screen and lifts the finger at the cow.
    void solveMaze() {
        std::vector<Vec2> path = solve();
        ASSERT_GE(path.size(), 2u) << "maze " << maze->mazeCounter() << " has no way to the cow";
        moveFinger(onCharacter(), path);
        up(path.back());
        driver->step();
    }
    // Alpha of the drawing sheet under a point of the screen.
    unsigned inkAt(Vec2 p) const {
        RenderTexture* sheet = maze->sheet();
        Vec2 local = sheet->convertToNodeSpace(world(p));
        return sheet->pixel(int(local.x), int(sheet->contentSize().height - local.y)) >> 24;
    }
    int visibleStrip() const {
        for (int tag = 1; tag <= 4; ++tag)
            if (maze->character()->childByTag(tag)->isVisible()) return tag;
        return 0;
    }
    // Whether the sound last started with `part` in its path still plays.
    static bool playing(const std::string& part) {
        int id = -1;
        for (const auto& e : AudioPlayer::get().history())
            if (e.event == AudioPlayer::HistoryEntry::Event::Play && e.path.find(part) != std::string::npos) id = e.id;
        return id != -1 && AudioPlayer::get().state(id) == AudioPlayer::State::Playing;
    }
    static int directionOf(Vec2 d) {
        const float c[] = {-d.y, d.y, -d.x, d.x};
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (c[i] > c[best]) best = i;
        return best + 1;
    }
};

TEST_F(Maze, OpensWithButtonsSlidingInAndLaysOutTheFirstMaze) {
    EXPECT_TRUE(hostCalled("logEvent v4_SceneGameLabirin"));
    driver->step();
    auto* home = maze->menu()->childByName("home");
    auto* back = maze->menu()->childByName("back");
    EXPECT_EQ(home->position(), Vec2(-80 - kMargin, 850));
    EXPECT_EQ(back->position(), Vec2(1104 + kMargin, 850));
    driver->runFor(0.1);
    EXPECT_EQ(screen_test::plays("title_bermain6"), 1);
    EXPECT_EQ(screen_test::plays("ux_music_gameplay"), 1);
    EXPECT_TRUE(maze->isFrozen());
    driver->runFor(1.05);
    EXPECT_EQ(home->position(), Vec2(70 - kMargin, 700));
    EXPECT_EQ(back->position(), Vec2(954 + kMargin, 700));
    EXPECT_EQ(Driver::centreOf(*home), Vec2(70, 700));
    EXPECT_EQ(Driver::centreOf(*back), Vec2(954 + 2 * kMargin, 700));
    EXPECT_FALSE(maze->isFrozen());
    waitForStroke();

    EXPECT_EQ(maze->mazeCounter(), 1);
    EXPECT_EQ(maze->wallCount(), 65);
    EXPECT_EQ(maze->childByTag(SceneGameLabirin::kStartTag)->position(), layout(847, 623));
    EXPECT_EQ(maze->cow()->position(), layout(847, 145));
    EXPECT_EQ(characterAt(), layout(847, 623));
    EXPECT_EQ(maze->childByTag(2)->position(), layout(180, 670));
    EXPECT_EQ(maze->childByTag(64)->position(), layout(894, 140));
    EXPECT_NE(dynamic_cast<Sprite*>(maze->childByTag(40))->pictureName().find("JeramiVertikal"), std::string::npos);
    EXPECT_NE(dynamic_cast<Sprite*>(maze->childByTag(39))->pictureName().find("JeramiHorizontal"), std::string::npos);
    // The two leading entries lie left of the frame.
    for (int tag : {0, 1}) EXPECT_LT(maze->childByTag(tag)->boundingBox().maxX(), -kMargin) << tag;
    // The bales fade in one after another.
    EXPECT_EQ(maze->childByTag(64)->opacity(), 0);
    driver->runFor(1.5);
    EXPECT_EQ(maze->childByTag(64)->opacity(), 255);
    EXPECT_EQ(maze->character()->opacity(), 255);
    EXPECT_EQ(visibleStrip(), 1);
}

TEST_F(Maze, APathToTheCowWalksTheCharacterThereAndLaysOutTheNextMaze) {
    waitForStroke();
    std::vector<Vec2> path = solve();
    ASSERT_GE(path.size(), 2u);
    std::vector<Vec2> visited = moveFinger(onCharacter(), path);
    EXPECT_TRUE(maze->isDrawing());
    // The line lies under the finger.
    EXPECT_EQ(inkAt(visited[visited.size() / 2]), 255u);
    EXPECT_EQ(inkAt(path.back()), 255u);
    EXPECT_EQ(maze->recordedPoints(), visited.size() / SceneGameLabirin::kMovesPerPoint);
    const Vec2 walkEnd = maze->recordedPoint(maze->recordedPoints() - 1);
    EXPECT_TRUE(maze->cow()->boundingBox().contains(walkEnd));
    float walkLength = 0;
    Vec2 from = characterAt();
    for (size_t i = 0; i < maze->recordedPoints(); ++i) {
        walkLength += from.distance(maze->recordedPoint(i));
        from = maze->recordedPoint(i);
    }
    up(path.back());
    const double lifted = driver->time();
    driver->step();
    EXPECT_FALSE(maze->isDrawing());
    EXPECT_TRUE(playing("sfx/jalan"));
    // Walking: facing each step's direction, at 150 units per second (judged on frames inside one
    // step, where the move matches the one before it).
    Vec2 last = characterAt(), lastMove;
    std::set<int> faced;
    while (driver->time() - lifted < walkLength / 150 - 0.05) {
        driver->step();
        const Vec2 moved = characterAt() - last;
        last = characterAt();
        if (moved.distance(lastMove) < 0.01f) {
            EXPECT_EQ(visibleStrip(), directionOf(moved)) << "at " << driver->time() - lifted << " s";
            EXPECT_NEAR(moved.length(), 150 * Driver::kFrame, 0.01) << "at " << driver->time() - lifted << " s";
            faced.insert(directionOf(moved));
        }
        lastMove = moved;
    }
    EXPECT_GE(faced.size(), 2u);
    EXPECT_EQ(inkAt(path.back()), 255u);
    // At the end of the walk: the line goes, the walking sound stops, the cow is found.
    ASSERT_TRUE(driver->runUntil([&] { return maze->mazeCounter() == 2; }, 0.2));
    EXPECT_NEAR(driver->time() - lifted, walkLength / 150, 2 * Driver::kFrame);
    EXPECT_EQ(inkAt(path.back()), 0u);
    EXPECT_EQ(inkAt(visited[visited.size() / 2]), 0u);
    EXPECT_FALSE(playing("sfx/jalan"));
    EXPECT_FALSE(maze->cow()->isVisible());
    EXPECT_EQ(screen_test::plays("sfx/star"), 1);
    Node* egg = maze->childByName("egg");
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->position(), maze->cow()->position());
    EXPECT_EQ(egg->localZOrder(), 4);
    EXPECT_EQ(visibleStrip(), 1);
    // The jump in place (0.6 s), and 0.1 s later the second maze.
    driver->runFor(0.62);
    EXPECT_LT(characterAt().distance(walkEnd), 0.01f);
    EXPECT_EQ(maze->childByTag(SceneGameLabirin::kStartTag)->position(), layout(847, 623));
    driver->runFor(0.1);
    EXPECT_EQ(maze->childByName("egg"), nullptr);
    EXPECT_EQ(characterAt(), layout(560, 146));
    EXPECT_EQ(maze->cow()->position(), layout(466, 624));
    EXPECT_TRUE(maze->cow()->isVisible());
    EXPECT_EQ(maze->childByTag(2)->position(), layout(178, 671));
    EXPECT_FALSE(maze->canStart());
    waitForStroke();
}

TEST_F(Maze, AStrokeIntoABaleEndsTheLineThereAndTheWalkWhereTheLineEnded) {
    waitForStroke();
    // Straight down from the start: the bale under the second cell stops the finger's line.
    const Vec2 start = characterAt();
    const Vec2 beyond = layout(847, 400);
    std::vector<Vec2> visited = moveFinger(onCharacter(), {beyond});
    EXPECT_FALSE(maze->isDrawing());
    ASSERT_GT(maze->recordedPoints(), 0u);
    const Vec2 walkEnd = maze->recordedPoint(maze->recordedPoints() - 1);
    size_t firstInBale = 0;
    while (!hitsWall(visited[firstInBale])) ++firstInBale;
    EXPECT_LT(walkEnd.y, start.y);
    EXPECT_GE(walkEnd.y, visited[firstInBale].y);
    // Ink up to the bale, none past it although the finger went on.
    EXPECT_EQ(inkAt(visited[firstInBale - 1]), 255u);
    EXPECT_EQ(inkAt(beyond + Vec2(0, 20)), 0u);
    // The walk started as the line touched the bale; lifting the finger starts no second walk.
    up(beyond);
    driver->step();
    EXPECT_EQ(screen_test::plays("sfx/jalan"), 1);
    driver->runFor(start.distance(walkEnd) / 150 + 0.1);
    EXPECT_LT(characterAt().distance(walkEnd), 0.01f);
    EXPECT_TRUE(maze->cow()->isVisible());
    EXPECT_EQ(maze->mazeCounter(), 1);
    EXPECT_EQ(inkAt(visited[firstInBale - 1]), 0u);
    EXPECT_EQ(screen_test::plays("sfx/star"), 0);
    // The next stroke starts on the character where it stands, not on the start tile.
    ASSERT_TRUE(maze->canStart());
    down(start + Vec2(0, 30));
    driver->step();
    EXPECT_FALSE(maze->isDrawing());
    up(start + Vec2(0, 30));
    down(onCharacter());
    driver->step();
    EXPECT_TRUE(maze->isDrawing());
}

// Strokes that try to get past the bales or off the board: whatever the finger does between two move
// events, the character never reaches the cow through a bale, stays on the board and can be touched
// again. Points are relative to the press on the character; "small" moves go 4 down each.
TEST_F(Maze, NoStrokeJumpsABaleOrLeavesTheBoard) {
    struct Case {
        const char* name;
        int smallMovesBefore;  // a first stroke of this many small moves, lifted on the character
        int smallMoves;        // then, in the stroke that jumps, this many small moves first
        bool toCow;            // the jump goes onto the cow; otherwise out of the window, lifted there
    };
    const Case cases[] = {
        {"the eighth move jumps across four bales onto the cow", 0, 7, true},
        {"seven small moves, then a stroke of one jump onto the cow", 7, 0, true},
        {"the eighth move leaves the window and lifts there", 0, 7, false},
        {"a point recorded, then the sixteenth move leaves the window", 0, 15, false},
    };
    const Vec2 outside{-kMargin - 300, 900};  // left of and below the frame
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver->runScene(SceneGameLabirin::createScene());
        driver->step();
        maze = running<SceneGameLabirin>();
        ASSERT_NE(maze, nullptr);
        waitForStroke();
        const Vec2 cow = maze->cow()->position();
        auto smallMoves = [&](int n) {
            Vec2 at = onCharacter();
            down(at);
            driver->step();
            for (int i = 0; i < n; ++i) {
                at += Vec2(0, -kFingerStep);
                move(at);
                driver->step();
            }
            return at;
        };
        if (c.smallMovesBefore) {
            up(smallMoves(c.smallMovesBefore));
            driver->step();
            ASSERT_TRUE(maze->canStart());
        }
        smallMoves(c.smallMoves);
        const Vec2 jump = c.toCow ? cow : outside;
        move(jump);
        driver->step();
        EXPECT_FALSE(maze->isDrawing());
        up(jump);
        ASSERT_TRUE(driver->runUntil([&] { return maze->canStart(); }, 10));
        EXPECT_EQ(maze->mazeCounter(), 1);
        EXPECT_EQ(screen_test::plays("sfx/star"), 0);
        const Vec2 at = characterAt();
        EXPECT_TRUE(maze_layout::onBoard({at.x, at.y - SceneGameLabirin::kLayoutRise}))
            << "the character stands at " << at.x << ", " << at.y;
        EXPECT_FALSE(maze->cow()->boundingBox().contains(at));
        // The character can be touched again.
        down(onCharacter());
        driver->step();
        EXPECT_TRUE(maze->isDrawing());
        up(onCharacter());
        driver->step();
    }
}

TEST_F(Maze, EveryStrokeCountsItsMovesFromZero) {
    waitForStroke();
    const Vec2 from = onCharacter();
    auto strokeDown = [&](int moves) {
        down(from);
        driver->step();
        for (int i = 1; i <= moves; ++i) {
            move(from + Vec2(0, -kFingerStep * float(i)));
            driver->step();
        }
    };
    strokeDown(7);
    EXPECT_EQ(maze->recordedPoints(), 0u);
    up(from + Vec2(0, -7 * kFingerStep));
    driver->step();
    ASSERT_TRUE(maze->canStart());
    // The next stroke's first move is its first, not the eighth.
    strokeDown(1);
    EXPECT_EQ(maze->recordedPoints(), 0u);
    for (int i = 2; i <= 8; ++i) {
        move(from + Vec2(0, -kFingerStep * float(i)));
        driver->step();
    }
    ASSERT_EQ(maze->recordedPoints(), 1u);
    EXPECT_EQ(maze->recordedPoint(0), from + Vec2(0, -8 * kFingerStep));
}

TEST_F(Maze, StrokesThatDoNotWalk) {
    waitForStroke();
    // Not on the character: nothing drawn, nothing recorded.
    const Vec2 away = layout(180, 623);
    std::vector<Vec2> visited = moveFinger(away, {away + Vec2(0, -60)});
    EXPECT_FALSE(maze->isDrawing());
    EXPECT_EQ(inkAt(visited.back()), 0u);
    up(visited.back());
    driver->step();
    EXPECT_TRUE(maze->canStart());
    // Fewer than eight moves: the line stays, no walk, no walking sound, a new stroke at once.
    visited = moveFinger(onCharacter(), {onCharacter() + Vec2(-5 * kFingerStep, 0)});
    EXPECT_EQ(maze->recordedPoints(), 0u);
    up(visited.back());
    driver->runFor(1);
    EXPECT_EQ(screen_test::plays("sfx/jalan"), 0);
    EXPECT_EQ(inkAt(visited.back()), 255u);
    EXPECT_TRUE(maze->canStart());
    // While the character walks, touching it starts no stroke.
    std::vector<Vec2> path = solve();
    moveFinger(onCharacter(), {path[1]});
    up(path[1]);
    driver->step();
    ASSERT_EQ(screen_test::plays("sfx/jalan"), 1);
    EXPECT_FALSE(maze->canStart());
    down(onCharacter());
    driver->step();
    EXPECT_FALSE(maze->isDrawing());
    EXPECT_FALSE(maze->walkPending());
    up(onCharacter());
    driver->runFor(1.5);
    EXPECT_TRUE(maze->canStart());
}

// A stroke starts only on the character as it is seen: just inside each edge of its box (which hangs
// below its feet), not just outside.
TEST_F(Maze, AStrokeStartsJustInsideTheCharacterAndNotJustOutside) {
    waitForStroke();
    const Vec2 start = characterAt();
    const Rect box = maze->character()->boundingBox();
    struct Case {
        const char* what;
        Vec2 at;
        bool draws;
    };
    const Case cases[] = {
        {"just inside the right edge", {box.maxX() - 1, box.midY()}, true},
        {"just right of it", {box.maxX() + 1, box.midY()}, false},
        {"just inside the left edge", {box.minX() + 1, box.midY()}, true},
        {"just left of it", {box.minX() - 1, box.midY()}, false},
        {"just inside the top edge", {box.midX(), box.maxY() - 1}, true},
        {"just above it", {box.midX(), box.maxY() + 1}, false},
        {"just inside the bottom edge", {box.midX(), box.minY() + 1}, true},
        {"just below it", {box.midX(), box.minY() - 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(maze->canStart());
        down(c.at);
        EXPECT_EQ(maze->isDrawing(), c.draws);
        // A stroke lifted where it began walks nowhere; a press beside the character strays before it
        // lifts, so that it is no tap to walk to.
        if (!c.draws) move(c.at + Vec2(0, 2 * TapWatch::kSlop));
        up(c.draws ? c.at : c.at + Vec2(0, 2 * TapWatch::kSlop));
        driver->runFor(1);
        EXPECT_EQ(characterAt(), start);
    }
}

TEST_F(Maze, AnotherFingerNeitherDrawsNorEndsTheStroke) {
    waitForStroke();
    down(onCharacter(), 0);
    driver->step();
    const Vec2 away = layout(180, 623);
    down(away, 1);
    for (int i = 1; i <= 20; ++i) {
        move(away + Vec2(0, -2.0f * i), 1);
        driver->step();
    }
    up(away + Vec2(0, -40), 1);
    driver->step();
    EXPECT_EQ(maze->recordedPoints(), 0u);
    EXPECT_EQ(inkAt(away + Vec2(0, -20)), 0u);
    EXPECT_TRUE(maze->isDrawing());
    EXPECT_TRUE(maze->walkPending());
    const Vec2 from = onCharacter();
    for (int i = 1; i <= 16; ++i) {
        move(from + Vec2(0, -2.0f * i), 0);
        driver->step();
    }
    EXPECT_EQ(maze->recordedPoints(), 2u);
    EXPECT_EQ(inkAt(from + Vec2(0, -20)), 255u);
}

TEST_F(Maze, AStrokeEndedOnABaleStaysItsFingersUntilItLifts) {
    waitForStroke();
    // Finger 0 draws down into the bale below the start and stays there while the character walks.
    const Vec2 bale = layout(847, 400);
    moveFinger(onCharacter(), {bale});
    ASSERT_FALSE(maze->isDrawing());
    ASSERT_TRUE(driver->runUntil([&] { return maze->canStart(); }, 3));
    // Another finger on the character starts no stroke, and its moves draw nothing.
    const Vec2 from = onCharacter();
    auto drawUp = [&](int finger) {
        for (int i = 1; i <= 16; ++i) {
            move(from + Vec2(0, 2.0f * i), finger);
            driver->step();
        }
    };
    down(from, 1);
    driver->step();
    EXPECT_FALSE(maze->isDrawing());
    EXPECT_FALSE(maze->walkPending());
    drawUp(1);
    EXPECT_EQ(inkAt(from + Vec2(0, 20)), 0u);
    up(from + Vec2(0, 32), 1);
    driver->step();
    EXPECT_TRUE(maze->canStart());
    // A press of finger 0 itself means its lift never came (released outside the window): it draws.
    down(from);
    driver->step();
    EXPECT_TRUE(maze->isDrawing());
    up(from);
    driver->step();
    EXPECT_EQ(screen_test::plays("sfx/jalan"), 1);
    // Once finger 0 has lifted, the other finger's stroke is its own.
    down(from, 1);
    driver->step();
    EXPECT_TRUE(maze->isDrawing());
    drawUp(1);
    EXPECT_GT(maze->recordedPoints(), 0u);
    EXPECT_EQ(inkAt(from + Vec2(0, 20)), 255u);
}

TEST_F(Maze, ThreeMazesEndOnTheResultsDialogOverTheFourthLayout) {
    waitForStroke();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(maze->mazeCounter(), round);
        solveMaze();
        ASSERT_TRUE(driver->runUntil([&] { return maze->mazeCounter() == round + 1; }, 20));
        if (round < 3) waitForStroke();
    }
    const double solved = driver->time();
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    driver->runFor(0.75);
    // Maze 4 is laid out by the character's jump; it is never played.
    EXPECT_EQ(characterAt(), layout(465, 336));
    ASSERT_TRUE(driver->runUntil([&] { return LumoGUI::isShowing("results"); }, 1));
    EXPECT_NEAR(driver->time() - solved, 1.0, 2 * Driver::kFrame);
    EXPECT_EQ(PlayState::current().result.game, GameId::Maze);
    // The game stores five stars; the results dialog may replace the value with its own on creation.
    EXPECT_TRUE(PlayState::current().result.stars == 5 || PlayState::current().result.stars == 4)
        << PlayState::current().result.stars;
    EXPECT_EQ(running<SceneGameLabirin>(), maze);
    EXPECT_TRUE(maze->isFrozen());
    EXPECT_TRUE(maze->hasEnded());
}

// Taps alone, no move event: each tap at the next turn of the way walks the character straight there,
// and the last one, at the cow, lays out the next maze; three mazes reach the results.
TEST_F(Maze, TapsAtTheTurnsOfTheWayPlayThreeMazesToTheResults) {
    waitForStroke();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(maze->mazeCounter(), round);
        const std::vector<Vec2> path = solve();
        ASSERT_GE(path.size(), 2u);
        for (size_t i = 1; i < path.size(); ++i) {
            const bool turn =
                i + 1 == path.size() || directionOf(path[i] - path[i - 1]) != directionOf(path[i + 1] - path[i]);
            if (!turn) continue;
            const Vec2 from = characterAt();
            const int walks = screen_test::plays("sfx/jalan");
            down(path[i]);
            driver->step();
            up(path[i]);
            EXPECT_FALSE(maze->isDrawing());
            driver->step();
            EXPECT_EQ(visibleStrip(), directionOf(path[i] - from));  // it turns to the tap, then sets off
            ASSERT_TRUE(driver->runUntil([&] { return characterAt() == path[i]; }, from.distance(path[i]) / 150 + 1));
            EXPECT_EQ(screen_test::plays("sfx/jalan"), walks + 1);
            if (i + 1 < path.size()) waitForStroke();
        }
        ASSERT_TRUE(driver->runUntil([&] { return maze->mazeCounter() == round + 1; }, 2));
        if (round < 3) waitForStroke();
    }
    ASSERT_TRUE(driver->runUntil([&] { return LumoGUI::isShowing("results"); }, 3));
    EXPECT_EQ(PlayState::current().result.game, GameId::Maze);
    EXPECT_EQ(screen_test::plays("bendabalik"), 0);
}

// A tap whose straight way from the character crosses a bale, or that lies off the board, is refused
// with the gentle "no": the character neither turns nor moves and the next tap or stroke is still free.
TEST_F(Maze, ATapWalkThroughABaleOrOffTheBoardIsRefused) {
    waitForStroke();
    const Vec2 start = characterAt();
    const auto [column, row] = maze_support::cellOf(0, start);
    std::vector<Vec2> walled, open;
    for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (column + dc < 0 || column + dc > 7 || row + dr < 0 || row + dr > 5) continue;
        const Vec2 next = maze_support::cellCentre(0, column + dc, row + dr);
        (maze_support::segmentIsFree(*maze, start, next) ? open : walled).push_back(next);
    }
    ASSERT_FALSE(walled.empty());
    ASSERT_FALSE(open.empty());
    const Vec2 offBoard = layout(100, 300);  // left of the outer frame
    const int strip = visibleStrip();
    int refusals = 0;
    for (Vec2 p : {walled.front(), walled.back(), offBoard, layout(1000, 300)}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        down(p);
        driver->step();
        up(p);
        driver->step();
        EXPECT_EQ(screen_test::plays("bendabalik"), ++refusals);
        driver->runFor(1.0);
        EXPECT_EQ(characterAt(), start);
        EXPECT_EQ(visibleStrip(), strip);
        EXPECT_TRUE(maze->canStart());
    }
    EXPECT_EQ(screen_test::plays("sfx/jalan"), 0);
    // A tap on the open way still walks, and so does a stroke after it.
    down(open.front());
    driver->step();
    up(open.front());
    ASSERT_TRUE(driver->runUntil([&] { return characterAt() == open.front(); }, 2));
    waitForStroke();
    down(onCharacter());
    driver->step();
    EXPECT_TRUE(maze->isDrawing());
}

TEST_F(Maze, HomeBackAndTheBackKeyLeave) {
    struct Case {
        const char* how;
        bool toChooser;  // false: the main menu
    };
    const Case cases[] = {{"home", false}, {"back", true}, {"key", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        driver->runScene(SceneGameLabirin::createScene());
        driver->step();
        maze = running<SceneGameLabirin>();
        ASSERT_NE(maze, nullptr);
        waitForStroke();
        const int music = LumoAudio::musicId();
        // A finger drawing on the character while the screen closes starts no walk afterwards.
        std::vector<Vec2> visited = moveFinger(onCharacter(), {onCharacter() + Vec2(0, -60)});
        ASSERT_GT(maze->recordedPoints(), 0u);
        const int touches = screen_test::plays("sfx/touch");
        if (std::string(c.how) == "key") {
            driver->keyPress(KeyCode::Back);
        } else {
            // A second finger presses the button.
            const Vec2 at = Driver::centreOf(*maze->menu()->childByName(c.how));
            driver->touchDown(at, 1);
            driver->step();
            driver->touchUp(at, 1);
        }
        up(visited.back());
        driver->step();
        EXPECT_EQ(screen_test::plays("sfx/touch"), touches + 1);
        EXPECT_EQ(screen_test::plays("sfx/jalan"), 0);
        EXPECT_NE(AudioPlayer::get().state(music), AudioPlayer::State::Playing);
        EXPECT_NE(dynamic_cast<TransitionFade*>(Director::get().runningScene()), nullptr);
        driver->runFor(0.6);
        EXPECT_EQ(running<SceneDialogGame>() != nullptr, c.toChooser);
        EXPECT_EQ(running<SceneMenu>() != nullptr, !c.toChooser);
    }
}

}  // namespace
