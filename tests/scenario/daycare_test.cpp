// The animal day care and its tooth-brushing trip, played with real drags through the dispatcher:
// the stages in their only order, each finished only by its own tool and only by move events; the
// side trip that counts as done only when the teeth are clean; the animals taking turns; the
// rebuild from the progress flags; the end on the results dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/play_state.h"
#include "engine/platform/director.h"
#include "engine/scene/sprite.h"
#include "games/daycare/scene_game_day_care.h"
#include "games/daycare/scene_game_day_care_tooth_brush.h"
#include "screen_test_support.h"
#include "ui/screen_table.h"

using namespace engine;
using screen_test::plays;
using screen_test::ScreenTest;

namespace {

constexpr float kMargin = 100;

void clearProgress() {
    PlayState::current().dayCare.soaped = PlayState::current().dayCare.showered =
        PlayState::current().dayCare.towelled = PlayState::current().dayCare.alreadyTowelled = false;
    PlayState::current().dayCare.teethBrushed = PlayState::current().dayCare.furBrushUnlocked =
        PlayState::current().dayCare.backFromTeeth = false;
}

int countNamed(Node* root, const std::string& name) {
    int n = root->name() == name ? 1 : 0;
    for (const auto& child : root->children()) n += countNamed(child.get(), name);
    return n;
}

class DayCare : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        GlobalVar::relativeSize = {kMargin, 0};
        GlobalVar::winSize = {1024 + 2 * kMargin, 768};
        clearProgress();
        PlayState::current().dayCare.animal = 0;
    }
    void TearDown() override {
        clearProgress();
        PlayState::current().dayCare.animal = 0;
        ScreenTest::TearDown();
    }

    // Starts the day care through the screen table and lets the panel slide in.
    SceneGameDayCare* start() {
        driver->runScene(ScreenTable::create("daycare"));
        driver->runFor(1.2);
        return game();
    }
    SceneGameDayCare* game() const { return running<SceneGameDayCare>(); }
    SceneGameDayCareToothBrush* teeth() const { return running<SceneGameDayCareToothBrush>(); }

    void tap(Node* node) {
        driver->tap(Driver::centreOf(*node));
        driver->step();
    }
    // Presses at `from`, moves through the points of `path` (one move event and one frame each) until
    // `done` answers true, then lifts.
    void stroke(Vec2 from, const std::vector<Vec2>& path, const bool* done = nullptr, bool lift = true) {
        driver->touchDown(from);
        driver->step();
        Vec2 last = from;
        for (Vec2 p : path) {
            if (done && *done) break;
            driver->touchMove(last = p);
            driver->step();
        }
        if (lift) driver->touchUp(last);
        driver->step();
    }
    // `times` moves over each point, a pixel apart so that every one is a real move; two passes, since
    // a move over overlapping places works the first of them in index order.
    static std::vector<Vec2> over(const std::vector<Vec2>& points, int times, Vec2 offset = {}) {
        std::vector<Vec2> path;
        for (int pass = 0; pass < 2; ++pass)
            for (Vec2 p : points)
                for (int i = 0; i < times; ++i) path.push_back(p + offset + Vec2(float(i % 2), 0));
        return path;
    }
    std::vector<Vec2> spots() const {
        std::vector<Vec2> at;
        for (int i = 0; i < SceneGameDayCare::kSpots; ++i) at.push_back(game()->dirt(i)->position());
        return at;
    }
    std::vector<Vec2> tufts() const {
        std::vector<Vec2> at;
        for (int i = 0; i < SceneGameDayCare::kTufts; ++i) at.push_back(game()->tuft(i)->position());
        return at;
    }

    void soapStage() {
        tap(game()->soapButton());
        driver->runFor(0.7);
        stroke(game()->soap()->position(), over(spots(), 3), &PlayState::current().dayCare.soaped);
        driver->runFor(1.1);
    }
    // The finger holds the top of the shower; 80 above a foam the spray covers it.
    void showerStage() {
        Sprite* shower = game()->shower();
        stroke(shower->position() + Vec2(0, 300), over(spots(), 16, {20, 80}), &PlayState::current().dayCare.showered);
        driver->runFor(1.1);
    }
    // The towel taken from the panel and rubbed over the animal (after `before`, if given, in the same drag).
    void towelStage(const std::function<void()>& before = {}) {
        tap(game()->towelButton());
        driver->runFor(0.7);
        if (before) before();
        // Over the tufts first: the stage ends with the last drop, and the fur stands up only meanwhile.
        std::vector<Vec2> places = tufts();
        for (Vec2 s : spots()) places.push_back(s);
        stroke(game()->towel()->position(), over(places, 9), &PlayState::current().dayCare.towelled);
        driver->runFor(1.1);
    }
    // From the day care's panel to the clean teeth and back to the rebuilt day care.
    void brushTeeth() {
        tap(game()->teethButton());
        driver->runFor(0.6);
        ASSERT_NE(teeth(), nullptr);
        driver->runFor(0.7);
        std::vector<Vec2> at;
        for (int i = 0; i < SceneGameDayCareToothBrush::kSpots; ++i) at.push_back(teeth()->spot(i)->position());
        stroke(teeth()->brush()->position(), over(at, 15, {0, 10}), &PlayState::current().dayCare.teethBrushed);
        driver->runFor(3.5);
        ASSERT_NE(game(), nullptr);
        driver->runFor(1.2);
    }
};

TEST_F(DayCare, EveryStageInOrderFinishesOnlyWithItsOwnToolAndTheGameEndsOnTheResults) {
    SceneGameDayCare* g = start();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(hostCalled("logEvent v4_SceneGameDayCare"));
    EXPECT_EQ(PlayState::current().dayCare.animal, 1);
    EXPECT_TRUE(g->panelShown());
    EXPECT_EQ(plays("title_bermain4.ogg"), 1);

    // Out of order: the towel and the fur brush answer nothing, the shower waits off screen.
    tap(g->towelButton());
    tap(g->furBrushButton());
    EXPECT_FALSE(g->towel()->isVisible());
    EXPECT_FALSE(g->furBrush()->isVisible());
    EXPECT_TRUE(g->panelShown());
    EXPECT_GT(g->shower()->position().x, GlobalVar::winSize.width);

    // Soap: three moves turn a dirt spot into foam; holding still does nothing.
    tap(g->soapButton());
    EXPECT_TRUE(g->soap()->isVisible());
    driver->runFor(0.7);
    EXPECT_FALSE(g->panelShown());
    const Vec2 first = g->dirt(0)->position();
    driver->touchDown(g->soap()->position());
    driver->step();
    driver->touchMove(first);
    driver->runFor(0.5);
    EXPECT_EQ(g->dirt(0)->opacity(), 150);
    EXPECT_EQ(g->foam(0)->opacity(), 75);
    EXPECT_EQ(plays("sfx/gosok"), 1);
    driver->touchMove(first + Vec2(1, 0));
    driver->touchMove(first);
    EXPECT_EQ(g->dirt(0)->opacity(), 0);
    EXPECT_EQ(g->dirt(0)->tag(), 0);
    EXPECT_EQ(g->foam(0)->opacity(), 225);
    driver->touchUp(first);
    driver->step();
    EXPECT_EQ(g->soap()->position(), Vec2(350 + kMargin, 525)) << "a released tool goes home";
    stroke(g->soap()->position(), over(spots(), 3), &PlayState::current().dayCare.soaped);
    EXPECT_TRUE(PlayState::current().dayCare.soaped);
    EXPECT_TRUE(g->isFrozen());
    EXPECT_EQ(plays("sfx/babi"), 1);
    EXPECT_EQ(plays("sfx/star"), 1);
    EXPECT_EQ(countNamed(g, "sparkles"), 15);
    EXPECT_EQ(g->soapButton()->color(), SceneGameDayCare::kGrey);
    driver->runFor(1.1);
    EXPECT_FALSE(g->soap()->isVisible());
    EXPECT_FALSE(g->isFrozen());
    EXPECT_EQ(g->shower()->position(), Vec2(854 + kMargin, 146));
    EXPECT_FALSE(g->panelShown()) << "the shower is the next tool, the panel stays away";

    // Shower: fifteen hits turn a foam into drops; the shower is never pulled above 330.
    driver->touchDown(g->shower()->position() + Vec2(0, 300));
    driver->step();
    EXPECT_EQ(plays("sfx/air"), 1);
    driver->touchMove({600 + kMargin, 760});
    EXPECT_FLOAT_EQ(g->shower()->position().y, 330);
    driver->touchUp({600 + kMargin, 760});
    driver->step();
    showerStage();
    EXPECT_TRUE(PlayState::current().dayCare.showered);
    for (int i = 0; i < SceneGameDayCare::kSpots; ++i) {
        EXPECT_EQ(g->foam(i)->opacity(), 0) << i;
        EXPECT_EQ(g->drop(i)->opacity(), 225) << i;
    }
    EXPECT_EQ(g->towelButton()->color(), SceneGameDayCare::kUnlocked);
    EXPECT_FALSE(g->shower()->isVisible());
    EXPECT_TRUE(g->panelShown());
    EXPECT_EQ(plays("sfx/babi"), 2);

    // Towel: drops dry in nine moves and the fur stands up; the fur brush stays locked until the
    // teeth are brushed.
    towelStage([&] {
        // One move raises one tuft by 25, the first in index order under the towel.
        stroke(g->towel()->position(), {g->tuft(0)->position()});
        int raised = 0;
        for (int i = 0; i < SceneGameDayCare::kTufts; ++i) raised += g->tuft(i)->opacity() > 0;
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(g->tuft(0)->opacity(), 25);
    });
    EXPECT_TRUE(PlayState::current().dayCare.towelled);
    EXPECT_TRUE(PlayState::current().dayCare.alreadyTowelled);
    EXPECT_FALSE(PlayState::current().dayCare.furBrushUnlocked);
    for (int i = 0; i < SceneGameDayCare::kTufts; ++i) EXPECT_EQ(g->tuft(i)->opacity(), 225) << i;
    EXPECT_EQ(g->furBrushButton()->color(), SceneGameDayCare::kGrey);
    tap(g->furBrushButton());
    EXPECT_FALSE(g->furBrush()->isVisible());

    // Teeth, then the fur brush is unlocked on the rebuilt screen.
    brushTeeth();
    g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(PlayState::current().dayCare.animal, 1) << "the trip keeps the animal";
    EXPECT_TRUE(PlayState::current().dayCare.furBrushUnlocked);
    EXPECT_EQ(g->furBrushButton()->color(), SceneGameDayCare::kUnlocked);
    for (int i = 0; i < SceneGameDayCare::kSpots; ++i) {
        EXPECT_EQ(g->dirt(i)->tag(), 0);
        EXPECT_EQ(g->drop(i)->opacity(), 0);
    }
    EXPECT_EQ(plays("title_bermain4.ogg"), 1) << "no title voice on a rebuild";

    // Fur brush: nine moves comb a tuft flat; ten tufts end the game.
    tap(g->furBrushButton());
    driver->runFor(0.7);
    stroke(g->furBrush()->position(), over(tufts(), 9));
    for (int i = 0; i < SceneGameDayCare::kTufts; ++i) EXPECT_EQ(g->tuft(i)->opacity(), 0) << i;
    EXPECT_EQ(g->closingTarget(), SceneGameDayCare::TARGET_RESULTS);
    driver->runFor(1.6);
    EXPECT_EQ(LumoGUI::CURR_DIALOG, LumoGUI::DIALOG_RESULTS);
    EXPECT_EQ(int(PlayState::current().result.game), 2);
    EXPECT_NE(game(), nullptr) << "the results dialog lies over the day care";
}

TEST_F(DayCare, ToothBrushingCountsOnlyWhenTheTeethAreCleanAndTheBackButtonKeepsEverything) {
    SceneGameDayCare* g = start();
    ASSERT_NE(g, nullptr);
    tap(g->teethButton());
    driver->runFor(0.6);
    SceneGameDayCareToothBrush* t = teeth();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(PlayState::current().dayCare.backFromTeeth);
    EXPECT_TRUE(hostCalled("logEvent v4_SceneGameDayCareToothBrush"));
    EXPECT_NE(t->mouth()->pictureName().find("Gambar1.png"), std::string::npos);
    driver->runFor(1.2);

    // One stroke takes 15 from the first spot in index order under the brush head and puffs foam.
    const Vec2 home(904 + kMargin, 288);
    EXPECT_EQ(t->brush()->position(), home);
    stroke(home, {t->spot(3)->position() + Vec2(0, 10)}, nullptr, false);
    EXPECT_EQ(t->spot(3)->opacity(), 210);
    EXPECT_EQ(countNamed(t, "foamPuff"), 1);
    EXPECT_EQ(plays("sfx/umpluk"), 1);
    driver->touchUp(t->spot(3)->position());
    driver->runFor(0.6);
    EXPECT_EQ(t->brush()->position(), home) << "the brush goes home on release";

    // Back: the day care comes back with its animal and without the teeth done.
    ASSERT_TRUE(driver->tapNode("back"));
    driver->runFor(1.0);
    g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(PlayState::current().dayCare.teethBrushed);
    EXPECT_EQ(PlayState::current().dayCare.animal, 1);
    EXPECT_NE(g->teethButton()->color(), SceneGameDayCare::kGrey);

    // Clean teeth: fifteen strokes a spot, eight spots; the banner and the cheer, then the day care.
    driver->runFor(0.5);
    brushTeeth();
    EXPECT_TRUE(PlayState::current().dayCare.teethBrushed);
    EXPECT_EQ(plays("/win"), 1);
    EXPECT_EQ(game()->teethButton()->color(), SceneGameDayCare::kGrey);
    EXPECT_EQ(PlayState::current().dayCare.animal, 1);
    EXPECT_FALSE(driver->logged("HILANG"));
}

TEST_F(DayCare, TheAnimalsTakeTurnsOverThreePlays) {
    for (int expected : {1, 2, 3, 1}) {
        SceneGameDayCare* g = start();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(PlayState::current().dayCare.animal, expected);
        const Vec2 at[] = {{561, 440}, {576, 456}, {551, 456}};
        EXPECT_EQ(g->animal()->position(), at[expected - 1] + Vec2(kMargin, 0));
        ASSERT_TRUE(driver->tapNode("back"));
        driver->runFor(0.7);
        EXPECT_FALSE(PlayState::current().dayCare.backFromTeeth);
    }
    EXPECT_FALSE(driver->logged("HILANG"));
}

TEST_F(DayCare, ARebuildRestoresTheFinishedStagesFromTheFlags) {
    struct Case {
        bool soap, shower, towel, teeth;
        uint8_t dirt, foam, drop, tufts;
        bool furBrushUnlocked;
    };
    const Case cases[] = {
        {false, false, false, false, 225, 0, 0, 0, false}, {true, false, false, false, 0, 225, 0, 0, false},
        {true, true, false, true, 0, 0, 225, 0, false},    {true, true, true, false, 0, 0, 0, 225, false},
        {true, true, true, true, 0, 0, 0, 225, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.soap << c.shower << c.towel << c.teeth);
        clearProgress();
        PlayState::current().dayCare.animal = 3;
        PlayState::current().dayCare.backFromTeeth = true;
        PlayState::current().dayCare.soaped = c.soap;
        PlayState::current().dayCare.showered = c.shower;
        PlayState::current().dayCare.towelled = PlayState::current().dayCare.alreadyTowelled = c.towel;
        PlayState::current().dayCare.teethBrushed = c.teeth;
        SceneGameDayCare* g = start();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(PlayState::current().dayCare.animal, 3);
        EXPECT_EQ(g->dirt(7)->opacity(), c.dirt);
        EXPECT_EQ(g->foam(7)->opacity(), c.foam);
        EXPECT_EQ(g->drop(7)->opacity(), c.drop);
        EXPECT_EQ(g->tuft(7)->opacity(), c.tufts);
        EXPECT_EQ(g->dirt(7)->tag(), c.soap ? 0 : 1);
        EXPECT_EQ(PlayState::current().dayCare.furBrushUnlocked, c.furBrushUnlocked);
        EXPECT_EQ(g->furBrushButton()->color() == SceneGameDayCare::kUnlocked, c.furBrushUnlocked);
        EXPECT_EQ(g->dirt(4)->rotation(), 90) << "the cow's fifth spot lies turned";
        if (c.soap && !c.shower) { EXPECT_EQ(g->shower()->position(), Vec2(854 + kMargin, 146)); }
    }
}

}  // namespace
