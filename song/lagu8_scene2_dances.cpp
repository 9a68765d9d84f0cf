// The dances of scene 2: grandfather (head and arms), the chicken, the mud pig, the trough pig, the
// two pop-up pigs and the hay. The pigs dance to a slower pulse (0.54 s, 0.51 s in the final hops).
// Moves add up to zero except the entrances of the trough pig and the pop-up pigs, which stay.
#include "song/lagu8_old_mac_donald_had_a_farm.h"
#include "song/song_moves.h"

using namespace engine;
using namespace song;
using Lagu8 = Lagu8OldMacDonaldHadAFarm;

namespace {

constexpr double kPigPulse = 0.54;
constexpr double kPigHop = 0.51;

template <class MakeFn>
void each(std::initializer_list<Node*> nodes, MakeFn make) {
    for (Node* node : nodes) node->runAction(make());
}

// Grandfather's head nod: turn 5, -10, 5 over one long beat (slow) or one beat (fast).
RefPtr<Action> nod(double quarter) { return seq({turn(quarter, 5), turn(2 * quarter, -10), turn(quarter, 5)}); }

// An arm between two angles: twice slow, then `fastCounts` groups of fast swings, then back to 0.
RefPtr<Action> armSwing(float a, float b, std::initializer_list<unsigned> fastCounts) {
    ActionList steps = {rep(2, seq({turnTo(kLongBeat, a), turnTo(kLongBeat, b)}))};
    for (unsigned n : fastCounts) steps.push_back(rep(n, seq({turnTo(kBeat, a), turnTo(kBeat, b)})));
    steps.push_back(turnTo(kBeat, 0));
    return seq(std::move(steps));
}

// The chicken's wing flap: the wing folds over (scale y -0.7) and back, twice, a quarter beat each.
RefPtr<Action> flap() { return rep(2, seq({toScale(kQuarterBeat, 1, -0.7f), toScale(kQuarterBeat, 1, 1)})); }

// The chicken's body squash, its head bob and its wing beat of the refrain, slow twice then fast.
RefPtr<Action> chickenBody(std::initializer_list<unsigned> fastCounts, bool hopAtEnd) {
    ActionList steps = {rep(2, seq({byScale(kLongBeat, 1, 0.8f), toScale(kLongBeat, 1, 1)}))};
    for (unsigned n : fastCounts) steps.push_back(rep(n, seq({byScale(kBeat, 1, 0.8f), toScale(kBeat, 1, 1)})));
    if (hopAtEnd) steps.push_back(hop(kLongBeat, 30, 0, 0, 2));
    return seq(std::move(steps));
}
RefPtr<Action> chickenHead(std::initializer_list<unsigned> fastCounts, bool hopAtEnd) {
    auto bob = [](double d) { return seq({par({turn(d, 7), move(d, 0, -7)}), par({turnTo(d, 0), move(d, 0, 7)})}); };
    ActionList steps = {rep(2, bob(kLongBeat))};
    for (unsigned n : fastCounts) steps.push_back(rep(n, bob(kBeat)));
    if (hopAtEnd) steps.push_back(hop(kLongBeat, 30, 0, 0, 2));
    return seq(std::move(steps));
}
RefPtr<Action> chickenWing(std::initializer_list<unsigned> fastCounts, bool hopAtEnd) {
    ActionList steps = {rep(2, seq({move(kLongBeat, 0, -7), move(kLongBeat, 0, 7)}))};
    for (unsigned n : fastCounts) steps.push_back(rep(n, seq({move(kBeat, 0, -7), move(kBeat, 0, 7)})));
    if (hopAtEnd) steps.push_back(hop(kLongBeat, 30, 0, 0, 2));
    return seq(std::move(steps));
}

// One chicken hop up to the side dx and back, a beat each, with the squash (body, head) or the flap.
RefPtr<Action> chickenStep(float dx, bool wing) {
    auto look = [wing](float sy) { return wing ? flap() : toScale(kBeat, 1, sy); };
    return seq({par({move(kBeat, dx, 30), look(0.8f)}), par({move(kBeat, -dx, -30), look(1)})});
}

// The mud pig's walk around its puddle: down, up-right, left, with something in each of the two pauses.
RefPtr<Action> puddleWalk(RefPtr<Action> firstPause, RefPtr<Action> secondPause) {
    return seq({backOut(move(1.0, 0, -40)), std::move(firstPause), backOut(move(1.0, 70, 40)), std::move(secondPause),
                backOut(move(1.0, -70, 0))});
}
RefPtr<Action> wiggle(float first) { return seq({turn(0.25, first), turn(0.25, -first)}); }
// The double hop and the shuffle after the walk; dir -1 shuffles left first.
RefPtr<Action> hopAndShuffle(float dir) {
    return seq({hop(0.8, 30, 0, 0, 2), hop(0.4, 8, 15 * dir, 0), hop(0.4, 8, -15 * dir, 0)});
}
// The pigs' final hops, with a pause before (trough pig) or after (mud pig) each.
RefPtr<Action> pigHops(bool pauseFirst) {
    return rep(5, pauseFirst ? seq({wait(kPigHop), hop(kPigHop, 25)}) : seq({hop(kPigHop, 25), wait(kPigHop)}));
}
RefPtr<Action> pigHeadShake(float first) {
    return rep(4, seq({turn(kPigHop, first), turn(kPigHop, -first), turn(kPigHop, first), turn(kPigHop, -first)}));
}

// A pop-up pig's sway (dir 1 = the left pig, -1 = its mirror on the right).
RefPtr<Action> popSway(float dir, unsigned times) {
    return rep(times, seq({move(kPigHop, 15 * dir, 7), move(kPigHop, -15 * dir, -7)}));
}
RefPtr<Action> popTurns(float dir, unsigned times) {
    return rep(times, seq({turn(kPigHop, 8 * dir), turn(kPigHop, -8 * dir)}));
}
RefPtr<Action> popStart(float dir) {
    return seq({wait(4), hop(0.8, 30, 0, 0, 2), move(0.4, 15 * dir, 0), move(0.4, -15 * dir, 0)});
}

}  // namespace

void Lagu8::danceRefrain2(bool first) {
    _kakek2Kepala->runAction(seq({rep(2, nod(kBeat)), rep(4, nod(kHalfBeat))}));
    _kakek2TanganKanan->runAction(armSwing(-10, 5, {4}));
    _kakek2TanganKiri->runAction(armSwing(10, -5, {4}));
    _ayamBadan->runAction(chickenBody({3}, false));
    _ayamKepala->runAction(chickenHead({4}, false));
    _ayamSayap->runAction(chickenWing({4}, false));
    if (first) {
        // A ripple of hay and the mud pig's first dance.
        const double p = kPigPulse;
        _jerami2[0]->runAction(seq({hop(p, 40), wait(2 * p), hop(p, 20)}));
        _jerami2[1]->runAction(seq({wait(p), hop(p, 40), wait(p), hop(p, 20)}));
        _jerami2[2]->runAction(seq({wait(2 * p), hop(p, 40), hop(p, 20)}));
        auto sway = [p] { return rep(5, seq({move(p, -20, 0), move(p, 20, 0)})); };
        _bayanganBabiLumpur->runAction(seq({sway(), wait(10 * p)}));
        _babiLumpurBadan->runAction(seq({sway(), rep(5, seq({hop(p, 30), wait(p)}))}));
        _babiLumpurEkor->runAction(
            seq({rep(5, seq({par({move(p, -20, 0), turn(p, 15)}), par({move(p, 20, 0), turn(p, -15)})})),
                 rep(5, seq({hop(p, 30), wait(p)}))}));
        _babiLumpurKepala->runAction(seq({sway(), rep(5, seq({hop(p, 30), seq({turn(p / 2, -6), turn(p / 2, 6)})}))}));
    } else {
        auto hay = [](float dx) {
            return seq({rep(4, seq({move(kBeat, dx, 0), move(kBeat, -dx, 0)})),
                        rep(2, seq({hop(kLongBeat, 20, 2 * dx, 0), hop(kLongBeat, 20, -2 * dx, 0)}))});
        };
        _jerami2[0]->runAction(hay(10));
        _jerami2[2]->runAction(hay(10));
        _jerami2[1]->runAction(hay(-10));
    }
}

void Lagu8::bringPigsIn() {
    each({_babiPopBadan1, _babiPopKepala1}, [] { return backOut(move(1.0, 100, 220)); });
    each({_babiPopBadan2, _babiPopKepala2}, [] { return seq({wait(1.5), backOut(move(1.0, -100, 220))}); });
    // From off the left edge (startState) to the trough, 75 from the stage's left.
    const float walkIn = 75 - (leftEdge() - 105);
    each({_bayanganBabi, _babiMakanBadan, _babiMakanKepala}, [walkIn] {
        return seq({wait(3), backOut(move(1.0, walkIn, 0))});
    });
}

void Lagu8::danceHereAndThere2(bool firstHalf) {
    // The first half nods and hops to the left, the second half mirrors it.
    const float dir = firstHalf ? -1 : 1;
    each({_kakek2Kepala, _kakek2TanganKanan, _kakek2TanganKiri}, [dir] {
        return rep(2, seq({turn(kBeat, 10 * dir), turnTo(kBeat, 0)}));
    });
    each({_ayamBadan, _ayamKepala}, [dir] { return rep(2, chickenStep(20 * dir, false)); });
    _ayamSayap->runAction(rep(2, chickenStep(20 * dir, true)));
    if (!firstHalf) return;

    // The mud pig walks around its puddle, then hops and shakes.
    _bayanganBabiLumpur->runAction(seq({puddleWalk(wait(0.5), wait(0.5)), wait(2.7)}));
    _babiLumpurBadan->runAction(seq({puddleWalk(wait(0.5), wait(0.5)), hopAndShuffle(-1), wait(2.7), pigHops(false)}));
    _babiLumpurKepala->runAction(
        seq({puddleWalk(hop(0.5, -5, 0, 0, 2), wiggle(-5)), hopAndShuffle(-1),
             rep(3, seq({move(0.45, 0, -6), move(0.45, 0, 6)})), par({pigHops(false), pigHeadShake(-10)})}));
    _babiLumpurEkor->runAction(
        seq({puddleWalk(wiggle(-5), wiggle(5)), hopAndShuffle(-1), rep(3, seq({turn(0.45, -10), turn(0.45, 10)})),
             par({pigHops(false), pigHeadShake(-10)})}));

    // The pigs that have just come in wait for their entrance to end, then dance.
    for (float d : {1.0f, -1.0f}) {
        Node* body = d > 0 ? _babiPopBadan1 : _babiPopBadan2;
        Node* head = d > 0 ? _babiPopKepala1 : _babiPopKepala2;
        body->runAction(seq({popStart(d), wait(2.7), popSway(d, 8)}));
        head->runAction(seq({popStart(d), rep(3, seq({turn(0.45, 8 * d), turn(0.45, -8 * d)})),
                             par({popSway(d, 5), popTurns(d, 5)}), par({popSway(d, 3), popTurns(d, 3)})}));
    }
    _babiMakanBadan->runAction(seq({wait(4), hopAndShuffle(1), wait(2.7), pigHops(true)}));
    _babiMakanKepala->runAction(seq({wait(4), hopAndShuffle(1), rep(3, seq({move(0.45, 0, -6), move(0.45, 0, 6)})),
                                     par({pigHops(true), pigHeadShake(10)})}));
}

void Lagu8::danceEverywhere2() {
    auto turns = [](float s) {
        return seq({turn(kBeat, -10 * s), turnTo(kBeat, 0), turn(kBeat, 10 * s), turnTo(kBeat, 0), turn(kBeat, -10 * s),
                    turnTo(kBeat, 0), turn(kHalfBeat, -10 * s), turnTo(kHalfBeat, 0), turn(kHalfBeat, 10 * s),
                    turnTo(kHalfBeat, 0)});
    };
    each({_kakek2Kepala, _kakek2TanganKanan}, [&] { return turns(1); });
    _kakek2TanganKiri->runAction(turns(-1));
    // Left, right, left, then a double hop.
    auto chicken = [](bool wing) {
        return seq(
            {chickenStep(-20, wing), chickenStep(20, wing), chickenStep(-20, wing), hop(kLongBeat, 30, 0, 0, 2)});
    };
    each({_ayamBadan, _ayamKepala}, [&] { return chicken(false); });
    _ayamSayap->runAction(chicken(true));
}

void Lagu8::danceFinalRefrain2() {
    _kakek2Kepala->runAction(seq({rep(2, nod(kBeat)), rep(6, nod(kHalfBeat)), rep(5, nod(kHalfBeat))}));
    _kakek2TanganKanan->runAction(armSwing(-10, 5, {6, 5}));
    _kakek2TanganKiri->runAction(armSwing(10, -5, {6, 5}));
    _ayamBadan->runAction(chickenBody({5, 5}, true));
    _ayamKepala->runAction(chickenHead({5, 5}, true));
    _ayamSayap->runAction(chickenWing({5, 5}, true));
}
