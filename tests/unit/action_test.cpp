// Actions and eases against their closed forms, composition timing, and how actions add up.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/action/action_manager.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "node_on_stage.h"

using namespace engine;

namespace {

// Puts the node at (100, 200), the start that the expected values below build on: a moveBy of (40,
// -20) is read as 100 + 40t in x. Building a new one brings the node back to that start.
struct Fixture : testing_support::NodeOnStage {
    Fixture() : NodeOnStage({100, 200}) {}
};

// One table row: make builds the action, read picks the single property to watch, and expected
// gives that property's value at progress t. The other axis or channel of the same action goes
// unchecked in that row.
struct ActionCase {
    const char* name;
    std::function<RefPtr<Action>()> make;  // 1 s long
    std::function<float(const Node&)> read;
    std::function<float(double t)> expected;  // t = progress in [0, 1]
};

constexpr double kPi = std::numbers::pi;

}  // namespace

// Runs each row on its own fixture and samples it at six frames, so a wrong curve fails in the
// middle even when its endpoints are right. One second is 60 frames, which makes progress equal to
// frame / 60.
TEST(Actions, EachKindFollowsItsClosedFormAtStartMiddleEndAndPastTheEnd) {
    auto px = [](const Node& n) { return n.position().x; };
    auto py = [](const Node& n) { return n.position().y; };
    // Relative actions start from wherever the node is, absolute ones name the end value. In the
    // row that rotates from 0 to 350 the expected value is -10t, because the shorter turn runs
    // backwards through 10 degrees and the rotation is not normalised afterwards.
    const ActionCase cases[] = {
        {"moveBy",
         [] {
             return moveBy(1, {40, -20});
         },
         px, [](double t) { return 100 + 40 * t; }},
        {"moveTo",
         [] {
             return moveTo(1, {300, 0});
         },
         py, [](double t) { return 200 - 200 * t; }},
        {"jumpBy y",
         [] {
             return jumpBy(1, {60, 0}, 50, 2);
         },
         py,
         [](double t) {
             // f is the phase within one of the two hops. At t = 0.25 it is 0.5 and y peaks at 200
             // + 50 * 4 * 0.25 = 250; at t = 0.5 it wraps to 0 and the node is back on the ground.
             double f = t >= 1 ? 0 : std::fmod(t * 2, 1.0);
             return 200 + 50 * 4 * f * (1 - f);
         }},
        {"jumpTo x",
         [] {
             // Only x is read here, and the jump's height must not disturb it: the horizontal part
             // stays a straight line from 100 to 160.
             return jumpTo(1, {160, 200}, 50, 1);
         },
         px, [](double t) { return 100 + 60 * t; }},
        {"bezierBy y",
         [] {
             return bezierBy(1, {-170, -50}, {170, -50}, {0, -100});
         },
         py,
         [](double t) {
             // Cubic Bezier in offsets from the start; the start's own offset is zero, so its u³
             // term is left out. Half way the terms are -18.75, -18.75 and -12.5, which gives y =
             // 150.
             double u = 1 - t;
             return 200 + 3 * t * u * u * -50 + 3 * t * t * u * -50 + t * t * t * -100;
         }},
        {"bezierTo x",
         [] {
             return bezierTo(1, {100, 300}, {200, 300}, {300, 200});
         },
         px,
         [](double t) {
             // Here the control points are absolute. Seen from the start at x = 100 they lie at
             // offsets 0, 100 and 200, so the first one adds nothing; at t = 0.5 the sum is 100 +
             // 37.5 + 25 = 162.5.
             double u = 1 - t;
             return 100 + 3 * t * t * u * 100 + t * t * t * 200;
         }},
        {"scaleTo", [] { return scaleTo(1, 3); }, [](const Node& n) { return n.scaleX(); },
         [](double t) { return 1 + 2 * t; }},
        {"scaleTo xy", [] { return scaleTo(1, 0.8f, 1.2f); }, [](const Node& n) { return n.scaleY(); },
         [](double t) { return 1 + 0.2 * t; }},
        {"scaleBy", [] { return scaleBy(1, 0.5f); }, [](const Node& n) { return n.scaleX(); },
         [](double t) { return 1 - 0.5 * t; }},
        {"rotateTo", [] { return rotateTo(1, 90); }, [](const Node& n) { return n.rotation(); },
         [](double t) { return 90 * t; }},
        {"rotateTo short way", [] { return rotateTo(1, 350); }, [](const Node& n) { return n.rotation(); },
         [](double t) { return -10 * t; }},
        {"rotateBy", [] { return rotateBy(1, 720); }, [](const Node& n) { return n.rotation(); },
         [](double t) { return 720 * t; }},
        {"rotateYBy", [] { return rotateYBy(1, 360); }, [](const Node& n) { return n.rotationY(); },
         [](double t) { return 360 * t; }},
        {"fadeOut", [] { return fadeOut(1); }, [](const Node& n) { return float(n.opacity()); },
         [](double t) { return std::round(255 - 255 * t); }},
        {"fadeTo", [] { return fadeTo(1, 55); }, [](const Node& n) { return float(n.opacity()); },
         [](double t) { return std::round(255 - 200 * t); }},
        {"tintTo",
         [] {
             // Green falls from 255 to 0. At the middle the exact value 127.5 rounds to 128, and
             // the tolerance of 0.05 leaves no room for a channel that truncates to 127.
             return tintTo(1, {255, 0, 55});
         },
         [](const Node& n) { return float(n.color().g); }, [](double t) { return std::round(255 - 255 * t); }},
        {"easeSineOut(moveBy)",
         [] {
             return easeSineOut(moveBy(1, {100, 0}));
         },
         px, [](double t) { return 100 + 100 * std::sin(t * kPi / 2); }},
        {"easeBackOut(scaleTo)", [] { return easeBackOut(scaleTo(1, 2)); }, [](const Node& n) { return n.scaleX(); },
         [](double t) {
             // The scale goes from 1 to 2, so the eased progress is simply added to 1. At t = 0.5,
             // u is -0.5 and the progress about 1.088: the node is already past its target and has
             // to come back.
             double s = 1.70158, u = t - 1;
             return 1 + (u * u * ((s + 1) * u + s) + 1);
         }},
        {"sequence(moveBy, moveBy)",
         [] {
             // x is done after the first half second and must hold at 110 while the second move
             // changes y only.
             return sequence({moveBy(0.5, {10, 0}), moveBy(0.5, {0, 10})});
         },
         px, [](double t) { return 100 + 10 * std::min(1.0, t * 2); }},
        {"together(moveBy, moveBy)",
         [] {
             // The group lasts as long as its longest member. Both moves add to x until 0.5 s,
             // where it reads 100 + 5 + 30 = 135; after that only the slower one still
             // contributes.
             return together({moveBy(1, {10, 0}), moveBy(0.5, {30, 0})});
         },
         px, [](double t) { return 100 + 10 * t + 30 * std::min(1.0, t * 2); }},
        {"repeat(moveBy, 4)",
         [] {
             return repeat(moveBy(0.25, {10, 0}), 4);
         },
         px, [](double t) { return 100 + 40 * t; }},
        {"delay then place",
         [] {
             // Frame 45 is exactly 0.75 s, so the node must already stand at 7 on the frame where
             // the delay runs out, not one frame later.
             return sequence({delay(0.75), place({7, 7})});
         },
         px, [](double t) { return t >= 0.75 ? 7.0 : 100.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.node->runAction(c.make());
        // Must ascend, because the driver is stepped by the difference to the previous entry.
        // Entry 0 reads the state before any frame has run, and 90 lies half a second past the
        // end, where t is held at 1.
        const int frames[] = {0, 15, 30, 45, 60, 90};
        int at = 0;
        for (int frame : frames) {
            f.driver.step(frame - at);
            at = frame;
            double t = std::min(1.0, frame / 60.0);
            EXPECT_NEAR(c.read(*f.node), c.expected(t), 0.05) << "at frame " << frame;
        }
        // A finished action has to leave the node's list by itself.
        EXPECT_EQ(f.node->numberOfRunningActions(), 0u);
    }
}

// With 60 frames a second each 0.1 s delay takes 6 frames. The toggle falls due on frame 6 and is
// checked on frame 7, the removal on frame 12 and checked on frame 13, so each check has one frame
// to spare.
TEST(Actions, InstantActionsChangeVisibilityAndRemoveTheNode) {
    Fixture f;
    f.node->runAction(sequence({hide(), delay(0.1), toggleVisibility(), delay(0.1), show(), removeSelf()}));
    f.driver.step();
    EXPECT_FALSE(f.node->isVisible());
    f.driver.step(6);
    EXPECT_TRUE(f.node->isVisible());
    EXPECT_EQ(f.node->parent(), f.scene.get());
    f.driver.step(6);
    EXPECT_EQ(f.node->parent(), nullptr);
    EXPECT_EQ(f.scene->childCount(), 0u);
}

TEST(Eases, CurvesMatchTheirFormulasAndEndpoints) {
    struct Case {
        const char* name;
        std::function<double(double)> curve;
        double atHalf;
    };
    const double s = 1.70158, s2 = s * 1.525;
    // Values at t = 0.5 worked out from the formulas. The bounce gives 0.015625 + 0.75 = 0.765625,
    // the elastic curve 2^-5 * sin(150°) + 1 = 1.015625, and in backInOut the overshoot s2 cancels
    // out to leave 0.5.
    const Case cases[] = {
        {"rateIn 2", [](double t) { return ease::rateIn(t, 2); }, 0.25},
        {"rateOut 2", [](double t) { return ease::rateOut(t, 2); }, std::sqrt(0.5)},
        {"rateInOut 2", [](double t) { return ease::rateInOut(t, 2); }, 0.5},
        {"sineIn", ease::sineIn, 1 - std::cos(kPi / 4)},
        {"sineOut", ease::sineOut, std::sin(kPi / 4)},
        {"sineInOut", ease::sineInOut, 0.5},
        {"backIn", ease::backIn, 0.25 * ((s + 1) * 0.5 - s)},
        {"backOut", ease::backOut, 0.25 * ((s + 1) * -0.5 + s) + 1},
        {"backInOut", ease::backInOut, 0.5 * ((s2 + 1) - s2)},
        {"bounceOut", ease::bounceOut, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
        {"elasticOut 0.3", [](double t) { return ease::elasticOut(t, 0.3); },
         std::pow(2, -5) * std::sin((0.5 - 0.075) * 2 * kPi / 0.3) + 1},
    };
    // The endpoints are held to 1e-9. The bare elastic formula is still about 0.0005 above 1 at t
    // = 1, so that ease has to return its end value exactly instead of evaluating the curve there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(0), 0, 1e-9);
        EXPECT_NEAR(c.curve(0.5), c.atHalf, 1e-9);
        EXPECT_NEAR(c.curve(1), 1, 1e-9);
    }
    // Back-out overshoots before settling; elastic-out swings about 1.
    EXPECT_GT(ease::backOut(0.7), 1.0);
    EXPECT_GT(ease::elasticOut(0.2, 0.3), 1.0);
    // Back-in first pulls away from the target: 0.04 * (2.70158 * 0.2 - 1.70158) is about -0.046.
    EXPECT_LT(ease::backIn(0.2), 0.0);
}

// Both actions move the same node, so each may add only its own change per frame; one that wrote
// start plus offset would wipe out the other. The jump's height returns to zero, leaving just the
// two deltas.
TEST(Actions, AMoveAndAJumpRunningTogetherEndWhereTheirSumSays) {
    Fixture f;
    f.node->runAction(moveBy(0.7, {120, 30}));
    f.node->runAction(jumpBy(1.1, {-40, 10}, 80, 3));
    EXPECT_EQ(f.node->numberOfRunningActions(), 2u);
    f.driver.runFor(0.35);
    EXPECT_EQ(f.node->numberOfRunningActions(), 2u);
    f.driver.runFor(1.0);
    EXPECT_EQ(f.node->numberOfRunningActions(), 0u);
    EXPECT_NEAR(f.node->position().x, 100 + 120 - 40, 1e-3);
    EXPECT_NEAR(f.node->position().y, 200 + 30 + 10, 1e-3);
}

TEST(Actions, AbsoluteActionsWriteTheirValueEveryFrame) {
    Fixture f;
    f.node->runAction(scaleTo(1, 2));
    f.driver.runFor(0.5);
    // The next frame gives 1 + 31/60, about 1.517. An action that added its per-frame step to the
    // current scale would show just over 10 instead.
    f.node->setScale(10);  // overwritten on the next frame
    f.driver.step();
    EXPECT_NEAR(f.node->scale(), 1 + 31.0 / 60, 1e-4);
}

TEST(Actions, EaseOverTogetherOvershootsThenSettles) {
    Fixture f;
    f.node->setScale(0);
    // The ease wraps the whole group, so both members receive a progress that exceeds 1 for a
    // while. As the scale runs from 0 to 1 it equals that progress, which is why the peak can be
    // read from it.
    f.node->runAction(easeBackOut(together({bezierBy(1.3, {-170, -50}, {170, -50}, {0, -100}), scaleTo(1.3, 1)})));
    float peak = 0;
    for (int i = 0; i < 78; ++i) {
        f.driver.step();
        peak = std::max(peak, f.node->scale());
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_NEAR(f.node->scale(), 1, 1e-4);
    EXPECT_NEAR(f.node->position().y, 100, 1e-3);
    EXPECT_NEAR(f.node->position().x, 100, 1e-3);
}

TEST(Sequences, A24StepTimelineOver60SecondsLandsEachCallOnItsNearestFrame) {
    // Waits before each step, as a song timeline uses them.
    const double waits[] = {0,   2.25, 4.8, 2.6, 2.5, 2.6, 2.6, 1.4, 1.6, 1.3, 1.4, 2.6,
                            2.0, 5.9,  0,   2.6, 2.5, 2.6, 2.6, 1.4, 1.6, 1.3, 1.4, 2.6};
    Fixture f;
    std::vector<uint64_t> firedAt;
    std::vector<double> due;
    ActionList steps;
    double t = 0;
    // A wait of zero adds no delay, so the 15th call must run on the same frame as the 14th. The
    // waits are multiples of 0.05 s, or three frames, so the due times are whole frames apart from
    // floating-point error.
    for (double w : waits) {
        t += w;
        due.push_back(t);
        if (w > 0) steps.push_back(delay(w));
        // The call runs while its frame is still in progress, before the driver has counted it,
        // hence the + 1.
        steps.push_back(call([&] { firedAt.push_back(f.driver.frame() + 1); }));
    }
    steps.push_back(delay(8.5));
    steps.push_back(call([&] { firedAt.push_back(f.driver.frame() + 1); }));
    due.push_back(t + 8.5);
    f.node->runAction(sequence(std::move(steps)));
    f.driver.runFor(62);
    ASSERT_EQ(firedAt.size(), due.size());
    for (size_t i = 0; i < due.size(); ++i) {
        // The first step runs on the first frame after the timeline starts.
        auto nearest = static_cast<uint64_t>(std::max(1.0, std::round(due[i] * 60)));
        EXPECT_EQ(firedAt[i], nearest) << "step " << i + 1 << " due at " << due[i];
    }
}

// A pass lasts about 8.57 frames. If each pass started afresh on a whole frame it would take 9,
// and a minute would give only 400 hops instead of 420.
TEST(Sequences, RepeatForeverCarriesLeftOverTimeAcrossPasses) {
    Fixture f;
    int hops = 0;
    f.node->runAction(repeatForever(sequence({delay(1.0 / 7), call([&] { ++hops; })})));
    f.driver.runFor(60);
    EXPECT_EQ(hops, 7 * 60);
}

// The call stops the very sequence that is being stepped, so its next call must not run in the
// same frame. The second sequence counts into the same variable and shows that it was stopped too.
TEST(Sequences, StoppingFromInsideACallIsSafeAndNothingLaterRuns) {
    Fixture f;
    int after = 0;
    f.node->runAction(sequence({delay(0.5), call([&] { f.node->stopAllActions(); }), call([&] { ++after; })}));
    f.node->runAction(sequence({delay(1), call([&] { ++after; })}));
    f.driver.runFor(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(f.node->numberOfRunningActions(), 0u);
}

TEST(Sequences, ActionsTaggedCanBeFoundAndStopped) {
    Fixture f;
    // runAction returns the running action, so a tag can be set after the start. Stopping at 0.5 s
    // leaves the node half way, at 150, without jumping to the end or going back.
    Action* a = f.node->runAction(moveBy(1, {100, 0}));
    a->setTag(7);
    EXPECT_EQ(f.node->actionByTag(7), a);
    f.driver.runFor(0.5);
    f.node->stopActionByTag(7);
    f.driver.runFor(1);
    EXPECT_NEAR(f.node->position().x, 150, 1e-3);
    EXPECT_EQ(f.node->actionByTag(7), nullptr);
}

TEST(Sequences, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    Fixture f;
    auto loose = Node::create();
    loose->runAction(moveBy(0.5, {10, 0}));
    f.driver.runFor(1);
    EXPECT_EQ(loose->position().x, 0);
    // The second spent outside the scene is not made up: the move starts from its beginning once
    // the node is in, and then reaches 10 within its own half second.
    f.scene->addChild(loose);
    f.driver.runFor(1);
    EXPECT_NEAR(loose->position().x, 10, 1e-4);
}
