// The animal day care and its tooth-brushing trip, played with real drags through the dispatcher:
// the stages in their only order, each finished only by its own tool and only by move events; the
// side trip that counts as done only when the teeth are clean; the animals taking turns; the
// rebuild from the progress flags; the end on the results dialog; one finger owning the tool it holds.
// The screens stand on the stage: positions are checked in stage coordinates, and fingers touch
// them at the margin further right.
#include <gtest/gtest.h>

#include <algorithm>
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

DayCareProgress& progress() { return PlayState::current().dayCare; }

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
        setFrameWidth(1024 + 2 * kMargin);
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
    // Where a finger touches a child of the screen's place: the stage stands at the margin.
    static Vec2 fingerAt(Vec2 stagePoint) { return stagePoint + Vec2(kMargin, 0); }
    static Vec2 fingerAt(Node* node) { return fingerAt(node->position()); }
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
        for (int i = 0; i < SceneGameDayCare::kSpots; ++i) at.push_back(fingerAt(game()->dirt(i)));
        return at;
    }
    std::vector<Vec2> tufts() const {
        std::vector<Vec2> at;
        for (int i = 0; i < SceneGameDayCare::kTufts; ++i) at.push_back(fingerAt(game()->tuft(i)));
        return at;
    }

    // Takes `tool` at `grip` and rubs it along `path` until `done`: with a drag from the grip, or, when
    // byTap, with a tap on the grip (the tool stays lifted, glowing) and then a finger held down on the
    // path's first point and moved along it.
    void rub(Sprite* tool, Vec2 grip, const std::vector<Vec2>& path, const bool* done = nullptr) {
        if (!byTap) return stroke(grip, path, done);
        driver->tap(grip);
        driver->step();
        EXPECT_NE(tool->childByName(Drag::kGlowName), nullptr) << tool->name() << " lifted by the tap";
        stroke(path.front(), path, done);
    }
    bool byTap = false;

    void soapStage() {
        tap(game()->soapButton());
        driver->runFor(0.7);
        rub(game()->soap(), fingerAt(game()->soap()), over(spots(), 3), &progress().soaped);
        driver->runFor(1.1);
    }
    // The finger holds the top of the shower; 80 above a foam the spray covers it.
    void showerStage() {
        Sprite* shower = game()->shower();
        rub(shower, fingerAt(shower) + Vec2(0, 300), over(spots(), 16, {20, 80}), &progress().showered);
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
        rub(game()->towel(), fingerAt(game()->towel()), over(places, 9), &progress().towelled);
        driver->runFor(1.1);
    }
    // From the day care's panel to the clean teeth and back to the rebuilt day care.
    void brushTeeth() {
        tap(game()->teethButton());
        driver->runFor(0.6);
        ASSERT_NE(teeth(), nullptr);
        driver->runFor(0.7);
        std::vector<Vec2> at;
        for (int i = 0; i < SceneGameDayCareToothBrush::kSpots; ++i) at.push_back(fingerAt(teeth()->spot(i)));
        rub(teeth()->brush(), fingerAt(teeth()->brush()), over(at, 15, {0, 10}), &progress().teethBrushed);
        driver->runFor(3.5);
        ASSERT_NE(game(), nullptr);
        driver->runFor(1.2);
    }
};

TEST_F(DayCare, EveryStageInOrderFinishesOnlyWithItsOwnToolAndTheGameEndsOnTheResults) {
    SceneGameDayCare* g = start();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(hostCalled("logEvent v4_SceneGameDayCare"));
    EXPECT_EQ(progress().animal, 1);
    EXPECT_TRUE(g->panelShown());
    EXPECT_EQ(plays("title_bermain4.ogg"), 1);

    // Out of order: the towel and the fur brush answer nothing, the shower waits off screen.
    tap(g->towelButton());
    tap(g->furBrushButton());
    EXPECT_FALSE(g->towel()->isVisible());
    EXPECT_FALSE(g->furBrush()->isVisible());
    EXPECT_TRUE(g->panelShown());
    EXPECT_GT(g->shower()->position().x, g->rightEdge());

    // Soap: three moves turn a dirt spot into foam; holding still does nothing.
    tap(g->soapButton());
    EXPECT_TRUE(g->soap()->isVisible());
    driver->runFor(0.7);
    EXPECT_FALSE(g->panelShown());
    const Vec2 first = fingerAt(g->dirt(0));
    driver->touchDown(fingerAt(g->soap()));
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
    EXPECT_EQ(g->soap()->position(), Vec2(350, 525)) << "a released tool goes home";
    stroke(fingerAt(g->soap()), over(spots(), 3), &progress().soaped);
    EXPECT_TRUE(progress().soaped);
    EXPECT_TRUE(g->isFrozen());
    EXPECT_EQ(plays("sfx/babi"), 1);
    EXPECT_EQ(plays("sfx/star"), 1);
    EXPECT_EQ(countNamed(g, "sparkles"), 15);
    EXPECT_EQ(g->soapButton()->color(), SceneGameDayCare::kGrey);
    driver->runFor(1.1);
    EXPECT_FALSE(g->soap()->isVisible());
    EXPECT_FALSE(g->isFrozen());
    EXPECT_EQ(g->shower()->position(), Vec2(854, 146));
    EXPECT_FALSE(g->panelShown()) << "the shower is the next tool, the panel stays away";

    // Shower: fifteen hits turn a foam into drops; the shower is never pulled above 330.
    driver->touchDown(fingerAt(g->shower()) + Vec2(0, 300));
    driver->step();
    EXPECT_EQ(plays("sfx/air"), 1);
    driver->touchMove({600 + kMargin, 760});
    EXPECT_FLOAT_EQ(g->shower()->position().y, 330);
    driver->touchUp({600 + kMargin, 760});
    driver->step();
    showerStage();
    EXPECT_TRUE(progress().showered);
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
        stroke(fingerAt(g->towel()), {fingerAt(g->tuft(0))});
        int raised = 0;
        for (int i = 0; i < SceneGameDayCare::kTufts; ++i) raised += g->tuft(i)->opacity() > 0;
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(g->tuft(0)->opacity(), 25);
    });
    EXPECT_TRUE(progress().towelled);
    EXPECT_TRUE(progress().alreadyTowelled);
    EXPECT_FALSE(progress().furBrushUnlocked);
    for (int i = 0; i < SceneGameDayCare::kTufts; ++i) EXPECT_EQ(g->tuft(i)->opacity(), 225) << i;
    EXPECT_EQ(g->furBrushButton()->color(), SceneGameDayCare::kGrey);
    tap(g->furBrushButton());
    EXPECT_FALSE(g->furBrush()->isVisible());

    // Teeth, then the fur brush is unlocked on the rebuilt screen.
    brushTeeth();
    g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(progress().animal, 1) << "the trip keeps the animal";
    EXPECT_TRUE(progress().furBrushUnlocked);
    EXPECT_EQ(g->furBrushButton()->color(), SceneGameDayCare::kUnlocked);
    for (int i = 0; i < SceneGameDayCare::kSpots; ++i) {
        EXPECT_EQ(g->dirt(i)->tag(), 0);
        EXPECT_EQ(g->drop(i)->opacity(), 0);
    }
    EXPECT_EQ(plays("title_bermain4.ogg"), 1) << "no title voice on a rebuild";

    // Fur brush: nine moves comb a tuft flat; ten tufts end the game.
    tap(g->furBrushButton());
    driver->runFor(0.7);
    stroke(fingerAt(g->furBrush()), over(tufts(), 9));
    for (int i = 0; i < SceneGameDayCare::kTufts; ++i) EXPECT_EQ(g->tuft(i)->opacity(), 0) << i;
    EXPECT_TRUE(g->isFrozen());
    driver->runFor(1.6);
    EXPECT_EQ(LumoGUI::shownDialog(), "results");
    EXPECT_TRUE(g->hasEnded());
    EXPECT_EQ(PlayState::current().result.game, GameId::DayCare);
    EXPECT_EQ(plays("ux_music_theme"), 1) << "the main theme under the results";
    EXPECT_NE(game(), nullptr) << "the results dialog lies over the day care";
}

// Every tool taken by a tap and worked by a finger held on the animal or the teeth: the whole game to
// the results, and a tap away from the animal sends the lifted tool home with nothing washed.
TEST_F(DayCare, TapsOnTheToolsAndAHeldFingerPlayEveryStageToTheResults) {
    byTap = true;
    SceneGameDayCare* g = start();
    ASSERT_NE(g, nullptr);
    tap(g->soapButton());
    driver->runFor(0.7);
    tap(g->soap());
    ASSERT_EQ(g->toolInHand(), g->soap());
    const Vec2 away = fingerAt({900, 700});
    driver->tap(away);
    driver->step();
    EXPECT_EQ(g->toolInHand(), nullptr);
    EXPECT_EQ(g->soap()->position(), Vec2(350, 525));
    EXPECT_EQ(g->soap()->childByName(Drag::kGlowName), nullptr);
    for (int i = 0; i < SceneGameDayCare::kSpots; ++i) EXPECT_EQ(g->dirt(i)->opacity(), 225) << i;
    rub(g->soap(), fingerAt(g->soap()), over(spots(), 3), &progress().soaped);
    ASSERT_TRUE(progress().soaped);
    driver->runFor(1.1);
    // The water runs only while a finger holds the shower.
    const auto waterRuns = [] {
        int id = -1;
        for (const auto& e : AudioPlayer::get().history())
            if (e.event == AudioPlayer::HistoryEntry::Event::Play && e.path.find("sfx/air") != std::string::npos)
                id = e.id;
        return id != -1 && AudioPlayer::get().state(id) == AudioPlayer::State::Playing;
    };
    tap(g->shower());
    ASSERT_EQ(g->toolInHand(), g->shower());
    EXPECT_FALSE(waterRuns());
    const Vec2 firstFoam = fingerAt(g->foam(0)) + Vec2(20, 80);
    driver->touchDown(firstFoam);
    driver->step();
    EXPECT_TRUE(waterRuns());
    EXPECT_EQ(g->foam(0)->opacity(), 225 - 15);
    driver->touchUp(firstFoam);
    driver->step();
    EXPECT_FALSE(waterRuns());
    showerStage();
    ASSERT_TRUE(progress().showered);
    towelStage();
    ASSERT_TRUE(progress().towelled);
    brushTeeth();
    ASSERT_TRUE(progress().teethBrushed);
    g = game();
    ASSERT_NE(g, nullptr);
    tap(g->furBrushButton());
    driver->runFor(0.7);
    rub(g->furBrush(), fingerAt(g->furBrush()), over(tufts(), 9));
    for (int i = 0; i < SceneGameDayCare::kTufts; ++i) EXPECT_EQ(g->tuft(i)->opacity(), 0) << i;
    driver->runFor(1.6);
    EXPECT_EQ(LumoGUI::shownDialog(), "results");
    EXPECT_EQ(PlayState::current().result.game, GameId::DayCare);
}

TEST_F(DayCare, ToothBrushingCountsOnlyWhenTheTeethAreCleanAndTheBackButtonKeepsEverything) {
    SceneGameDayCare* g = start();
    ASSERT_NE(g, nullptr);
    tap(g->teethButton());
    driver->runFor(0.6);
    SceneGameDayCareToothBrush* t = teeth();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(progress().backFromTeeth);
    EXPECT_EQ(plays("sfx/touch"), 1) << "the button's own sound, and none for going";
    EXPECT_TRUE(hostCalled("logEvent v4_SceneGameDayCareToothBrush"));
    EXPECT_NE(t->mouth()->pictureName().find("Gambar1.png"), std::string::npos);
    driver->runFor(1.2);

    // One stroke takes 15 from the first spot in index order under the brush head and puffs foam.
    const Vec2 home(904, 288);
    EXPECT_EQ(t->brush()->position(), home);
    stroke(fingerAt(home), {fingerAt(t->spot(3)) + Vec2(0, 10)}, nullptr, false);
    EXPECT_EQ(t->spot(3)->opacity(), 210);
    EXPECT_EQ(countNamed(t, "foamPuff"), 1);
    EXPECT_EQ(plays("sfx/umpluk"), 1);
    driver->touchUp(fingerAt(t->spot(3)));
    driver->runFor(0.6);
    EXPECT_EQ(t->brush()->position(), home) << "the brush goes home on release";

    // Back: the day care comes back with its animal and without the teeth done.
    ASSERT_TRUE(driver->tapNode("back"));
    driver->runFor(1.0);
    g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(progress().teethBrushed);
    EXPECT_EQ(progress().animal, 1);
    EXPECT_NE(g->teethButton()->color(), SceneGameDayCare::kGrey);

    // Clean teeth: fifteen strokes a spot, eight spots; the banner and the cheer, then the day care.
    driver->runFor(0.5);
    brushTeeth();
    EXPECT_TRUE(progress().teethBrushed);
    EXPECT_EQ(plays("/win"), 1);
    EXPECT_EQ(game()->teethButton()->color(), SceneGameDayCare::kGrey);
    EXPECT_EQ(progress().animal, 1);
    EXPECT_FALSE(driver->logged("HILANG"));
}

// Nothing on the screen but the soap button says where to start: it pulses gently from the opening
// and keeps still from its first press on, which the pulse does not hold up.
TEST_F(DayCare, TheSoapButtonPulsesFromTheOpeningUntilItsFirstPress) {
    SceneGameDayCare* g = start();
    ASSERT_NE(g, nullptr);
    Sprite* soapButton = g->soapButton();
    // Smallest and largest scale of a button over `seconds`, frame by frame.
    auto scalesOver = [&](Sprite* s, double seconds) {
        std::pair<float, float> range{s->scale(), s->scale()};
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            driver->step();
            range = {std::min(range.first, s->scale()), std::max(range.second, s->scale())};
        }
        return range;
    };
    EXPECT_TRUE(g->soapButtonInvites());
    for (int beat = 0; beat < 3; ++beat) {  // repeating, about once a second
        auto [least, most] = scalesOver(soapButton, 1.0);
        EXPECT_LT(least, 1.005f);
        EXPECT_GT(most, 1.07f);
        EXPECT_LE(most, 1.08f + 1e-4f);
    }
    auto [teethLeast, teethMost] = scalesOver(g->teethButton(), 0.5);
    EXPECT_EQ(teethLeast, 1.0f) << "only the first tool invites";
    EXPECT_EQ(teethMost, 1.0f);

    tap(soapButton);
    EXPECT_FALSE(g->soapButtonInvites());
    EXPECT_TRUE(g->soap()->isVisible()) << "the press is taken while the button pulses";
    driver->runFor(0.7);
    EXPECT_FALSE(g->panelShown());
    EXPECT_EQ(soapButton->scale(), 1.0f);
    auto [least, most] = scalesOver(soapButton, 1.5);
    EXPECT_EQ(least, 1.0f);
    EXPECT_EQ(most, 1.0f);
}

// Standing still, the spots and the soap button pulse in 30 jumps a second, so every other frame
// redraws nothing but the animal's own steps.
TEST_F(DayCare, IdleFramesRedrawAtMostEveryOtherFrame) {
    RenderSystem::install({1024 + 2 * kMargin, 768});
    ASSERT_NE(start(), nullptr);
    const screen_test::IdleCost cost = screen_test::idleCost(*driver, 60);
    EXPECT_EQ(cost.turned, 0);
    EXPECT_GE(cost.still, 25);
    RenderSystem::uninstall();
}

TEST_F(DayCare, TheAnimalsTakeTurnsOverThreePlays) {
    for (int expected : {1, 2, 3, 1}) {
        SceneGameDayCare* g = start();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(progress().animal, expected);
        const Vec2 at[] = {{561, 440}, {576, 456}, {551, 456}};
        EXPECT_EQ(g->animal()->position(), at[expected - 1]);
        ASSERT_TRUE(driver->tapNode("back"));
        driver->runFor(0.7);
        EXPECT_FALSE(progress().backFromTeeth);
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
        progress() = {};
        progress().animal = 3;
        progress().backFromTeeth = true;
        progress().soaped = c.soap;
        progress().showered = c.shower;
        progress().towelled = progress().alreadyTowelled = c.towel;
        progress().teethBrushed = c.teeth;
        SceneGameDayCare* g = start();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(progress().animal, 3);
        EXPECT_EQ(g->dirt(7)->opacity(), c.dirt);
        EXPECT_EQ(g->foam(7)->opacity(), c.foam);
        EXPECT_EQ(g->drop(7)->opacity(), c.drop);
        EXPECT_EQ(g->tuft(7)->opacity(), c.tufts);
        EXPECT_EQ(g->dirt(7)->tag(), c.soap ? 0 : 1);
        EXPECT_EQ(progress().furBrushUnlocked, c.furBrushUnlocked);
        EXPECT_EQ(g->furBrushButton()->color() == SceneGameDayCare::kUnlocked, c.furBrushUnlocked);
        EXPECT_EQ(g->dirt(4)->rotation(), 90) << "the cow's fifth spot lies turned";
        if (c.soap && !c.shower) { EXPECT_EQ(g->shower()->position(), Vec2(854, 146)); }
        EXPECT_EQ(g->soapButtonInvites(), !c.soap) << "the soap button invites a touch only while it is still to use";
    }
}

// A finger answers where the button, the tool or the dirt spot is seen: just inside its right edge,
// not just outside it, and never on a hidden tool. The cow's fifth spot lies turned, so its box is the
// turned picture's.
TEST_F(DayCare, AFingerAnswersJustInsideTheButtonsToolsAndSpotsAndNotJustOutside) {
    enum class Target { SoapButton, Soap, Spot };
    struct Case {
        const char* what;
        Target target;
        int spot;     // for Target::Spot
        float past;   // where the finger lands, right of the right edge, at mid height
        bool hidden;  // the soap stays hidden (its button not pressed)
        bool answers;
    };
    const Case cases[] = {
        {"just inside the soap button", Target::SoapButton, 0, -1, false, true},
        {"just right of the soap button", Target::SoapButton, 0, 1, false, false},
        {"just inside the soap", Target::Soap, 0, -1, false, true},
        {"just right of the soap", Target::Soap, 0, 1, false, false},
        {"on the hidden soap", Target::Soap, 0, -20, true, false},
        {"just inside a dirt spot", Target::Spot, 6, -1, false, true},
        {"just right of a dirt spot", Target::Spot, 6, 1, false, false},
        {"just inside the turned spot", Target::Spot, 4, -1, false, true},
        {"just right of the turned spot", Target::Spot, 4, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        progress() = {};
        progress().animal = 3;  // the cow, kept as after a trip to the teeth
        progress().backFromTeeth = true;
        SceneGameDayCare* g = start();
        ASSERT_NE(g, nullptr);
        auto edge = [&](Node* node) {
            const Rect box = node->boundingBox();  // stage space, as it stands this frame
            return g->convertToWorldSpace({box.maxX() + c.past, box.midY()});
        };
        if (c.target == Target::SoapButton) {
            const Vec2 at = edge(g->soapButton());
            driver->touchDown(at);
            driver->touchUp(at);
            EXPECT_EQ(g->soap()->isVisible(), c.answers);
            continue;
        }
        if (!c.hidden) {
            tap(g->soapButton());
            driver->runFor(0.7);
            ASSERT_TRUE(g->soap()->isVisible());
        }
        if (c.target == Target::Soap) {
            const Vec2 at = edge(g->soap());
            driver->touchDown(at);
            EXPECT_EQ(g->toolInHand() == g->soap(), c.answers);
            driver->touchUp(at);
            continue;
        }
        Sprite* spot = g->dirt(c.spot);
        ASSERT_EQ(spot->opacity(), 225);
        driver->touchDown(fingerAt(g->soap()));
        ASSERT_EQ(g->toolInHand(), g->soap());
        const Vec2 at = edge(spot);
        for (int i = 0; i < SceneGameDayCare::kSpots; ++i) {
            if (i != c.spot) { ASSERT_FALSE(g->dirt(i)->boundingBox().contains(g->stagePoint(at))) << "on spot " << i; }
        }
        driver->touchMove(at);
        EXPECT_EQ(spot->opacity() < 225, c.answers);
        driver->touchUp(at);
    }
}

// The toothbrush is taken where it is seen, at the size its pulse gives it this frame: just inside
// each edge, not just outside, and not while it is hidden.
TEST_F(DayCare, TheToothBrushIsTakenJustInsideItsEdgesAndNotJustOutside) {
    enum class Edge { Right, Left, Top, Bottom };
    struct Case {
        const char* what;
        Edge edge;
        float out;  // how far outside the edge the finger lands, halfway along it (less than 0: inside)
        bool hidden;
        bool taken;
    };
    const Case cases[] = {
        {"just inside the right edge", Edge::Right, -1, false, true},
        {"just right of it", Edge::Right, 1, false, false},
        {"just inside the left edge", Edge::Left, -1, false, true},
        {"just left of it", Edge::Left, 1, false, false},
        {"just inside the top edge", Edge::Top, -1, false, true},
        {"just above it", Edge::Top, 1, false, false},
        {"just inside the bottom edge", Edge::Bottom, -1, false, true},
        {"just below it", Edge::Bottom, 1, false, false},
        {"inside the hidden brush", Edge::Right, -20, true, false},
    };
    driver->runScene(ScreenTable::create("toothbrush"));
    driver->runFor(1.2);
    SceneGameDayCareToothBrush* t = teeth();
    ASSERT_NE(t, nullptr);
    Sprite* brush = t->brush();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(brush->position(), Vec2(904, 288));
        const Rect box = brush->boundingBox();  // stage space, as it stands this frame
        const Vec2 at = c.edge == Edge::Right  ? Vec2{box.maxX() + c.out, box.midY()}
                        : c.edge == Edge::Left ? Vec2{box.minX() - c.out, box.midY()}
                        : c.edge == Edge::Top  ? Vec2{box.midX(), box.maxY() + c.out}
                                               : Vec2{box.midX(), box.minY() - c.out};
        brush->setVisible(!c.hidden);
        driver->touchDown(fingerAt(at));
        EXPECT_EQ(t->dragging(), c.taken);
        // Away before the lift, so that no tap leaves the brush lifted: it goes home.
        driver->touchMove(fingerAt({600, 650}));
        driver->touchUp(fingerAt({600, 650}));
        brush->setVisible(true);
        driver->runFor(0.6);
    }
}

TEST_F(DayCare, ASecondFingerOnTheHeldToolNeitherMovesItNorItsHome) {
    SceneGameDayCare* g = start();
    ASSERT_NE(g, nullptr);
    tap(g->soapButton());
    driver->runFor(0.7);
    const Vec2 home(350, 525);
    const Vec2 onThePig = fingerAt(g->dirt(1));
    driver->touchDown(fingerAt(home), 0);
    driver->touchMove(onThePig, 0);
    driver->step();
    ASSERT_EQ(g->toolInHand(), g->soap());
    const Vec2 held = g->soap()->position();

    // A second finger presses the soap where it now stands on the pig, rubs a spot and lifts.
    driver->touchDown(onThePig, 1);
    driver->touchMove(fingerAt(g->dirt(3)), 1);
    driver->touchMove(fingerAt(g->dirt(3)) + Vec2(1, 0), 1);
    driver->step();
    EXPECT_EQ(g->soap()->position(), held) << "only the finger that holds the soap moves it";
    EXPECT_EQ(g->dirt(3)->opacity(), 225) << "nor does the other finger scrub";
    driver->touchUp(fingerAt(g->dirt(3)), 1);
    driver->step();
    EXPECT_EQ(g->toolInHand(), g->soap()) << "its lift does not drop it";
    EXPECT_EQ(g->soap()->position(), held);

    driver->touchUp(onThePig, 0);
    driver->step();
    EXPECT_EQ(g->toolInHand(), nullptr);
    EXPECT_EQ(g->soap()->position(), home) << "the soap goes home, not where the second finger found it";

    // The toothbrush: a second finger on the held brush neither moves it nor brushes.
    driver->runScene(ScreenTable::create("toothbrush"));
    driver->runFor(1.2);
    SceneGameDayCareToothBrush* t = teeth();
    ASSERT_NE(t, nullptr);
    driver->touchDown(fingerAt(t->brush()), 0);
    driver->touchMove(fingerAt({600, 600}), 0);
    driver->step();
    const Vec2 brushHeld = t->brush()->position();
    EXPECT_EQ(brushHeld, Vec2(600, 560));
    const Vec2 onTheSpot = fingerAt(t->spot(3)) + Vec2(0, 10);
    driver->touchDown(fingerAt(brushHeld), 1);
    driver->touchMove(onTheSpot, 1);
    driver->touchMove(onTheSpot + Vec2(1, 0), 1);
    driver->step();
    EXPECT_EQ(t->brush()->position(), brushHeld);
    EXPECT_EQ(t->spot(3)->opacity(), 225);
    driver->touchUp(onTheSpot, 1);
    driver->step();
    EXPECT_TRUE(t->dragging());
    driver->touchUp(fingerAt({600, 600}), 0);
    driver->runFor(0.6);
    EXPECT_EQ(t->brush()->position(), Vec2(904, 288));
}

TEST_F(DayCare, HomePressedWhileTheToothBrushButtonBouncesLeavesOnceForTheMenu) {
    SceneGameDayCare* g = start();
    ASSERT_NE(g, nullptr);
    tap(g->teethButton());
    ASSERT_TRUE(driver->tapNode("home"));
    driver->runFor(1.0);
    EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "logEvent v4_SceneMenu"), 1);
    EXPECT_FALSE(hostCalled("logEvent v4_SceneGameDayCareToothBrush"));
    EXPECT_FALSE(progress().backFromTeeth);
    EXPECT_EQ(plays("sfx/touch"), 2) << "the tooth-brush button's and the home button's";
}

}  // namespace
