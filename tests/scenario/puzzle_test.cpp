// The magic puzzle, played through the headless driver with real drags: the deal and the layout, the
// columns gliding down and looping, a drop on the matching silhouette scoring and wrong drops going
// back, one finger at a time, thirty matches reaching the results with the gauge full, and the ways out.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "engine/render/compositor.h"
#include "engine/render/render_system.h"
#include "engine/scene/clip_node.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "games/puzzle/scene_game_magic_puzzle.h"
#include "screen_test_support.h"
#include "screens/scene_menu.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

constexpr float kM = 100;  // side margin of the test device (1224 wide): world x = stage x + kM
using Puzzle = SceneGameMagicPuzzle;

std::string picture(int n, char kind) {
    char path[64];
    std::snprintf(path, sizeof path, "gfx/SceneGameMagicPuzzle/Hewan%d%c.png", n, kind);
    return path;
}

class MagicPuzzle : public ScreenTest {
protected:
    Puzzle* game = nullptr;

    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        setFrameWidth(1024 + 2 * kM);
        driver->runScene(Puzzle::createScene());
        game = running<Puzzle>();
        ASSERT_NE(game, nullptr);
        // The opening has run and the row has popped in.
        driver->runFor(1.7);
    }

    // The first coloured animal still in the row.
    int firstInRow() const {
        for (int i = 0; i < Puzzle::kPairs; ++i)
            if (game->animal(i)->isVisible()) return i;
        return -1;
    }
    // A silhouette a finger can reach on the screen and that stays above the panel for a while.
    static bool reachable(const Sprite& s) { return s.position().y >= 260 && s.position().y <= 700; }
    // Waits until some silhouette satisfies `pred` and answers it (null after 15 s).
    Sprite* waitForSilhouette(const std::function<bool(const Sprite&)>& pred) {
        Sprite* found = nullptr;
        driver->runUntil(
            [&] {
                for (int i = 0; i < Puzzle::kPairs && !found; ++i)
                    if (pred(*game->silhouette(i))) found = game->silhouette(i);
                return found != nullptr;
            },
            15);
        return found;
    }
    Sprite* waitForSilhouette(int tag) {
        return waitForSilhouette([tag](const Sprite& s) { return s.tag() == tag && reachable(s); });
    }
    // Drags with one finger from `from` onto the centre of `target` (which keeps moving) and lifts there
    // unless `lift` is false.
    void dragOnto(Vec2 from, const Node& target, bool lift = true) {
        constexpr int kFrames = 8;
        driver->touchDown(from);
        driver->step();
        for (int i = 1; i <= kFrames; ++i) {
            driver->touchMove(lerp(from, Driver::centreOf(target), static_cast<float>(i) / kFrames));
            driver->step();
        }
        if (lift) driver->touchUp(Driver::centreOf(target));
    }
    // Matches the first animal of the row on a silhouette of its kind; answers that silhouette.
    Sprite* matchFirstInRow() {
        const int i = firstInRow();
        if (i < 0) return nullptr;
        // The animal slides to the first place before it is picked up.
        driver->runUntil([&] { return game->animal(i)->numberOfRunningActions() == 0; }, 1);
        Sprite* target = waitForSilhouette(game->animal(i)->tag());
        if (!target) return nullptr;
        dragOnto(Driver::centreOf(*game->animal(i)), *target);
        driver->step();
        return target;
    }
    // Whether a star burst holder lies on the screen.
    bool burstShown() const {
        for (const auto& child : game->children())
            if (child->localZOrder() == 100) return true;
        return false;
    }
};

TEST_F(MagicPuzzle, DealsThirtyPairsIntoThreeColumnsAndARow) {
    EXPECT_TRUE(hostCalled("logEvent v4_SceneGameMagicPuzzle"));
    EXPECT_FALSE(driver->logged("HILANG"));
    EXPECT_FALSE(driver->logged("missing picture"));
    EXPECT_FALSE(driver->logged("SALAH"));
    EXPECT_EQ(screen_test::plays("ux_music_gameplay"), 1);
    EXPECT_EQ(screen_test::plays("title_bermain5"), 1);
    // The corner buttons hug the frame's edges: 70 in from each.
    EXPECT_EQ(game->menu()->childByName("home")->position(), Vec2(-kM + 70, 700));
    EXPECT_EQ(game->menu()->childByName("back")->position(), Vec2(1024 + kM - 70, 700));
    EXPECT_EQ(Driver::centreOf(*game->menu()->childByName("home")), Vec2(70, 700));
    EXPECT_EQ(Driver::centreOf(*game->menu()->childByName("back")), Vec2(954 + 2 * kM, 700));
    EXPECT_FLOAT_EQ(game->gauge()->percentage(), 0);
    EXPECT_EQ(game->rowWindow()->stencilRect(), Rect(55, -27, 870, 230));

    // Silhouettes as dealt (the columns have not moved yet within their first step: read the x, and
    // the y relative to the first of each column).
    const float columns[] = {512, 769, 255};
    std::set<int> kinds;
    for (int i = 0; i < Puzzle::kPairs; ++i) {
        SCOPED_TRACE(i);
        Sprite* s = game->silhouette(i);
        Sprite* a = game->animal(i);
        EXPECT_EQ(s->tag(), a->tag());
        EXPECT_EQ(s->pictureName(), picture(s->tag(), 'A'));
        EXPECT_EQ(a->pictureName(), picture(a->tag(), 'B'));
        EXPECT_FLOAT_EQ(s->position().x, columns[i / 10]);
        const float columnTop = game->silhouette(i / 10 * 10)->position().y;
        EXPECT_FLOAT_EQ(s->position().y - columnTop, 145 * (i % 10));
        EXPECT_EQ(a->position(), Vec2(180 + 170 * i, 70));
        EXPECT_FLOAT_EQ(a->scale(), 1);  // the pictures fit the row's box as drawn
        if (i > 0) { EXPECT_NE(a->tag(), game->animal(i - 1)->tag()) << "two pairs in a row show one animal"; }
        kinds.insert(a->tag());
    }
    EXPECT_GE(kinds.size(), 6u);
    EXPECT_LE(*kinds.rbegin(), 12);
    EXPECT_GE(*kinds.begin(), 1);
}

TEST_F(MagicPuzzle, ColumnsGlideDownAndLoopBackAbove) {
    Sprite* s = game->silhouette(0);  // the lowest of the middle column
    // The first step started 0.8 s after the opening; by now (1.7 s) the column has gone down 100 and
    // is on its way through the next 100.
    const float start = 410;
    // The glide goes in jumps of 100 / 24 units, one every other frame (30 a second).
    int jumps = 0;
    for (int f = 0; f < 12; ++f) {
        const float y = s->position().y;
        driver->step();
        const float moved = y - s->position().y;
        if (moved != 0) {
            EXPECT_NEAR(moved, 100.0 / 24, 1e-3) << "frame " << f;
            ++jumps;
        }
    }
    EXPECT_EQ(jumps, 6);
    driver->runUntil([&] { return s->position().y < 100; }, 5);
    // Every 0.8 s another 100 down: 125 units a second.
    const double reachedBelow = driver->time();
    EXPECT_NEAR(reachedBelow - 0.1, 0.8 + (start - 100) / 125.0, 0.05);
    // It goes on below 100 until the next step, then goes back up by 1465 at once and glides on.
    float before = s->position().y;
    driver->runUntil(
        [&] {
            if (s->position().y > 1000) return true;
            before = s->position().y;
            return false;
        },
        1);
    EXPECT_LT(before, 100);
    EXPECT_GT(before, 0);
    // The last jump of the move lands on the frame the column wraps.
    EXPECT_NEAR(s->position().y - before, 1465 - 100.0 / 24, 0.5);
    EXPECT_TRUE(s->isVisible());
    EXPECT_NEAR(s->position().y - game->silhouette(9)->position().y, 1465 - 9 * 145, 3);
}

// Standing still, a frame costs little: the stretched frames are drawn from one copy (no picture is
// filtered), the columns jump on every other frame only, and nothing is redrawn behind the panel.
TEST_F(MagicPuzzle, IdleFramesRedrawOnlyTheGlidingColumnsEveryOtherFrame) {
    RenderSystem::install({1024 + 2 * kM, 768});
    driver->runFor(1.0);  // the row has popped in
    int still = 0, filtered = 0, behindPanel = 0;
    for (int f = 0; f < 48; ++f) {
        driver->step();
        const FrameMemory& memory = RenderSystem::get()->frameMemory();
        for (const Renderer::Command& c : memory.commands())
            filtered += c.kind == Renderer::Command::Kind::Picture && !c.wholePixel;
        if (memory.damage().empty()) ++still;
        for (const PixelRect& r : memory.damage()) behindPanel += r.y1 > 768 - 140;
    }
    EXPECT_EQ(filtered, 0) << "pictures filtered at every draw";
    EXPECT_EQ(behindPanel, 0) << "areas redrawn behind the panel";
    EXPECT_EQ(still, 24);
    RenderSystem::uninstall();
}

TEST_F(MagicPuzzle, ADropOnTheMatchingSilhouetteScores) {
    const int tag = game->animal(0)->tag();
    Sprite* target = waitForSilhouette(tag);
    ASSERT_NE(target, nullptr);
    const float secondX = game->animal(1)->position().x;
    dragOnto(Driver::centreOf(*game->animal(0)), *target, false);
    EXPECT_TRUE(game->isDragging());
    EXPECT_TRUE(game->isFrozen());
    EXPECT_EQ(screen_test::plays("sfx/touch"), 1);
    EXPECT_TRUE(game->draggedCopy()->isVisible());
    EXPECT_EQ(game->draggedCopy()->localZOrder(), 99);
    EXPECT_FALSE(game->animal(0)->isVisible());
    driver->touchUp(Driver::centreOf(*target));

    EXPECT_FALSE(game->isDragging());
    EXPECT_FALSE(game->isFrozen());
    EXPECT_FALSE(game->draggedCopy()->isVisible());
    EXPECT_EQ(target->tag(), Puzzle::kMatchedTag);
    EXPECT_EQ(target->pictureName(), picture(tag, 'B'));
    EXPECT_FLOAT_EQ(target->opacity(), 0);
    EXPECT_GT(target->scale(), 1.2f);
    const std::string name = std::string(Puzzle::animalSound(tag)).substr(4) + ".ogg";
    EXPECT_EQ(screen_test::plays("voices_id/" + name), 1);
    EXPECT_EQ(screen_test::plays("sfx/star"), 1);
    EXPECT_TRUE(burstShown());
    EXPECT_FALSE(game->animal(0)->isVisible());
    driver->runFor(0.5);
    EXPECT_EQ(target->opacity(), 255);
    driver->runFor(0.6);
    EXPECT_FALSE(burstShown());
    EXPECT_FLOAT_EQ(target->scale(), 1);
    EXPECT_FLOAT_EQ(game->animal(1)->position().x, secondX - 170);
    EXPECT_FLOAT_EQ(game->animal(29)->position().x, 180 + 170 * 28);
    EXPECT_FLOAT_EQ(game->gauge()->percentage(), 3);
    EXPECT_EQ(game->matches(), 1);
}

TEST_F(MagicPuzzle, WrongDropsGoBackToTheRow) {
    const int tag = game->animal(0)->tag();
    const auto expectBack = [&](int returnsBefore) {
        EXPECT_EQ(screen_test::plays("bendabalik"), returnsBefore + 1);
        EXPECT_EQ(screen_test::plays("PanelBintang"), returnsBefore + 1);
        EXPECT_TRUE(game->animal(0)->isVisible());
        EXPECT_EQ(game->animal(0)->scale(), 0);  // it grows back from nothing
        EXPECT_FALSE(game->isFrozen());
        EXPECT_FALSE(game->draggedCopy()->isVisible());
        driver->runFor(0.4);
        EXPECT_FLOAT_EQ(game->animal(0)->scale(), 1);
        EXPECT_EQ(game->animal(0)->position(), Vec2(180, 70));
    };
    {
        SCOPED_TRACE("on another animal's silhouette");
        Sprite* other = waitForSilhouette([&](const Sprite& s) { return s.tag() != tag && reachable(s); });
        ASSERT_NE(other, nullptr);
        const int returns = screen_test::plays("bendabalik");
        dragOnto(Driver::centreOf(*game->animal(0)), *other);
        expectBack(returns);
    }
    {
        SCOPED_TRACE("on a matching silhouette behind the panel, below y = 190");
        Sprite* low = waitForSilhouette(
            [&](const Sprite& s) { return s.tag() == tag && s.position().y > 150 && s.position().y < 185; });
        ASSERT_NE(low, nullptr);
        const int returns = screen_test::plays("bendabalik");
        dragOnto(Driver::centreOf(*game->animal(0)), *low);
        ASSERT_LT(low->position().y, 190);
        expectBack(returns);
    }
    {
        SCOPED_TRACE("on empty sky");
        const int returns = screen_test::plays("bendabalik");
        driver->touchDown(Driver::centreOf(*game->animal(0)));
        driver->step();
        driver->touchMove({60 + kM, 400});
        driver->step();
        driver->touchUp({60 + kM, 400});
        expectBack(returns);
    }
    EXPECT_EQ(game->matches(), 0);
    EXPECT_EQ(screen_test::plays("sfx/star"), 0);

    SCOPED_TRACE("on a silhouette already matched");
    // Match from the front until two animals of one kind lie in the window together.
    const Rect window = game->rowWindow()->stencilRect();
    int first = -1, second = -1;
    for (int matched = 0; second < 0 && matched < 25; ++matched) {
        driver->runFor(0.3);
        for (int i = 0; i < Puzzle::kPairs && second < 0; ++i)
            for (int j = i + 1; j < Puzzle::kPairs && second < 0; ++j)
                if (game->animal(i)->isVisible() && game->animal(j)->isVisible() &&
                    game->animal(i)->tag() == game->animal(j)->tag() && window.contains(game->animal(j)->position())) {
                    first = i;
                    second = j;
                }
        if (second < 0) { ASSERT_NE(matchFirstInRow(), nullptr); }
    }
    ASSERT_GE(second, 0);
    Sprite* target = waitForSilhouette(game->animal(first)->tag());
    ASSERT_NE(target, nullptr);
    dragOnto(Driver::centreOf(*game->animal(first)), *target);
    driver->step();
    ASSERT_EQ(target->tag(), Puzzle::kMatchedTag);
    const int matches = game->matches();
    driver->runFor(0.3);
    ASSERT_TRUE(reachable(*target));
    const int returns = screen_test::plays("bendabalik");
    dragOnto(Driver::centreOf(*game->animal(second)), *target);
    EXPECT_EQ(screen_test::plays("bendabalik"), returns + 1);
    EXPECT_EQ(game->matches(), matches);
    EXPECT_TRUE(game->animal(second)->isVisible());
}

TEST_F(MagicPuzzle, OneFingerAtATimeAndOnlyWhatTheWindowShows) {
    // An animal beyond the window's right edge is not drawn and cannot be picked up.
    Sprite* hidden = game->animal(5);
    ASSERT_GT(Driver::centreOf(*hidden).x - 40, 925 + kM);
    driver->touchDown(Driver::centreOf(*hidden) - Vec2(40, 0));
    driver->step();
    EXPECT_FALSE(game->isDragging());
    driver->touchUp(Driver::centreOf(*hidden));
    driver->step();
    EXPECT_FALSE(game->isFrozen());

    // The first finger picks the first animal up; the copy is centred on it.
    const Vec2 first = Driver::centreOf(*game->animal(0)), second = Driver::centreOf(*game->animal(1));
    driver->touchDown(first + Vec2(10, 5), 0);
    driver->step();
    ASSERT_TRUE(game->isDragging());
    EXPECT_EQ(game->draggedCopy()->position(), Vec2(180 + 10, 70 + 5));
    const Vec2 home = game->drag().home();
    // A second finger neither picks up another animal, nor moves the one held, nor its home.
    driver->touchDown(second, 1);
    driver->step();
    driver->touchMove({600 + kM, 500}, 1);
    driver->step();
    EXPECT_EQ(game->draggedIndex(), 0);
    EXPECT_EQ(game->drag().finger(), 0);
    EXPECT_TRUE(game->animal(1)->isVisible());
    EXPECT_EQ(game->draggedCopy()->position(), Vec2(180 + 10, 70 + 5));
    EXPECT_EQ(game->drag().home(), home);
    EXPECT_EQ(game->animal(0)->position(), Vec2(180, 70));
    // Only the first finger carries it.
    driver->touchMove({300 + kM, 300}, 0);
    driver->step();
    EXPECT_EQ(game->draggedCopy()->position(), Vec2(300, 300));
    driver->touchUp(second, 1);
    driver->step();
    EXPECT_TRUE(game->isDragging());
    EXPECT_TRUE(game->isFrozen());
    // Dropped on empty sky, it goes back to its own place in the row.
    driver->touchUp({300 + kM, 300}, 0);
    driver->step();
    EXPECT_FALSE(game->isDragging());
    EXPECT_FALSE(game->isFrozen());
    EXPECT_TRUE(game->animal(0)->isVisible());
    driver->runFor(0.4);  // its small jump in place
    EXPECT_EQ(game->animal(0)->position(), Vec2(180, 70));
    EXPECT_EQ(game->animal(1)->position(), Vec2(180 + 170, 70));
    EXPECT_EQ(screen_test::plays("sfx/touch"), 1);
    EXPECT_EQ(screen_test::plays("bendabalik"), 1);
}

// A finger takes a row animal just inside its edge, and of an animal the row's window cuts, just
// inside the window; not just outside either. A drop counts just inside the matching silhouette's
// edge, not just outside it.
TEST_F(MagicPuzzle, PicksAndDropsCountJustInsideTheirEdgesAndNotJustOutside) {
    enum class Where { Animal, Window, Silhouette };
    struct Case {
        const char* what;
        Where where;
        float out;  // how far outside the edge the finger lands, at mid height (less than 0: inside)
        bool answers;
    };
    const Case cases[] = {
        {"just right of the first animal", Where::Animal, 1, false},
        {"just inside the first animal", Where::Animal, -1, true},
        {"on an animal just left of the window", Where::Window, 1, false},
        {"on an animal just inside the window", Where::Window, -1, true},
        {"just right of the matching silhouette", Where::Silhouette, 1, false},
        {"just inside the matching silhouette", Where::Silhouette, -1, true},
    };
    const Rect window = game->rowWindow()->stencilRect();  // the row stands at the stage's origin
    auto world = [&](Vec2 stagePoint) { return game->convertToWorldSpace(stagePoint); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int first = firstInRow();
        ASSERT_GE(first, 0);
        ASSERT_TRUE(driver->runUntil([&] { return game->animal(first)->numberOfRunningActions() == 0; }, 1));
        Sprite* animal = game->animal(first);
        const Vec2 home = animal->position();
        if (c.where == Where::Silhouette) {
            Sprite* target = waitForSilhouette(animal->tag());
            ASSERT_NE(target, nullptr);
            const int matches = game->matches();
            driver->touchDown(Driver::centreOf(*animal));
            ASSERT_TRUE(game->isDragging());
            const Rect box = target->boundingBox();
            const Vec2 at{box.maxX() + c.out, box.midY()};
            for (int i = 0; i < Puzzle::kPairs; ++i) {
                const Sprite* other = game->silhouette(i);
                if (other != target && other->tag() == animal->tag()) {
                    ASSERT_FALSE(other->boundingBox().contains(at)) << "on silhouette " << i;
                }
            }
            driver->touchMove(world(at));
            driver->touchUp(world(at));
            EXPECT_EQ(game->matches(), matches + (c.answers ? 1 : 0));
        } else {
            // Of the animal laid across the window's left edge, only the part the window shows is taken.
            if (c.where == Where::Window) animal->setPosition(window.minX(), home.y);
            const Rect box = animal->boundingBox();
            const Vec2 at = c.where == Where::Window ? Vec2{window.minX() - c.out, box.midY()}
                                                     : Vec2{box.maxX() + c.out, box.midY()};
            ASSERT_GT(at.x, box.minX());
            for (int i = first + 1; i < Puzzle::kPairs; ++i) {
                ASSERT_FALSE(game->animal(i)->boundingBox().contains(at)) << "on animal " << i;
            }
            driver->touchDown(world(at));
            EXPECT_EQ(game->isDragging() && game->draggedIndex() == first, c.answers);
            // Away before the lift, so that no tap leaves the animal lifted: it goes home to the row.
            driver->touchMove({600 + kM, 500});
            driver->touchUp({600 + kM, 500});
            animal->setPosition(home);
        }
        driver->runFor(0.6);
        EXPECT_FALSE(game->isDragging());
    }
}

TEST_F(MagicPuzzle, ThirtyMatchesFillTheGaugeAndOpenTheResults) {
    for (int round = 0; round < Puzzle::kPairs; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(firstInRow(), round);
        Sprite* target = matchFirstInRow();
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->tag(), Puzzle::kMatchedTag);
        EXPECT_EQ(game->animal(round)->position(), Vec2(180, 70));
    }
    EXPECT_EQ(game->matches(), 30);
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    ASSERT_TRUE(driver->runUntil([&] { return game->gauge()->percentage() == 90; }, 1));
    const double at90 = driver->time();
    driver->runFor(0.25);
    EXPECT_FLOAT_EQ(game->gauge()->percentage(), 100);
    EXPECT_FALSE(LumoGUI::anyDialogUp());
    ASSERT_TRUE(driver->runUntil([&] { return LumoGUI::isShowing("results"); }, 1.5));
    EXPECT_NEAR(driver->time() - at90, 1.0, 2 * Driver::kFrame);
    EXPECT_EQ(PlayState::current().result.game, GameId::Puzzle);
    EXPECT_TRUE(game->isFrozen());
    EXPECT_FALSE(LumoAudio::isBackgroundMusicPlaying());
    EXPECT_EQ(screen_test::plays("sfx/star"), 30);
    EXPECT_EQ(running<Puzzle>(), game);  // the dialog lies over the game
}

// Every touch a tap, no move event: a tap lifts the animal (its copy glows where it lay, the row's
// animal hidden), a tap elsewhere sends it back, a tap on its silhouette matches it, thirty times.
TEST_F(MagicPuzzle, TapsAloneMatchAllThirtyAndATapElsewhereSendsTheAnimalBack) {
    const auto lift = [&](int i) {
        driver->runUntil([&] { return game->animal(i)->numberOfRunningActions() == 0; }, 1);
        driver->tap(Driver::centreOf(*game->animal(i)));
        ASSERT_TRUE(game->drag().isWaiting());
        EXPECT_EQ(game->draggedIndex(), i);
        EXPECT_TRUE(game->draggedCopy()->isVisible());
        EXPECT_NE(game->draggedCopy()->childByName(Drag::kGlowName), nullptr);
        EXPECT_FALSE(game->animal(i)->isVisible());
        EXPECT_FALSE(game->isFrozen());  // the next tap is taken
    };
    {
        SCOPED_TRACE("a tap on empty sky");
        lift(0);
        const int returns = screen_test::plays("bendabalik");
        driver->tap({60 + kM, 400});
        EXPECT_FALSE(game->isDragging());
        EXPECT_EQ(screen_test::plays("bendabalik"), returns + 1);
        EXPECT_TRUE(game->animal(0)->isVisible());
        EXPECT_FALSE(game->draggedCopy()->isVisible());
        EXPECT_EQ(game->matches(), 0);
    }
    for (int round = 0; round < Puzzle::kPairs; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(firstInRow(), round);
        lift(round);
        Sprite* target = waitForSilhouette(game->animal(round)->tag());
        ASSERT_NE(target, nullptr);
        driver->tap(Driver::centreOf(*target));
        ASSERT_EQ(target->tag(), Puzzle::kMatchedTag);
        EXPECT_FALSE(game->isDragging());
        EXPECT_FALSE(game->draggedCopy()->isVisible());
        EXPECT_EQ(game->matches(), round + 1);
    }
    ASSERT_TRUE(driver->runUntil([&] { return LumoGUI::isShowing("results"); }, 3));
    EXPECT_EQ(PlayState::current().result.game, GameId::Puzzle);
}

TEST_F(MagicPuzzle, HomeBackAndTheBackKeyLeave) {
    struct Case {
        const char* what;
        std::function<void(Driver&)> act;
        bool toMenu;
    };
    const Case cases[] = {
        {"home button", [](Driver& d) { d.tapNode("home"); }, true},
        {"back key", [](Driver& d) { d.keyPress(KeyCode::Back); }, true},
        {"back button", [](Driver& d) { d.tapNode("back"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver->runScene(Puzzle::createScene());
        driver->runFor(1.2);
        Puzzle* screen = running<Puzzle>();
        ASSERT_NE(screen, nullptr);
        const int touches = screen_test::plays("sfx/touch");
        c.act(*driver);
        EXPECT_EQ(screen_test::plays("sfx/touch"), touches + 1);
        EXPECT_FALSE(LumoAudio::isBackgroundMusicPlaying());
        driver->runFor(0.7);
        EXPECT_EQ(running<Puzzle>(), nullptr);
        EXPECT_EQ(running<SceneMenu>() != nullptr, c.toMenu);
    }
}

}  // namespace
