// The dances of scene 1 and the interlude: grandfather, his shadow, the rake shadow, the three cows
// with their shadows, the five hay bales, and the peeking cows. Each step starts one action per node
// and never stops older ones; the moves of every dance add up to zero.
#include "core/lumo_res.h"
#include "song/lagu8_old_mac_donald_had_a_farm.h"
#include "song/song_moves.h"

using namespace engine;
using namespace song;
using Lagu8 = Lagu8OldMacDonaldHadAFarm;

namespace {

// Runs a fresh copy of the dance made by `make` on each node.
template <class MakeFn>
void each(std::initializer_list<Node*> nodes, MakeFn make) {
    // Calls make once per node, so body, tail and head each run their own action object instead of
    // sharing one.
    for (Node* node : nodes) node->runAction(make());
}

// Scale to s over a half beat, then back to the base scale over a half beat.
RefPtr<Action> pulse(float sx, float sy, float baseX, float baseY) {
    // The return is to an absolute scale, so the base passed in has to be the node's resting
    // scale; any other value leaves the node at a new size after the dance.
    return seq({toScale(kHalfBeat, sx, sy), toScale(kHalfBeat, baseX, baseY)});
}
// Two arguments mean one uniform scale and its base, not x and y: pulse(0.4f, 0.6f) shrinks both
// axes to 0.4 and returns both to 0.6. Different x and y need the four-argument form.
RefPtr<Action> pulse(float s, float base = 1) { return pulse(s, s, base, base); }

// The hay bales' squash in the refrain: slow pair twice, fast pair twice, then the closing scales.
RefPtr<Action> haySquash(Vec2 a, Vec2 b, std::initializer_list<Vec2> closing) {
    // The repeated pairs end on b, which is a stretched shape and not the rest shape, so the
    // closing list has to finish at {1, 1}.
    ActionList steps = {rep(2, seq({toScale(kLongBeat, a.x, a.y), toScale(kLongBeat, b.x, b.y)})),
                        rep(2, seq({toScale(kBeat, a.x, a.y), toScale(kBeat, b.x, b.y)}))};
    // Each closing scale adds one beat to the dance, so a bale given one closing scale finishes a
    // beat before a bale given two.
    for (Vec2 s : closing) steps.push_back(toScale(kBeat, s.x, s.y));
    return seq(std::move(steps));
}

}  // namespace

// The arguments are repeat counts of unequal length: a cowHead2 pass lasts four beats against two
// for cowHeads13, and a hay14 pass two long beats against one for hay5. To keep the parts equally
// long, cowHead2 must be half of cowHeads13, and hay5 twice hay14.
void Lagu8::danceIntro(unsigned fastArm, unsigned cowHeads13, unsigned cowHead2, unsigned hay14, unsigned hay5) {
    _kakekTanganKiri->runAction(seq({turnTo(kBeat, 0), rep(2, seq({turnTo(kLongBeat, -20), turnTo(kLongBeat, 0)})),
                                     rep(fastArm, seq({turnTo(kBeat, -20), turnTo(kBeat, 0)}))}));
    // The head swings between -2 and 2 and ends its last swing at 2, so it needs a closing turn to
    // 0 that the arm, which already ends at 0, does without.
    _kakekKepala->runAction(seq({turnTo(kBeat, 2), rep(2, seq({turnTo(kLongBeat, -2), turnTo(kLongBeat, 2)})),
                                 rep(fastArm, seq({turnTo(kBeat, -2), turnTo(kBeat, 2)})), turnTo(kBeat, 0)}));
    _sapi1Kepala->runAction(rep(cowHeads13, seq({move(kBeat, 0, -10), move(kBeat, 0, 10)})));
    // One pass goes up upright, down tilted to -7, up upright, down tilted to 7. The height sums
    // to zero, and the opening turn to 0 takes out the tilt left by the pass before.
    _sapi2Kepala->runAction(rep(
        cowHead2, seq({par({move(kBeat, 0, 10), turnTo(kBeat, 0)}), par({move(kBeat, 0, -10), turnTo(kBeat, -7)}),
                       par({move(kBeat, 0, 10), turnTo(kBeat, 0)}), par({move(kBeat, 0, -10), turnTo(kBeat, 7)})})));
    _sapi3Kepala->runAction(rep(cowHeads13, seq({turn(kBeat, -10), turn(kBeat, 10)})));
    _jerami1[0]->runAction(rep(hay14, seq({wait(kLongBeat), hop(kLongBeat, 50)})));
    // This bale hops first and waits second, the reverse of its neighbours, so it is in the air
    // while they rest.
    _jerami1[1]->runAction(rep(hay14, seq({hop(kLongBeat, 50), wait(kLongBeat)})));
    _jerami1[2]->runAction(rep(hay14, seq({wait(kLongBeat), hop(kLongBeat, 60)})));
    _jerami1[3]->runAction(rep(hay14, seq({wait(kLongBeat), hop(kLongBeat, 40)})));
    _jerami1[4]->runAction(rep(hay5, hop(kLongBeat, 65)));
}

void Lagu8::danceRefrain1() {
    _kakekTanganKanan->runAction(seq(
        {rep(2, seq({turnTo(kLongBeat, 15), turnTo(kLongBeat, 0)})),
         rep(3, seq({par({turnTo(kBeat, 10), move(kBeat, 30, 0)}), par({turnTo(kBeat, 0), move(kBeat, -30, 0)})}))}));
    // The left arm's sway is two actions of the same timing, moving 10 and 30.
    for (float dx : {10.0f, 30.0f})
        _kakekTanganKiri->runAction(seq({rep(2, seq({turnTo(kLongBeat, -15), turnTo(kLongBeat, 0)})),
                                         rep(3, seq({par({turnTo(kBeat, -10), move(kBeat, dx, 0)}),
                                                     par({turnTo(kBeat, 0), move(kBeat, -dx, 0)})}))}));
    // The wait equals the arms' slow part, two repeats of two long turns, so body and shadow start
    // their side steps together with the arms and head. Changing the arms' slow part means
    // changing this wait too.
    each({_kakekBadan, _bayanganKakek}, [] {
        return seq({wait(2 * 2 * kLongBeat), rep(3, seq({move(kBeat, 30, 0), move(kBeat, -30, 0)}))});
    });
    _kakekKepala->runAction(seq(
        {rep(2, seq({turnTo(kLongBeat, -2), turnTo(kLongBeat, 2)})),
         rep(3, seq({par({move(kBeat, 30, 0), turnTo(kBeat, -2)}), par({move(kBeat, -30, 0), turnTo(kBeat, 2)})}))}));
    _bayanganGaru->runAction(seq({rep(2, seq({move(kLongBeat, 30, 0), move(kLongBeat, -30, 0)})),
                                  rep(3, seq({move(kBeat, 60, 0), move(kBeat, -60, 0)}))}));

    _jerami1[0]->runAction(haySquash({1, 0.7f}, {1, 1.2f}, {{1, 0.5f}, {1, 1}}));
    _jerami1[1]->runAction(haySquash({1, 1.3f}, {1, 0.7f}, {{1, 1.3f}, {1, 1}}));
    each({_jerami1[2], _jerami1[3]}, [] { return haySquash({0.8f, 1}, {1.2f, 1}, {{0.8f, 1}, {1, 1}}); });
    // With a single closing scale this bale settles one beat before the others.
    _jerami1[4]->runAction(haySquash({1.2f, 1}, {0.8f, 1}, {{1, 1}}));

    // The cows hop in canon; each shadow shrinks while its cow is in the air.
    each({_sapi1Badan, _sapi1Ekor, _sapi1Kepala}, [] {
        // Body, tail and head are separate sprites, so all three need identical timing and height
        // or the cow comes apart.
        return seq({rep(2, seq({hop(kLongBeat, 20), wait(kLongBeat)})), rep(3, seq({hop(kBeat, 20), wait(kBeat)}))});
    });
    // Two one-beat scalings cover one long hop, and two half-beat scalings cover one short hop;
    // the waits copy the cow's own.
    _bayanganSapi[0]->runAction(seq({rep(2, seq({toScale(kBeat, 0.8f), toScale(kBeat, 1), wait(kLongBeat)})),
                                     rep(3, seq({toScale(kHalfBeat, 0.8f), toScale(kHalfBeat, 1), wait(kBeat)}))}));
    each({_sapi2Badan, _sapi2Kepala}, [] {
        // Counting a long beat as two beats, cow 1 hops at beats 0, 4, 8, 10 and 12, and this cow
        // at 2, 5, 9, 11 and 13. The extra one-beat wait before the last repeat is what puts the
        // three quick hops into cow 1's pauses.
        return seq({wait(kLongBeat), rep(2, seq({hop(kBeat, 20), wait(kLongBeat)})), wait(kBeat),
                    rep(3, seq({hop(kBeat, 20), wait(kBeat)}))});
    });
    // This shadow rests at 0.6, not 1, so every pulse has to return there.
    _bayanganSapi[1]->runAction(
        seq({wait(kLongBeat), rep(2, seq({toScale(kHalfBeat, 0.4f), toScale(kHalfBeat, 0.6f), wait(kLongBeat)})),
             wait(kBeat), rep(3, seq({toScale(kHalfBeat, 0.4f), toScale(kHalfBeat, 0.6f), wait(kBeat)}))}));
    each({_sapi3Badan, _sapi3Ekor, _sapi3Kepala}, [] {
        return seq(
            {wait(kBeat), rep(2, seq({wait(kBeat), hop(kLongBeat, 20)})), rep(3, seq({wait(kBeat), hop(kBeat, 20)}))});
    });
    _bayanganSapi[2]->runAction(seq({wait(kBeat), rep(2, seq({wait(kBeat), toScale(kBeat, 0.8f), toScale(kBeat, 1)})),
                                     rep(3, seq({wait(kBeat), toScale(kHalfBeat, 0.8f), toScale(kHalfBeat, 1)}))}));
}

// The cows enter at 0, 1.5, 2.5 and 3 s, but their waits are chosen so that all four start pulsing
// at 4.7 s and leave together from 5.1 to 5.6 s. For cow 1 that is 0.5 + 3 + 1.2 = 4.7.
// Lengthening one part of a cow's dance needs the same time taken from its waits.
void Lagu8::peekCowsIn() {
    auto pulses = [] { return seq({toScale(0.1, 1.1f), toScale(0.1, 1), toScale(0.1, 1.1f), toScale(0.1, 1)}); };
    struct Peek {
        Vec2 start;
        bool flipX, flipY;
        RefPtr<Action> dance;
    };
    // Starts lie outside the picture and the moves are relative: cow 1 goes from leftEdge() - 120
    // to leftEdge() + 80 and back, so a changed start shifts its whole path.
    Peek cows[] = {
        {{leftEdge() - 120, -80},
         true,
         false,
         seq({par({move(0.5, 200, 180), turn(0.5, 30)}), wait(3), rep(2, seq({turn(0.3, -10), turn(0.3, 10)})),
              pulses(), backOut(move(0.5, -200, -200))})},
        {{rightEdge() + 120, -80},
         false,
         false,
         seq({wait(1.5), par({move(0.5, -200, 180), turn(0.5, -30)}), wait(1.5),
              rep(2, seq({turn(0.3, 10), turn(0.3, -10)})), pulses(), backOut(move(0.5, 200, -200))})},
        {{262, 900},
         false,
         true,
         seq({wait(2.5), move(0.5, 0, -200), wait(0.5), move(0.3, 0, -20), move(0.3, 0, 20), move(0.3, 0, 20),
              move(0.3, 0, -20), pulses(), backOut(move(0.5, 0, 200))})},
        {{762, 900},
         true,
         true,
         seq({wait(3), move(0.5, 0, -200), move(0.3, 0, 20), move(0.3, 0, -20), move(0.3, 0, -20), move(0.3, 0, 20),
              pulses(), backOut(move(0.5, 0, 200))})},
    };
    int n = 0;
    for (Peek& cow : cows) {
        RefPtr<Sprite> sprite = LumoRes::createSprite("Lagu8OldMacDonaldHadAFarm/Safi2.png");
        // If the picture cannot be loaded, an empty sprite takes its place, so the naming, placing
        // and dancing below still have a node to work on.
        if (!sprite) sprite = Sprite::create();
        sprite->setName("Safi2_" + std::to_string(++n));
        sprite->setPosition(cow.start);
        sprite->setFlippedX(cow.flipX);
        sprite->setFlippedY(cow.flipY);
        addChild(sprite, 3);
        sprite->runAction(cow.dance);
    }
}

void Lagu8::danceHereAndThere1() {
    // Grandfather's step pattern, twice after one beat: left, right, left, then `accent`, then rest.
    auto steps = [](auto accent) {
        // The steps take x to -20, +20 and back to 0 before the accent. The accent must last
        // exactly one beat, as a hop or two half-beat moves do, or this part drifts from the
        // others in the second round.
        return seq({wait(kBeat), rep(2, seq({move(kHalfBeat, -20, 0), move(kBeat, 40, 0), move(kHalfBeat, -20, 0),
                                             accent(), wait(kBeat)}))});
    };
    _kakekBadan->runAction(steps([] { return hop(kBeat, 20); }));
    // Same timing as steps, written out because the head also tilts during the steps. Turning to 0
    // rather than by -5 also clears a tilt left by an earlier dance, such as the 2 degrees at the
    // end of danceRefrain1.
    _kakekKepala->runAction(seq(
        {wait(kBeat),
         rep(2, seq({par({move(kHalfBeat, -20, 0), turn(kHalfBeat, -5)}), par({move(kBeat, 40, 0), turn(kBeat, 10)}),
                     par({move(kHalfBeat, -20, 0), turnTo(kHalfBeat, 0)}), hop(kBeat, 20), wait(kBeat)}))}));
    _kakekTanganKanan->runAction(steps([] {
        return par({hop(kBeat, 20), seq({turnTo(kHalfBeat, 10), turnTo(kHalfBeat, 0)})});
    }));
    _kakekTanganKiri->runAction(steps([] {
        return par({hop(kBeat, 20), seq({turnTo(kHalfBeat, -10), turnTo(kHalfBeat, 0)})});
    }));
    // Shadows stay on the ground, so where the body hops they shrink and recover within the same
    // beat.
    _bayanganKakek->runAction(steps([] { return pulse(0.8f); }));
    _bayanganGaru->runAction(steps([] { return pulse(1.4f, 0.8f, 1.8f, 1); }));

    each({_sapi1Badan, _sapi1Ekor, _sapi1Kepala}, [] {
        return seq(
            {hop(kBeat, 30), hop(kBeat, 20), wait(kBeat), hop(kBeat, 30), wait(kBeat), hop(kBeat, 30), hop(kBeat, 20)});
    });
    // Each scale takes a half beat, so a pair such as 0.7, 1 covers one hop, and the pauses must
    // match the cow's waits.
    auto scales = [](std::initializer_list<float> values) {
        ActionList list;
        for (float v : values) list.push_back(v < 0 ? wait(-v) : toScale(kHalfBeat, v));
        return seq(std::move(list));
    };
    // A negative value is a pause of that many seconds.
    _bayanganSapi[0]->runAction(scales({0.7f, 1, 0.8f, 1, -kBeat, 0.7f, 1, -kBeat, 0.7f, 1, 0.8f, 1}));
    each({_sapi2Badan, _sapi2Kepala}, [] {
        return seq({hop(kBeat, 30), hop(kBeat, 20), wait(kLongBeat), hop(kBeat, 30), hop(kBeat, 20), wait(kBeat),
                    hop(kBeat, 30)});
    });
    _bayanganSapi[1]->runAction(
        scales({0.45f, 0.6f, 0.3f, 0.6f, -kLongBeat, 0.45f, 0.6f, 0.3f, 0.6f, -kBeat, 0.45f, 0.6f}));
    each({_sapi3Badan, _sapi3Ekor, _sapi3Kepala}, [] {
        return seq({hop(kBeat, 30), wait(kBeat), hop(kBeat, 20), hop(kBeat, 30), wait(kBeat), hop(kBeat, 30)});
    });
    _bayanganSapi[2]->runAction(scales({0.8f, 1, -kBeat, 0.7f, 1, 0.8f, 1, -kBeat, 0.8f, 1}));

    // Two sways to one side, a hop, then two to the other: nine beats, as long as grandfather's
    // opening wait plus two four-beat rounds.
    auto haySway = [](float dx, float height) {
        return seq({rep(2, seq({move(kBeat, dx, 0), move(kBeat, -dx, 0)})), hop(kBeat, height),
                    rep(2, seq({move(kBeat, -dx, 0), move(kBeat, dx, 0)}))});
    };
    for (Node* hay : {_jerami1[0], _jerami1[2], _jerami1[3]}) hay->runAction(haySway(-30, 10));
    _jerami1[1]->runAction(haySway(30, 30));
    _jerami1[4]->runAction(haySway(-30, 30));
}

void Lagu8::danceEverywhere1() {
    const double b = kBeat;
    // The x offset runs -30, 0, 30, 0, then twice to (-30, -20) and back. Head, arms and shadows
    // repeat this path beat for beat, so a change here belongs in all of them.
    _kakekBadan->runAction(seq({move(b, -30, 0), hop(b, 20, 30, 0), move(b, 30, 0), hop(b, 20, -30, 0),
                                rep(2, seq({hop(b, 10, -30, -20), hop(b, 10, 30, 20)}))}));
    _kakekKepala->runAction(seq({par({move(b, -30, 0), turnTo(b, 10)}), par({hop(b, 20, 30, 0), turnTo(b, 0)}),
                                 par({move(b, 30, 0), turnTo(b, -10)}), par({hop(b, 20, -30, 0), turnTo(b, 0)}),
                                 rep(2, seq({hop(b, 10, -30, -20), hop(b, 10, 30, 20)}))}));
    // The first four turns are relative and cancel out; only the turn to 0 in the repeated part
    // fixes the angle, so a leftover tilt lasts until then.
    _kakekTanganKanan->runAction(
        seq({par({move(b, -30, 0), turn(b, -5)}), par({hop(b, 20, 30, 0), turn(b, 5)}),
             par({move(b, 30, 0), turn(b, 5)}), par({hop(b, 20, -30, 0), turn(b, -5)}),
             rep(2, seq({par({hop(b, 10, -30, -20), turn(b, 10)}), par({hop(b, 10, 30, 20), turnTo(b, 0)})}))}));
    _kakekTanganKiri->runAction(
        seq({par({move(b, -30, 0), turn(b, -5)}), par({hop(b, 20, 30, 0), turnTo(b, 0)}),
             par({move(b, 30, 0), turn(b, 5)}), par({hop(b, 20, -30, 0), turnTo(b, 0)}),
             rep(2, seq({par({hop(b, 10, -30, -20), turn(b, -10)}), par({hop(b, 10, 30, 20), turnTo(b, 0)})}))}));
    // Follows grandfather's ground path without the hop height, and pulses only in the beats where
    // he hops, not where he slides.
    auto shadow = [b](auto pulseFn) {
        return seq({move(b, -30, 0), par({pulseFn(), move(b, 30, 0)}), move(b, 30, 0),
                    par({pulseFn(), move(b, -30, 0)}),
                    rep(2, seq({par({pulseFn(), move(b, -30, -20)}), par({pulseFn(), move(b, 30, 20)})}))});
    };
    _bayanganKakek->runAction(shadow([] { return pulse(0.8f); }));
    _bayanganGaru->runAction(shadow([] { return pulse(1.4f, 0.8f, 1.8f, 1); }));

    each({_sapi1Badan, _sapi1Ekor, _sapi1Kepala}, [b] {
        return seq({hop(b, 10, 20, 0), wait(b), hop(b, 10, -20, 0), wait(b),
                    rep(3, seq({hop(b, 10, 20, 0), hop(b, 10, -20, 0)}))});
    });
    _bayanganSapi[0]->runAction(
        seq({par({move(b, 20, 0), pulse(0.8f)}), wait(b), par({move(b, -20, 0), pulse(0.8f)}), wait(b),
             rep(3, seq({par({move(b, 20, 0), pulse(0.8f)}), par({move(b, -20, 0), pulse(0.8f)})}))}));
    // The first two hops fall in cow 1's waits; in the repeated part both cows hop on every beat.
    // The 7 units down are taken back by the next hop.
    each({_sapi2Badan, _sapi2Kepala}, [b] {
        return seq({wait(b), hop(b, 10, 0, -7), wait(b), hop(b, 10, 0, 7),
                    rep(3, seq({hop(b, 10, 0, -7), hop(b, 10, 0, 7)}))});
    });
    _bayanganSapi[1]->runAction(
        seq({wait(b), par({move(b, 0, -7), pulse(0.4f, 0.6f)}), wait(b), par({move(b, 0, 7), pulse(0.4f, 0.6f)}),
             rep(3, seq({par({move(b, 0, -7), pulse(0.4f, 0.6f)}), par({move(b, 0, 7), pulse(0.4f, 0.6f)})}))}));
    each({_sapi3Badan, _sapi3Ekor, _sapi3Kepala}, [b] {
        // Mirrors cow 1, going left first, and has no second wait, so it reaches the quick hops
        // one beat earlier.
        return seq(
            {hop(b, 10, -20, 0), wait(b), hop(b, 20, 20, 0), rep(3, seq({hop(b, 10, -20, 0), hop(b, 10, 20, 0)}))});
    });
    _bayanganSapi[2]->runAction(
        seq({par({move(b, -20, 0), pulse(0.8f)}), wait(b), par({move(b, 20, 0), pulse(0.8f)}),
             rep(3, seq({par({move(b, -20, 0), pulse(0.8f)}), par({move(b, 20, 0), pulse(0.8f)})}))}));

    // The bale goes out to dx and back, then twice to the opposite side and back. In the repeated
    // part high is the hop outward and low the hop home.
    auto hayHops = [b](float dx, float high, float low) {
        return seq({hop(b, high, dx, 0), wait(b), hop(b, low, -dx, 0),
                    rep(2, seq({hop(b, high, -dx, 0), hop(b, low, dx, 0)}))});
    };
    for (Node* hay : {_jerami1[0], _jerami1[2], _jerami1[3]}) hay->runAction(hayHops(20, 20, 20));
    _jerami1[1]->runAction(hayHops(-20, 20, 20));
    _jerami1[4]->runAction(hayHops(20, 40, 30));
}
