/*
 * A washing game played by dragging tools over an animal: soap turns dirt into foam, the shower
 * turns foam into drops, the towel dries the drops and raises the fur, and the fur brush combs it
 * away to end the game. init() builds the sprites and sets them from the progress in PlayState, so
 * a screen rebuilt after the tooth brushing goes on where it was. The drag calls toolAt(),
 * liftTool(), moveTool() and releaseTool(); moveTool() finds what the tool reaches, and washSpot()
 * or combTuft() changes it. Opacity is how far the work on a sprite has come, its tag whether it
 * can still be worked on, and _cleared how many are done in this stage. A full count closes the
 * stage, which freezes touch until the tool is home.
 */
#include "games/daycare/scene_game_day_care.h"

#include <cmath>
#include <functional>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/animate.h"
#include "engine/action/ease.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "games/daycare/day_care_common.h"
#include "ui/game_table.h"
#include "ui/screen_table.h"

using namespace engine;
using namespace daycare_layout;
using daycare::kActive;
using daycare::kFinished;

namespace {

DayCareProgress& progress() { return PlayState::current().dayCare; }

// Animals count from 1 and the table from 0, so animal 2 is entry 1. A number outside kPig to kCow
// falls back to the first entry instead of reading past the table.
const Animal& animalOf(int animal) { return kAnimals[animal >= kPig && animal <= kCow ? animal - 1 : 0]; }

// The action in jumps, kPulseSteps a second.
RefPtr<Action> stepped(RefPtr<Action> action) {
    // The number of jumps follows the action's own length, so short and long actions jump at the
    // same pace: at 10 steps a second, say, 0.5 s gets 5 jumps.
    return easeSteps(action, int(std::lround(action->duration() * kPulseSteps)));
}
RefPtr<Action> pulse(float to) {
    return repeatForever(sequence({stepped(scaleTo(kPulseTime, to)), stepped(scaleTo(kPulseTime, 1))}));
}
RefPtr<Action> showerPulse() {
    return repeatForever(
        sequence({stepped(scaleTo(kPulseTime, kShowerPulseX, kShowerPulseY)), stepped(scaleTo(kPulseTime, 1))}));
}

// A missing sheet gives an empty sprite, and animalLoop() then gives an empty delay, so init() can
// use both without a test.
RefPtr<Sprite> animalFirstFrame(int animal) {
    const char* sheetName = animalOf(animal).sheet;
    RefPtr<Texture> sheet = TextureCache::get().load(sheetName);
    if (!sheet) {
        log("SceneGameDayCare", "HILANG %s", sheetName);
        return Sprite::create();
    }
    return Sprite::create(sheet, Rect(0, 0, kSheetFrame, kSheetFrame));
}

RefPtr<Action> animalLoop(int animal) {
    const Animal& kind = animalOf(animal);
    RefPtr<Texture> sheet = TextureCache::get().load(kind.sheet);
    if (!sheet) return delay(0);
    // Frames A to F of the sheet, left to right and top to bottom.
    auto frame = [&](char f) {
        // Two frames to a row: D is k = 3, so column 3 % 2 = 1 and row 3 / 2 = 1, the right frame
        // of the second row.
        const int k = f - 'A';
        return SpriteFrame::create(sheet, Rect((k % 2) * kSheetFrame, (k / 2) * kSheetFrame, kSheetFrame, kSheetFrame));
    };
    std::vector<RefPtr<SpriteFrame>> frames;
    for (const char* f = kind.frames; *f; ++f) frames.push_back(frame(*f));
    return repeatForever(animate(Animation::create(std::move(frames), kAnimalFrameTime)));
}

// A pressed tool button bounces, then does its job.
void pressToolButton(Sprite* button, std::function<void()> then) {
    // While the bounce runs the button has a running action, so onTouchBegan() does not count it
    // as idle and ignores a second press. The job is the last step, after the bounce.
    ActionList steps;
    for (const Bounce& b : kButtonBounce) steps.push_back(scaleTo(b.time, b.scale));
    steps.push_back(call(std::move(then)));
    button->runAction(sequence(std::move(steps)));
}

}  // namespace

bool SceneGameDayCare::init() {
    if (!initGame(GameId::DayCare, "SceneGameDayCare")) return false;
    _cleared = 0;
    _lastSpot = 0;
    _toolSound = _lastBubbleSide = _lastBubbleSize = -1;

    // A fresh visit takes the next animal, 1, 2, 3 and then 1 again; coming back from the tooth
    // brushing keeps the one being washed.
    if (!progress().backFromTeeth) progress().animal = progress().animal > 2 ? 1 : progress().animal + 1;
    const int animalNumber = progress().animal;
    const Animal& kind = animalOf(animalNumber);

    auto background = daycare::picture("SceneGameDayCare/Background.png");
    background->setPosition(kBackgroundAt);
    _background = background.get();
    addChild(background);

    RefPtr<Sprite> animal = animalFirstFrame(animalNumber);
    animal->setPosition(kind.at);
    animal->setName("animal");
    animal->runAction(animalLoop(animalNumber));
    _animal = animal.get();
    addChild(animal);

    // The fur starts lying flat (opacity 0) and is raised by the towel, so a rebuild after that
    // stage must show it standing.
    const bool furUp = progress().alreadyTowelled || progress().furBrushUnlocked;
    for (int i = 0; i < kTufts; ++i) {
        const bool belly = animalNumber == kPig && (i == kBellyTufts[0] || i == kBellyTufts[1]);
        auto tuft = belly ? daycare::picture(kBellyFur, true) : daycare::picture(kind.fur);
        tuft->setTag(kActive);
        tuft->setOpacity(furUp ? kFull : 0);
        _tuft[i] = tuft.get();
        addChild(tuft);
    }
    placeTufts(animalNumber);

    for (int i = 0; i < kSpots; ++i) {
        auto dirt = daycare::picture("SceneGameDayCare/NodaKotor" + std::to_string(kDirtPicture[i]) + ".png");
        auto foam = daycare::picture("SceneGameDayCare/Busa.png");
        auto drop = daycare::picture("SceneGameDayCare/Air.png");
        foam->setScale(kFoamScale);
        _dirt[i] = dirt.get();
        _foam[i] = foam.get();
        _drop[i] = drop.get();
        addChild(dirt);
        addChild(foam);
        addChild(drop);
    }
    placeDirtSpots(animalNumber);
    // Restore the stages already done: a rebuild after the tooth brushing.
    for (int i = 0; i < kSpots; ++i) {
        // Foam and drops take the place of their dirt spot, so placeDirtSpots() must have run
        // before this loop.
        _foam[i]->setPosition(_dirt[i]->position());
        _drop[i]->setPosition(_dirt[i]->position());
        _dirt[i]->setOpacity(kFull);
        _foam[i]->setOpacity(0);
        _drop[i]->setOpacity(0);
        for (Sprite* s : {_dirt[i], _foam[i], _drop[i]}) s->setTag(kActive);
        // The stages build on one another. With soaped and showered set but not towelled, dirt and
        // foam are finished and hidden while the drop is full and still active, which is just the
        // work the towel needs.
        if (progress().soaped) {
            _dirt[i]->setTag(kFinished);
            _dirt[i]->setOpacity(0);
            _foam[i]->setOpacity(kFull);
        }
        if (progress().showered) {
            _foam[i]->setTag(kFinished);
            _foam[i]->setOpacity(0);
            _drop[i]->setOpacity(kFull);
        }
        if (progress().towelled) {
            _drop[i]->setOpacity(0);
            _drop[i]->setTag(kFinished);
        }
        for (Sprite* s : {_dirt[i], _foam[i], _drop[i]}) s->runAction(pulse(kSpotPulse));
    }

    auto panel = daycare::picture("SceneGameDayCare/PanelAlatMandi.png");
    panel->setPosition(leftEdge() + kPanelFromLeft.x, kPanelFromLeft.y);
    _panel = panel.get();
    addChild(panel);

    auto towel = daycare::picture("SceneGameDayCare/Handuk.png");
    auto soap = daycare::picture("SceneGameDayCare/Sabun.png");
    auto shower = daycare::picture("SceneGameDayCare/Shower.png");
    auto furBrush = daycare::picture("SceneGameDayCare/SikatBulu.png");
    _towel = towel.get();
    _soap = soap.get();
    _shower = shower.get();
    _furBrush = furBrush.get();
    towel->setName("towel");
    soap->setName("soap");
    shower->setName("shower");
    furBrush->setName("furBrush");
    soap->setPosition(kSoapAt);
    towel->setPosition(kTowelAt);
    furBrush->setPosition(kFurBrushAt);
    shower->setPosition(rightEdge() + kShowerWaitsFromRight, kShowerY);
    // These three appear when their button is pressed (takeTool). The shower has no button: it
    // waits beyond the right edge and slides in when the soap is done.
    for (Sprite* tool : {_soap, _towel, _furBrush}) tool->setVisible(false);
    auto spray = daycare::picture("SceneGameDayCare/ShowerAir.png");
    spray->setPosition(kSprayAt);
    spray->setScaleY(kSprayScaleY);
    spray->setOpacity(0);
    _spray = spray.get();
    // As a child the spray moves with the shower, and its position is in the shower's space;
    // sprayRect() has to convert it.
    shower->addChild(spray, 0, kSprayTag);
    addChild(towel);
    addChild(soap);
    addChild(shower);
    addChild(furBrush);

    struct ToolButton {
        const char* picture;
        const char* name;
        Vec2 fromLeft;
        Sprite** slot;
    };
    const ToolButton buttons[] = {
        {"SceneGameDayCare/ButtonDayCareSabun.png", "buttonSoap", kSoapButtonFromLeft, &_buttonSoap},
        {"SceneGameDayCare/ButtonDayCareSikat.png", "buttonTeeth", kTeethButtonFromLeft, &_buttonTeeth},
        {"SceneGameDayCare/ButtonDayCareHanduk.png", "buttonTowel", kTowelButtonFromLeft, &_buttonTowel},
        {"SceneGameDayCare/ButtonDayCareSikatBulu.png", "buttonFurBrush", kFurBrushButtonFromLeft, &_buttonFurBrush},
    };
    for (const ToolButton& b : buttons) {
        auto button = daycare::picture(b.picture);
        button->setPosition(leftEdge() + b.fromLeft.x, b.fromLeft.y);
        button->setName(b.name);
        *b.slot = button.get();
        addChild(button);
    }

    // Button colours and tags tell which tool may be used now.
    _buttonFurBrush->setTag(0);
    _buttonFurBrush->setColor(kGrey);
    if (!progress().soaped) {
        _buttonTowel->setTag(1);
        _buttonTowel->setColor(kGrey);
    } else {
        _buttonFurBrush->setColor(kGrey);
    }
    if (progress().soaped) _buttonSoap->setColor(kGrey);
    if (progress().teethBrushed) _buttonTeeth->setColor(kGrey);
    if (progress().towelled) {
        _buttonTowel->setColor(kGrey);
        if (progress().teethBrushed) {
            progress().furBrushUnlocked = true;
            _buttonFurBrush->setColor(kUnlocked);
        }
    }
    _buttonFurBrush->setTag(1);

    // A rebuild between the soap and the shower (not reachable through the panel, which is away
    // then) still offers the shower as the next tool, so the game can always be finished.
    if (progress().soaped && !progress().showered) {
        _shower->setPosition(kShowerAt);
        _shower->runAction(showerPulse());
    }

    addHomeButton();
    addBackButton();
    // The drag holds only what toolAt() picked, and that is always one of the four tool sprites,
    // so the casts to Sprite hold.
    _drag.setHandlers({
        .pick = [this](Vec2 world) -> Node* { return toolAt(world); },
        .lifted = [this](Node& tool) { liftTool(static_cast<Sprite&>(tool)); },
        .moved = [this](Node& tool, Vec2 world) { moveTool(static_cast<Sprite&>(tool), world); },
        .goHome = [this](Node& tool, Vec2 home) { releaseTool(static_cast<Sprite&>(tool), home); },
        .centreOnMove = true,
    });
    return true;
}

void SceneGameDayCare::placeDirtSpots(int animal) {
    const Animal& kind = animalOf(animal);
    for (int i = 0; i < kSpots; ++i) _dirt[i]->setPosition(kind.spots[i]);
    if (animal == kCow) {
        _dirt[kCowTurnedSpot]->setRotation(kCowTurnedSpotRotation);
        _dirt[kCowTurnedSpot]->setFlippedX(true);
    }
}

void SceneGameDayCare::placeTufts(int animal) {
    const Animal& kind = animalOf(animal);
    for (int i = 0; i < kTufts; ++i) _tuft[i]->setPosition(kind.tufts[i]);
}

// The title voice is left out when the child comes back from the tooth brushing, as the visit is
// then already under way. The bubble timer runs from here on, but releaseBubble() does nothing
// until the shower has touched foam.
void SceneGameDayCare::playOpening() {
    playTheme();
    if (!progress().backFromTeeth) LumoAudio::playEffect("sfx/title_bermain4");
    playCornerEntrance();
    schedule([this](float) { releaseBubble(); }, "bubbles", kBubbleEvery);
    togglePanel();
    if (!progress().soaped) inviteFirstTouch();
}

// Nothing on the screen says where to start but the voice: the first tool pulses until it is pressed.
void SceneGameDayCare::inviteFirstTouch() {
    const double half = kInvitePeriod / 2;
    auto invite = repeatForever(
        sequence({stepped(easeSineInOut(scaleTo(half, kInviteScale))), stepped(easeSineInOut(scaleTo(half, 1.0f)))}));
    invite->setTag(kInviteTag);
    _buttonSoap->runAction(invite);
}

bool SceneGameDayCare::soapButtonInvites() const { return _buttonSoap->actionByTag(kInviteTag) != nullptr; }

// Each call flips the panel, so calls must stay paired: pressing the soap or towel button sends it
// away, and the end of the shower or towel stage brings it back. It stays away between soap and
// shower, since the shower comes by itself.
void SceneGameDayCare::togglePanel() {
    float dx = kPanelSlide;
    if (_panelShown) {
        _panelShown = false;
        dx = -kPanelSlide;
    } else {
        _panelShown = true;
        unlockFurBrushWhenReady();
    }
    // The slide is relative and the flag flips at once, so the panel and its buttons keep their
    // spacing. A sliding button has a running action and so takes no press.
    for (Sprite* s : {_panel, _buttonSoap, _buttonTeeth, _buttonTowel, _buttonFurBrush})
        s->runAction(moveBy(kPanelSlideTime, {dx, 0}));
}

// This changes only how the button looks and its tag. The furBrushUnlocked flag that a press also
// needs is set in init() or endStage(), whichever sees the towel and the teeth both done.
void SceneGameDayCare::unlockFurBrushWhenReady() {
    if (!progress().towelled || !progress().teethBrushed) return;
    _buttonFurBrush->setColor(kUnlocked);
    _buttonFurBrush->setTag(1);
}

void SceneGameDayCare::takeTool(Sprite* tool) {
    LumoAudio::playEffect("sfx/touch");
    // Each tool starts its own count; spots left over from an earlier one would end the stage too
    // soon.
    _cleared = 0;
    tool->setVisible(true);
    tool->runAction(pulse(kToolPulse));
}

bool SceneGameDayCare::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    auto hit = [&](Sprite* s) { return s->takesTouchAt(touch.location); };
    // A button is idle when nothing but its invitation to touch runs on it.
    auto idle = [](Sprite* s) { return s->numberOfRunningActions() == (s->actionByTag(kInviteTag) ? 1u : 0u); };

    if (hit(_buttonSoap)) {
        if (!progress().soaped && idle(_buttonSoap)) {
            // The invitation and the bounce both scale the button, so the endless one has to stop
            // first.
            _buttonSoap->stopActionByTag(kInviteTag);
            takeTool(_soap);
            _buttonFurBrush->setTag(0);
            pressToolButton(_buttonSoap, [this] { togglePanel(); });
        }
    } else if (hit(_buttonTeeth)) {
        if (!progress().teethBrushed && idle(_buttonTeeth)) {
            LumoAudio::playEffect("sfx/touch");
            _buttonTeeth->setTag(0);
            // The press has already played the touch sound, so leave() is told to stay quiet; a
            // fade of 0 goes straight over.
            pressToolButton(_buttonTeeth, [this] { leave("toothbrush", 0, Music::Stop, Sound::None); });
        }
    } else if (hit(_buttonTowel)) {
        if (progress().showered && !progress().towelled && idle(_buttonTowel)) {
            takeTool(_towel);
            _buttonFurBrush->setTag(0);
            pressToolButton(_buttonTowel, [this] { togglePanel(); });
        }
    } else if (hit(_buttonFurBrush)) {
        if (_buttonFurBrush->tag() == 1 && progress().furBrushUnlocked && idle(_buttonFurBrush)) {
            takeTool(_furBrush);
            pressToolButton(_buttonFurBrush, [this] { togglePanel(); });
            // Towelling tags the tufts it has raised as finished and may leave others half up. All
            // are made full and active again, because combTuft() waits until all kTufts have been
            // combed.
            for (Sprite* tuft : _tuft) {
                tuft->setTag(kActive);
                tuft->setOpacity(kFull);
            }
        }
    }
    // Whether or not a button was hit, the touch may pick up a tool.
    _drag.press(touch);
    return true;
}

void SceneGameDayCare::onTouchMoved(const Touch& touch) { _drag.move(touch); }

void SceneGameDayCare::onTouchEnded(const Touch& touch) {
    _drag.lift(touch);
    // A tool lifted by a tap waits quietly; its sound comes back with the finger that takes it.
    if (_drag.isWaiting()) stopToolSound();
}

Sprite* SceneGameDayCare::toolInHand() const { return static_cast<Sprite*>(_drag.held()); }

// Where tools overlap, the first in this list wins.
Sprite* SceneGameDayCare::toolAt(Vec2 world) const {
    for (Sprite* tool : {_soap, _shower, _towel, _furBrush})
        if (tool->takesTouchAt(world)) return tool;
    return nullptr;
}

// Stopping the actions ends the pulse, and scale 1 gives the bounding boxes used for hits a steady
// size. The shower sounds as soon as it is lifted; the other tools wait for the first move.
void SceneGameDayCare::liftTool(Sprite& tool) {
    tool.stopAllActions();
    tool.setScale(1);
    if (&tool == _shower) _toolSound = LumoAudio::playEffect("sfx/air", true);
}

Rect SceneGameDayCare::sprayRect() const {
    const Rect shower = _shower->boundingBox();
    const Vec2 at = _spray->position();
    const Size size = _spray->contentSize();
    // The spray's place is shifted by the shower's lower-left corner, then 110 to the left and 50
    // down; the extra 50 of height keeps the top edge where it was. A spray at (200, 0) of size
    // 150 by 200 on a shower whose corner is (300, 400) covers x 390 to 540 and y 350 to 600.
    return Rect(at.x - 100 + shower.minX() - 10, at.y - 50 + shower.minY(), size.width, size.height + 50);
}

void SceneGameDayCare::moveTool(Sprite& tool, Vec2 world) {
    const Vec2 p = stagePoint(world);
    // The sound loops, so it starts once per hold; -1 means none is playing.
    if (_toolSound == -1) {
        if (&tool == _towel || &tool == _furBrush)
            _toolSound = LumoAudio::playEffect("sfx/handuk", true);
        else if (&tool == _soap)
            _toolSound = LumoAudio::playEffect("sfx/gosok", true);
        else if (&tool == _shower)
            _toolSound = LumoAudio::playEffect("sfx/air", true);
    }

    if (&tool == _furBrush) {
        // One tuft at most is combed per move, the first in index order that the brush touches,
        // however many lie under it.
        for (int i = 0; i < kTufts; ++i) {
            if (_tuft[i]->tag() == kActive && _furBrush->boundingBox().intersects(_tuft[i]->boundingBox())) {
                combTuft(i);
                break;
            }
        }
        return;
    }

    // The drag holds the soap, the towel and the fur brush at their centre; the shower is held by its
    // top. A hit is the first spot, in index order, that the tool reaches: for the soap, a dirt spot
    // under the finger.
    int spot = -1;
    if (&tool == _soap) {
        for (int i = 0; i < kSpots && spot < 0; ++i)
            if (_dirt[i]->tag() == kActive && _dirt[i]->takesTouchAt(world)) spot = i;
    } else if (&tool == _towel) {
        for (int i = 0; i < kSpots && spot < 0; ++i)
            if (_drop[i]->tag() == kActive && _drop[i]->boundingBox().intersects(_towel->boundingBox())) spot = i;
    } else if (&tool == _shower) {
        // Puts the shower's top at the finger: with a height of 200 and the finger at y 500, its
        // centre goes to 400. This must come before sprayRect(), which reads the shower's
        // position.
        _shower->setPosition(p.x, p.y - _shower->contentSize().height / 2);
        if (_shower->position().y >= kShowerHighest) _shower->setPositionY(kShowerHighest);
        const Rect spray = sprayRect();
        for (int i = 0; i < kSpots && spot < 0; ++i)
            if (_foam[i]->tag() == kActive && _foam[i]->boundingBox().intersects(spray)) spot = i;
    }

    if (&tool == _towel) {
        // Rubbing dries the fur: it stands up, one tuft per move.
        for (Sprite* tuft : _tuft) {
            if (tuft->tag() != kActive || !tuft->boundingBox().intersects(_towel->boundingBox())) continue;
            // Raising the fur does not add to _cleared: the towel stage ends when the drops are
            // gone, whether or not each tuft stands.
            tuft->setOpacity(daycare::stepOpacity(tuft->opacity(), kTuftStep));
            if (tuft->opacity() >= kFull) {
                tuft->setTag(kFinished);
                tuft->stopAllActions();
            }
            break;
        }
    }

    if (spot >= 0) washSpot(tool, spot);
}

// One move takes a step off the worked layer and gives the next layer the same step. With a step
// of 50, say, dirt goes 255, 205, 155, 105, 55, 5, 0 while foam goes 0 to 250 and then 255, so
// both arrive on the sixth move.
void SceneGameDayCare::washSpot(Sprite& tool, int k) {
    _lastSpot = k;
    Sprite* worked = nullptr;
    if (&tool == _soap) {
        worked = _dirt[k];
        _dirt[k]->setOpacity(daycare::stepOpacity(_dirt[k]->opacity(), -kSoapStep));
        _foam[k]->setOpacity(daycare::stepOpacity(_foam[k]->opacity(), kSoapStep));
    } else if (&tool == _shower) {
        worked = _foam[k];
        _foam[k]->setOpacity(daycare::stepOpacity(_foam[k]->opacity(), -kShowerStep));
        _drop[k]->setOpacity(daycare::stepOpacity(_drop[k]->opacity(), kShowerStep));
        _bubbles = true;
    } else if (&tool == _towel) {
        worked = _drop[k];
        _drop[k]->setOpacity(daycare::stepOpacity(_drop[k]->opacity(), -kTowelStep));
    } else {
        return;
    }
    // The clamp in stepOpacity() makes the last step land exactly on 0. The finished tag then
    // keeps moveTool() from choosing this spot again, so it is counted once.
    if (worked->opacity() != 0) return;
    ++_cleared;
    worked->setTag(kFinished);
    worked->stopAllActions();
    if (_cleared == kSpots) endStage(tool);
}

// Home is read before letGo() ends the hold it belongs to. The stage's end sound comes after
// stopAllEffects(), which would otherwise cut it off. Touch stays frozen when this returns; the
// caller's action has to release it or end the game.
Vec2 SceneGameDayCare::closeStage() {
    const Vec2 home = _drag.home();
    _drag.letGo();
    _freeze = true;
    _cleared = 0;
    LumoAudio::stopAllEffects();
    _toolSound = -1;
    LumoAudio::playEffect(animalOf(progress().animal).stageEndSound);
    return home;
}

// Closes the soap, shower or towel stage, records it in the progress and prepares the next tool.
// takeTool() made the soap and the towel visible, so toggling on arrival hides them again.
void SceneGameDayCare::endStage(Sprite& tool) {
    const Vec2 home = closeStage();
    tool.runAction(sequence({moveTo(kToolHomeTime, home), toggleVisibility(), call([this] { setFrozen(false); })}));
    for (Sprite* dirt : _dirt) daycare::burstSparkles(this, dirt->position());
    LumoAudio::playEffect("sfx/star");

    if (&tool == _soap) {
        _buttonSoap->setColor(kGrey);
        progress().soaped = true;
        _shower->runAction(sequence({delay(kShowerWait), easeBackOut(moveTo(kShowerMoveTime, kShowerAt))}));
        // A second action beside the move: the pulse repeats without end, so it cannot be a step
        // inside that sequence.
        _shower->runAction(showerPulse());
    } else if (&tool == _shower) {
        _bubbles = false;
        progress().showered = true;
        _buttonTowel->setColor(kUnlocked);
        // This drops the journey home started above along with its unfreezing step, so the
        // sequence that takes the shower off the stage must unfreeze touch itself.
        _shower->stopAllActions();
        _shower->runAction(sequence(
            {delay(kShowerWait), easeBackIn(moveTo(kShowerMoveTime, {rightEdge() + kShowerLeavesFromRight, kShowerY})),
             toggleVisibility(), call([this] { setFrozen(false); })}));
        togglePanel();
    } else if (&tool == _towel) {
        _buttonTowel->setColor(kGrey);
        progress().alreadyTowelled = true;
        progress().towelled = true;
        if (progress().teethBrushed) {
            progress().furBrushUnlocked = true;
            _buttonFurBrush->setColor(kUnlocked);
            _buttonFurBrush->setTag(1);
        }
        togglePanel();
    }
}

// Combing lowers the opacity that the towel raised. _cleared counts tufts here, not spots, and the
// last one starts the ending.
void SceneGameDayCare::combTuft(int k) {
    _lastSpot = k;
    Sprite* tuft = _tuft[k];
    tuft->setOpacity(daycare::stepOpacity(tuft->opacity(), -kTuftStep));
    if (tuft->opacity() != 0) return;
    ++_cleared;
    tuft->setTag(kFinished);
    tuft->stopAllActions();
    if (_cleared < kTufts) return;

    // The last tuft: the brush goes home and away, and a while later the game ends on the results.
    const Vec2 home = closeStage();
    for (Sprite* t : _tuft) daycare::burstSparkles(this, t->position());
    LumoAudio::playEffect("sfx/star");
    // No step here unfreezes touch: the game stays closed until finish() opens the results.
    _furBrush->runAction(sequence(
        {moveTo(kToolHomeTime, home), toggleVisibility(), delay(kResultsAfterBrushHome), call([this] { finish(); })}));
}

// _cleared and the spots are left as they are, so a tool that was put down can be taken again and
// go on with its stage. The pulse shows that it is waiting.
void SceneGameDayCare::releaseTool(Sprite& tool, Vec2 home) {
    tool.setPosition(home);
    tool.runAction(pulse(kReleasedToolPulse));
    stopToolSound();
}

void SceneGameDayCare::stopToolSound() {
    LumoAudio::stop(_toolSound);
    // With the handle cleared, the next moveTool() starts the sound again.
    _toolSound = -1;
}

// The side and size must differ from the last bubble's, so with two sides they alternate; the size
// loop needs kBubbleSizes to be at least 2 to end. The -1 set in init() matches no value, so the
// first bubble is free to take either side.
void SceneGameDayCare::releaseBubble() {
    if (!_bubbles) return;
    int side = GlobalVar::getRandom(0, 1);
    while (side == _lastBubbleSide) side = GlobalVar::getRandom(0, 1);
    auto bubble = daycare::picture("SceneGameDayCare/Gelembung1.png");
    bubble->setOpacity(0);
    int size = GlobalVar::getRandom(0, kBubbleSizes - 1);
    while (size == _lastBubbleSize) size = GlobalVar::getRandom(0, kBubbleSizes - 1);
    bubble->setScale(kBubbleSmallest + kBubbleSizeStep * size);
    // washSpot() sets _lastSpot in the same call that turns the bubbles on, so they rise from the
    // foam the shower touched last.
    bubble->setPosition(_foam[_lastSpot]->position());
    bubble->setName("bubble");
    addChild(bubble);
    _lastBubbleSide = side;
    _lastBubbleSize = size;
    const Vec2 right = kBubbleSway, left{-kBubbleSway.x, kBubbleSway.y};
    // The two control points lean to opposite sides, so the bubble sways one way and then the
    // other as it rises.
    const Vec2 c1 = side == 1 ? right : left;
    const Vec2 c2 = side == 1 ? left : right;
    bubble->runAction(
        sequence({fadeTo(kBubbleFadeIn, kFull), bezierBy(kBubbleRise, c1, c2, kBubbleRiseBy), delay(kBubbleLinger),
                  fadeOut(kBubbleFadeOut), call([this] { stopBubbles(); }), removeSelf()}));
}

// leave() calls this before the next screen is made. With the flag false, the next init() moves on
// to another animal.
void SceneGameDayCare::onLeaving(const std::string& screen) {
    // Only the tooth brushing comes back to this visit; any other way out ends it.
    progress().backFromTeeth = screen == "toothbrush";
}

// The flag is cleared here too, because finishing does not pass through onLeaving(). finish() has
// already stopped the game's music, so the main theme started here plays on under the results.
void SceneGameDayCare::onFinishing() {
    progress().backFromTeeth = false;
    LumoAudio::playMainTheme();
}

namespace {
// The value itself is not read here; initialising it is what adds the game and its screen maker to
// the table when the program starts.
const bool listed =
    GameTable::add({GameId::DayCare, "daycare", 6, "Merawat Hewan", "Day Care", true, GameTheme::Continuing},
                   [] { return SceneGameDayCare::createScene(); });
}  // namespace
