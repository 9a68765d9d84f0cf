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

// The node starts at (100, 200), so the expected positions below count from 100 in x and 200 in y.
struct Fixture : testing_support::NodeOnStage {
    Fixture() : NodeOnStage({100, 200}) {}
};

// One row of the table: how to build an action, the single property it is judged by, and the
// formula that property must follow. The action is built by a function, so it comes into being
// only after its row's own fixture.
struct ActionCase {
    const char* name;
    std::function<RefPtr<Action>()> make;  // 1 s long
    std::function<float(const Node&)> read;
    std::function<float(double t)> expected;  // t = progress in [0, 1]
};

constexpr double kPi = std::numbers::pi;

}  // namespace

// Each row gets a fresh node, is stepped to six sampled frames and is compared with its formula at
// each one. The formulas include the node's starting value, so relative and absolute actions can
// share the table.
TEST(Actions, EachKindFollowsItsClosedFormAtStartMiddleEndAndPastTheEnd) {
    auto px = [](const Node& n) { return n.position().x; };
    auto py = [](const Node& n) { return n.position().y; };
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
             // Two jumps share the second, so f runs from 0 towards 1 twice, and 4f(1 - f) is a
             // parabola with its top at 1. At frame 15, t is 0.25, f is 0.5 and y is 250; at frame
             // 30, f is 0 again and y is 200.
             double f = t >= 1 ? 0 : std::fmod(t * 2, 1.0);
             return 200 + 50 * 4 * f * (1 - f);
         }},
        {"jumpTo x",
         [] {
             return jumpTo(1, {160, 200}, 50, 1);
         },
         px, [](double t) { return 100 + 60 * t; }},
        {"bezierBy y",
         [] {
             return bezierBy(1, {-170, -50}, {170, -50}, {0, -100});
         },
         py,
         [](double t) {
             // A cubic Bezier in offsets from the start, whose own term is zero and drops out. At
             // t = 0.5 the two control points give -18.75 each and the end gives -12.5, so y is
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
             // The points are absolute here, so the start's 100 is taken off each: the offsets are
             // 0, 100 and 200, and the first control point adds nothing. At t = 0.5 that is 100 +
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
             // Green falls from 255 to 0. Halfway is 127.5, which rounds to 128, and the tolerance
             // of 0.05 leaves no room for a channel that truncates to 127.
             return tintTo(1, {255, 0, 55});
         },
         [](const Node& n) { return float(n.color().g); }, [](double t) { return std::round(255 - 255 * t); }},
        {"easeSineOut(moveBy)",
         [] {
             return easeSineOut(moveBy(1, {100, 0}));
         },
         px, [](double t) { return 100 + 100 * std::sin(t * kPi / 2); }},
        // Three jumps: still between them, each landing on its own frame (20, 40, 60).
        {"easeSteps(moveBy, 3)",
         [] {
             // Each jump is 30 wide. The 1e-9 keeps a product that should be whole from flooring
             // one step too low; frames 15, 30, 45 and 60 read 100, 130, 160 and 190.
             return easeSteps(moveBy(1, {90, 0}), 3);
         },
         px, [](double t) { return 100 + 30 * std::floor(t * 3 + 1e-9); }},
        // Four jumps land on the sampled frames themselves (15, 30, 45).
        {"easeSteps(moveBy, 4)",
         [] {
             return easeSteps(moveBy(1, {100, 0}), 4);
         },
         px, [](double t) { return 100 + 25 * std::floor(t * 4 + 1e-9); }},
        {"easeBackOut(scaleTo)", [] { return easeBackOut(scaleTo(1, 2)); }, [](const Node& n) { return n.scaleX(); },
         [](double t) {
             // Back-out passes its target before settling: at t = 0.5, u is -0.5 and the curve
             // gives about 1.088, so the scale reads about 2.088 on its way to 2.
             double s = 1.70158, u = t - 1;
             return 1 + (u * u * ((s + 1) * u + s) + 1);
         }},
        {"sequence(moveBy, moveBy)",
         [] {
             // Only the first half moves x, so it reaches 110 at frame 30 and must stay there
             // while the second half moves y.
             return sequence({moveBy(0.5, {10, 0}), moveBy(0.5, {0, 10})});
         },
         px, [](double t) { return 100 + 10 * std::min(1.0, t * 2); }},
        {"together(moveBy, moveBy)",
         [] {
             // The children differ in length, and the group lasts as long as the longer one. At t
             // = 0.25 x is 100 + 2.5 + 15 = 117.5; from halfway on, the shorter child's 30 is all
             // there.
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
             // Frame 45 is exactly 0.75 s, so the placing must happen on the frame that ends the
             // delay, not on the one after.
             return sequence({delay(0.75), place({7, 7})});
         },
         px, [](double t) { return t >= 0.75 ? 7.0 : 100.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.node->runAction(c.make());
        const int frames[] = {0, 15, 30, 45, 60, 90};
        int at = 0;
        for (int frame : frames) {
            // Steps only the difference to the next sample; the first sample, at frame 0, is read
            // before any time has passed.
            f.driver.step(frame - at);
            at = frame;
            // Progress stops at 1, so the sample at frame 90 checks that the node keeps the end
            // value after the action is over.
            double t = std::min(1.0, frame / 60.0);
            EXPECT_NEAR(c.read(*f.node), c.expected(t), 0.05) << "at frame " << frame;
        }
        // A finished action must leave the node's list by itself.
        EXPECT_EQ(f.node->numberOfRunningActions(), 0u);
    }
}

// The delays end at 0.1 s and 0.2 s, frames 6 and 12. The checks come after 7 and 13 frames, one
// frame past each change.
TEST(Actions, InstantActionsChangeVisibilityAndRemoveTheNode) {
    Fixture f;
    f.node->runAction(sequence({hide(), delay(0.1), toggleVisibility(), delay(0.1), show(), removeSelf()}));
    f.driver.step();
    EXPECT_FALSE(f.node->isVisible());
    f.driver.step(6);
    EXPECT_TRUE(f.node->isVisible());
    EXPECT_EQ(f.node->parent(), f.scene.get());
    // Showing and removing take no time, so both run on the frame that ends the second delay.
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
    // The in-out form of the back curve uses a larger constant than the plain one, yet its value
    // at half still works out to 0.5.
    const double s = 1.70158, s2 = s * 1.525;
    // The middle values are worked out from the formulas. Bounce-out at 0.5 lies in its second
    // arc: 7.5625 times the square of (0.5 - 1.5 / 2.75), plus 0.75, is 0.765625. Elastic-out
    // there is 1 + 0.5 / 32 = 1.015625.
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
    // The tight tolerance matters at the ends: the bare elastic formula at 1 still gives about
    // 1.0005, so the curve passes only if it returns its end exactly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(0), 0, 1e-9);
        EXPECT_NEAR(c.curve(0.5), c.atHalf, 1e-9);
        EXPECT_NEAR(c.curve(1), 1, 1e-9);
    }
    // Back-out overshoots before settling; elastic-out swings about 1.
    EXPECT_GT(ease::backOut(0.7), 1.0);
    // With period 0.3 this is 1 + 0.25 * sin(150 degrees) = 1.125.
    EXPECT_GT(ease::elasticOut(0.2, 0.3), 1.0);
    // Back-in first pulls away from its target: at 0.2 the curve is about -0.046.
    EXPECT_LT(ease::backIn(0.2), 0.0);
}

// Both actions change the position of the same node at once, which works only if each adds its own
// share per frame instead of writing a position of its own.
TEST(Actions, AMoveAndAJumpRunningTogetherEndWhereTheirSumSays) {
    Fixture f;
    f.node->runAction(moveBy(0.7, {120, 30}));
    f.node->runAction(jumpBy(1.1, {-40, 10}, 80, 3));
    EXPECT_EQ(f.node->numberOfRunningActions(), 2u);
    f.driver.runFor(0.35);
    EXPECT_EQ(f.node->numberOfRunningActions(), 2u);
    f.driver.runFor(1.0);
    EXPECT_EQ(f.node->numberOfRunningActions(), 0u);
    // The three hops end at height zero, so only the two offsets remain: 120 - 40 in x and 30 + 10
    // in y.
    EXPECT_NEAR(f.node->position().x, 100 + 120 - 40, 1e-3);
    EXPECT_NEAR(f.node->position().y, 200 + 30 + 10, 1e-3);
}

TEST(Actions, AbsoluteActionsWriteTheirValueEveryFrame) {
    Fixture f;
    f.node->runAction(scaleTo(1, 2));
    f.driver.runFor(0.5);
    f.node->setScale(10);  // overwritten on the next frame
    f.driver.step();
    // Thirty frames before the interruption and one after make 31 of 60. The 10 leaves no trace,
    // because the value is worked out from the start and the progress.
    EXPECT_NEAR(f.node->scale(), 1 + 31.0 / 60, 1e-4);
}

TEST(Actions, EaseOverTogetherOvershootsThenSettles) {
    Fixture f;
    f.node->setScale(0);
    f.node->runAction(easeBackOut(together({bezierBy(1.3, {-170, -50}, {170, -50}, {0, -100}), scaleTo(1.3, 1)})));
    float peak = 0;
    // 78 frames are the full 1.3 s. The overshoot lies inside the run, so the highest scale has to
    // be collected frame by frame.
    for (int i = 0; i < 78; ++i) {
        f.driver.step();
        peak = std::max(peak, f.node->scale());
    }
    // The back-out curve peaks at about 1.1, so the ease must hand progress above 1 through the
    // group to its children.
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
    for (double w : waits) {
        t += w;
        due.push_back(t);
        // A zero wait adds no delay, so the 15th call must fire on the same frame as the 14th.
        if (w > 0) steps.push_back(delay(w));
        // The counter still shows the frames completed before this one while a call runs, so one
        // is added to name the current frame.
        steps.push_back(call([&] { firedAt.push_back(f.driver.frame() + 1); }));
    }
    steps.push_back(delay(8.5));
    steps.push_back(call([&] { firedAt.push_back(f.driver.frame() + 1); }));
    due.push_back(t + 8.5);
    f.node->runAction(sequence(std::move(steps)));
    f.driver.runFor(62);
    ASSERT_EQ(firedAt.size(), due.size());
    // Each due time is a whole number of frames (2.25 s is frame 135), so rounding only clears
    // floating-point noise. A sequence that lost a little time at each step would drift off these
    // frames.
    for (size_t i = 0; i < due.size(); ++i) {
        // The first step runs on the first frame after the timeline starts.
        auto nearest = static_cast<uint64_t>(std::max(1.0, std::round(due[i] * 60)));
        EXPECT_EQ(firedAt[i], nearest) << "step " << i + 1 << " due at " << due[i];
    }
}

TEST(Sequences, RepeatForeverCarriesLeftOverTimeAcrossPasses) {
    Fixture f;
    int hops = 0;
    f.node->runAction(repeatForever(sequence({delay(1.0 / 7), call([&] { ++hops; })})));
    f.driver.runFor(60);
    // A pass of 1/7 s is about 8.57 frames. If each pass began afresh on a frame, it would take 9,
    // and the minute would hold 400 hops instead of 420.
    EXPECT_EQ(hops, 7 * 60);
}

// The call stops the very sequence that is running it, so the sequence must survive until the call
// returns and then go no further. The second sequence is stopped too, half a second before its own
// call is due.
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
    Action* a = f.node->runAction(moveBy(1, {100, 0}));
    a->setTag(7);
    EXPECT_EQ(f.node->actionByTag(7), a);
    f.driver.runFor(0.5);
    f.node->stopActionByTag(7);
    f.driver.runFor(1);
    // Stopping halfway leaves the node where it was: neither finished at 200 nor put back to 100.
    EXPECT_NEAR(f.node->position().x, 150, 1e-3);
    EXPECT_EQ(f.node->actionByTag(7), nullptr);
}

// Time that passes while the node is outside the scene is not made up on entry: the move starts
// from 0 and takes its full half second afterwards.
TEST(Sequences, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    Fixture f;
    auto loose = Node::create();
    loose->runAction(moveBy(0.5, {10, 0}));
    f.driver.runFor(1);
    EXPECT_EQ(loose->position().x, 0);
    f.scene->addChild(loose);
    f.driver.runFor(1);
    EXPECT_NEAR(loose->position().x, 10, 1e-4);
}

namespace {

// One reading of a node per frame while an action runs, with reduced motion on or off.
struct Pose {
    float x, y, scale, rotation;
};
// Plays one fresh action on a fresh node and reads it after each frame, so two calls with the same
// maker can be compared frame by frame.
std::vector<Pose> track(const std::function<RefPtr<Action>()>& make, double seconds, bool reduced) {
    Fixture f;
    // Set explicitly in both cases, so a run does not depend on the mode the previous one used.
    Director::get().setReducedMotion(reduced);
    f.node->runAction(make());
    std::vector<Pose> poses;
    for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) {
        f.driver.step();
        poses.push_back({f.node->position().x, f.node->position().y, f.node->scale(), f.node->rotation()});
    }
    return poses;
}

// How often a reading turns back (a wobble, a hop, an overshoot all turn back at least once).
int turnsBack(const std::vector<Pose>& poses, float Pose::*field) {
    // The direction is 0 until the reading first moves, so the first movement is no turn. Still
    // frames are skipped but the last direction is kept: 0, 5, 5, 3 counts one turn.
    int turns = 0, direction = 0;
    for (size_t i = 1; i < poses.size(); ++i) {
        const float d = poses[i].*field - poses[i - 1].*field;
        if (std::abs(d) < 1e-4f) continue;
        const int now = d > 0 ? 1 : -1;
        if (direction != 0 && now != direction) ++turns;
        direction = now;
    }
    return turns;
}

}  // namespace

// Each case is played twice. The lively run must turn back in its named field, the calm run in
// none of the four, and both must end alike.
TEST(ReducedMotion, WobblesHopsAndOvershootsGoStraightToTheSameEndInTheSameTime) {
    struct Case {
        const char* name;
        std::function<RefPtr<Action>()> make;
        double seconds;
        float Pose::*wobbles;
    };
    const Case cases[] = {
        {"a hop travels without its arc",
         [] {
             return jumpBy(1, {60, 0}, 50, 2);
         },
         1.2, &Pose::y},
        {"a back-out pop in ends without overshoot", [] { return easeBackOut(scaleTo(1, 2)); }, 1.2, &Pose::scale},
        {"a bounce-out drop lands once",
         [] {
             return easeBounceOut(moveBy(1, {0, -100}));
         },
         1.2, &Pose::y},
        {"an elastic turn settles without swinging", [] { return easeElasticOut(rotateTo(1, 40)); }, 1.2,
         &Pose::rotation},
        {"a repeated shake holds still",
         [] {
             // Each pass adds up to nothing, so the calm form of the whole repeat is to stay in
             // place.
             return repeat(sequence({moveBy(0.1, {0, 10}), moveBy(0.1, {0, -10})}), 5);
         },
         1.2, &Pose::y},
        {"a repeated walk with hops glides to its end",
         [] {
             // The hops have no offset of their own; what is left is four times 10 in x, so the
             // calm run ends at 140.
             return repeat(together({moveBy(0.25, {10, 0}), jumpBy(0.25, {0, 0}, 20, 1)}), 4);
         },
         1.2, &Pose::y},
        {"a quick rock returns to level without rocking",
         [] {
             return sequence({rotateTo(0.1, 12), rotateTo(0.1, -9), rotateTo(0.1, 6), rotateTo(0.25, 0)});
         },
         0.6, &Pose::rotation},
        {"a quick squash ends at its last scale",
         [] {
             return sequence({scaleTo(0.2, 0.8f, 1.2f), scaleTo(0.2, 1.15f, 0.85f), scaleTo(0.25, 1.5f)});
         },
         0.8, &Pose::scale},
        {"a quick rock after a call returns to level without rocking",
         [] {
             // A call in front of the quick steps does not keep them from being calmed, unlike a
             // call between them, which the next test covers.
             return sequence(
                 {call([] {}), rotateTo(0.1, 12), rotateTo(0.1, -9), rotateTo(0.1, 6), easeBackOut(rotateTo(0.25, 0))});
         },
         0.7, &Pose::rotation},
        {"an endless pulse holds still",
         [] {
             // An endless action has no end to compare, so it is watched for two whole passes,
             // after which the lively scale is back at 1.
             return repeatForever(sequence({scaleTo(0.5, 1.2f), scaleTo(0.5, 1)}));
         },
         2, &Pose::scale},
        {"an endless sway holds still",
         [] {
             return repeatForever(sequence({moveBy(1, {-15, 0}), moveBy(1, {15, 0})}));
         },
         4, &Pose::x},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lively = track(c.make, c.seconds, false);
        const auto calm = track(c.make, c.seconds, true);
        // Without this a case that does not wobble at all would pass and prove nothing.
        EXPECT_GT(turnsBack(lively, c.wobbles), 0) << "the case must wobble without reduced motion";
        for (auto field : {&Pose::x, &Pose::y, &Pose::scale, &Pose::rotation}) {
            EXPECT_EQ(turnsBack(calm, field), 0);
            EXPECT_NEAR(calm.back().*field, lively.back().*field, 1e-3) << "the same end";
        }
    }
}

// The other side of the rule: steps of half a second or longer, and quick steps with a call
// between them, must match the normal run on every frame.
TEST(ReducedMotion, SlowMovesAndStepsWithCallsRunAsTheyWere) {
    struct Case {
        const char* name;
        std::function<RefPtr<Action>()> make;
    };
    int calls = 0;
    const Case cases[] = {
        {"a peek in and out at a walking pace",
         [] {
             return sequence({moveBy(1, {100, 0}), delay(0.5), moveBy(1, {-100, 0})});
         }},
        {"a slow sway",
         [] {
             return sequence({rotateTo(0.5, 10), rotateTo(0.5, -10), rotateTo(0.5, 0)});
         }},
        {"quick steps with a call between",
         [&calls] {
             return sequence({moveBy(0.1, {0, 10}), call([&calls] { ++calls; }), moveBy(0.1, {0, -10})});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lively = track(c.make, 3, false);
        const auto calm = track(c.make, 3, true);
        ASSERT_EQ(calm.size(), lively.size());
        for (size_t i = 0; i < calm.size(); ++i) {
            EXPECT_NEAR(calm[i].x, lively[i].x, 1e-4) << "frame " << i;
            EXPECT_NEAR(calm[i].y, lively[i].y, 1e-4) << "frame " << i;
            EXPECT_NEAR(calm[i].rotation, lively[i].rotation, 1e-4) << "frame " << i;
        }
    }
    // The counter is shared by both runs, so 2 means the call ran once in each.
    EXPECT_EQ(calls, 2);
}

TEST(ReducedMotion, AGlideAddsUpWithAnotherMoveAndTheCallAfterItLandsOnTheSameFrame) {
    auto run = [](bool reduced) {
        Fixture f;
        Director::get().setReducedMotion(reduced);
        // Stays 0 if the call never runs, which the check after the first run rules out.
        uint64_t doneAt = 0;
        // Four passes of 0.5 s move 40 in x and nothing in y, so the call is due at 2 s. The other
        // move ends at 1 s, when two whole passes have also cancelled out in y.
        f.node->runAction(sequence({repeat(sequence({moveBy(0.25, {10, 5}), moveBy(0.25, {0, -5})}), 4),
                                    call([&] { doneAt = f.driver.frame(); })}));
        f.node->runAction(moveBy(1, {0, 30}));
        f.driver.runFor(1);
        const float midwayY = f.node->position().y;
        f.driver.runFor(1.5);
        EXPECT_NEAR(f.node->position().x, 100 + 40, 1e-3);
        EXPECT_NEAR(f.node->position().y, 200 + 30, 1e-3);
        return std::pair{doneAt, midwayY};
    };
    const auto [livelyDone, livelyMidway] = run(false);
    const auto [calmDone, calmMidway] = run(true);
    EXPECT_GT(livelyDone, 0u);
    EXPECT_EQ(calmDone, livelyDone);
    EXPECT_NEAR(calmMidway, 200 + 30, 1e-3) << "the other move's 30 up is all there once it ends";
    EXPECT_NEAR(livelyMidway, 200 + 30, 1e-3);
}

// Whole turns look the same at their end as at their start, so reduced motion drops them: 360
// becomes 0 and 370 becomes 10.
TEST(ReducedMotion, ASpinByWholeTurnsOnlyTurnsWhatIsLeftOver) {
    Fixture f;
    Director::get().setReducedMotion(true);
    f.node->runAction(easeBackInOut(rotateYBy(1, 360)));
    f.node->runAction(rotateBy(1, 370));
    float most = 0;
    for (int i = 0; i < 70; ++i) {
        f.driver.step();
        most = std::max(most, std::abs(f.node->rotationY()));
        // Checked on every frame, because a full turn of 370 could also finish at an angle that
        // looks right.
        EXPECT_LE(f.node->rotation(), 10 + 1e-3);
    }
    EXPECT_LT(most, 1e-3) << "a turn about the vertical axis by a whole turn does not turn";
    EXPECT_NEAR(f.node->rotation(), 10, 1e-3);
}
