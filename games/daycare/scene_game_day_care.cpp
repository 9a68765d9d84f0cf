#include "games/daycare/scene_game_day_care.h"

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/animate.h"
#include "engine/action/ease.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/scene/sprite.h"
#include "games/daycare/day_care_common.h"
#include "ui/game_table.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;
using daycare::kActive;
using daycare::kFinished;

namespace {

constexpr int kFull = 225;  // opacity of a spot, foam, drop or tuft at full strength
constexpr int kSoapStep = 75, kShowerStep = 15, kTowelStep = 25, kTuftStep = 25;
constexpr float kSheetFrame = 740;
constexpr float kShowerHighest = 330;

// Spot and tuft places per animal (pig, horse, cow), design space before the side margin.
constexpr Vec2 kSpotAt[3][SceneGameDayCare::kSpots] = {
    {{654, 602},
     {643, 442},
     {652, 514},
     {397, 346},
     {584, 330},
     {669, 377},
     {569, 258},
     {732, 376},
     {344, 400},
     {646, 298},
     {392, 528},
     {502, 622},
     {706, 289},
     {508, 534},
     {584, 330}},
    {{703, 333},
     {676, 446},
     {573, 364},
     {479, 393},
     {471, 564},
     {612, 433},
     {370, 572},
     {716, 400},
     {505, 342},
     {640, 342},
     {456, 438},
     {539, 404},
     {514, 474},
     {647, 398},
     {420, 519}},
    {{710, 375},
     {676, 446},
     {773, 402},
     {477, 486},
     {441, 393},
     {558, 511},
     {299, 596},
     {764, 321},
     {545, 313},
     {622, 326},
     {281, 502},
     {558, 420},
     {628, 396},
     {360, 393},
     {365, 504}},
};
constexpr Vec2 kTuftAt[3][SceneGameDayCare::kTufts] = {
    {{349, 416},
     {664, 275},
     {732, 343},
     {381, 502},
     {622, 502},
     {644, 392},
     {507, 541},
     {565, 268},
     {566, 598},
     {389, 370}},
    {{518, 470},
     {644, 435},
     {693, 420},
     {691, 363},
     {630, 357},
     {564, 354},
     {381, 550},
     {450, 509},
     {562, 400},
     {491, 397}},
    {{575, 474},
     {700, 382},
     {638, 451},
     {763, 431},
     {636, 376},
     {522, 339},
     {771, 362},
     {572, 398},
     {557, 570},
     {718, 306}},
};
constexpr Vec2 kAnimalAt[3] = {{561, 440}, {576, 456}, {551, 456}};
constexpr const char* kSheet[3] = {"gfx/SceneGameDayCare/HewanBabi.png", "gfx/SceneGameDayCare/HewanKuda.png",
                                   "gfx/SceneGameDayCare/HewanSapi.png"};
constexpr const char* kFur[3] = {"SceneGameDayCare/BuluBabi.png", "SceneGameDayCare/BuluKuda.png",
                                 "SceneGameDayCare/BuluSapi.png"};
constexpr const char* kBellyFur = "gfx/SceneGameDayCare/BuluBabiPerut.png";
constexpr const char* kStageEndSound[3] = {"sfx/babi", "sfx/kuda", "sfx/sapi"};
constexpr int kDirtPicture[SceneGameDayCare::kSpots] = {1, 2, 3, 4, 2, 1, 2, 3, 4, 2, 1, 2, 3, 4, 2};

int animalIndex(int hewan) { return hewan >= 1 && hewan <= 3 ? hewan - 1 : 0; }

RefPtr<Action> pulse(float to) { return repeatForever(sequence({scaleTo(0.6, to), scaleTo(0.6, 1)})); }

}  // namespace

bool SceneGameDayCare::init() {
    if (!initScreen("SceneGameDayCare")) return false;
    const float m = _margin;
    _dragKind = DRAG_NONE;
    _cleared = 0;
    _lastSpot = 0;
    _toolSound = _lastBubbleSide = _lastBubbleSize = -1;

    if (!PlayState::current().dayCare.backFromTeeth)
        PlayState::current().dayCare.animal =
            PlayState::current().dayCare.animal > 2 ? 1 : PlayState::current().dayCare.animal + 1;
    const int hewan = PlayState::current().dayCare.animal;
    const int a = animalIndex(hewan);

    auto background = daycare::picture("SceneGameDayCare/Background.png");
    background->setPosition(512 + m, 384);
    _background = background.get();
    addChild(background);

    RefPtr<Sprite> animal = frameHewan(hewan);
    animal->setPosition(kAnimalAt[a].x + m, kAnimalAt[a].y);
    animal->setName("animal");
    animal->runAction(AnimateHewan(hewan));
    _animal = animal.get();
    addChild(animal);

    const bool furUp = PlayState::current().dayCare.alreadyTowelled || PlayState::current().dayCare.furBrushUnlocked;
    for (int i = 0; i < kTufts; ++i) {
        const bool belly = hewan == PIG && (i == 1 || i == 7);
        auto tuft = belly ? daycare::picture(kBellyFur, true) : daycare::picture(kFur[a]);
        tuft->setTag(kActive);
        tuft->setOpacity(furUp ? kFull : 0);
        _tuft[i] = tuft.get();
        addChild(tuft);
    }
    posisiBulu(hewan);

    for (int i = 0; i < kSpots; ++i) {
        auto dirt = daycare::picture("SceneGameDayCare/NodaKotor" + std::to_string(kDirtPicture[i]) + ".png");
        auto foam = daycare::picture("SceneGameDayCare/Busa.png");
        auto drop = daycare::picture("SceneGameDayCare/Air.png");
        foam->setScale(1.5f);
        _dirt[i] = dirt.get();
        _foam[i] = foam.get();
        _drop[i] = drop.get();
        addChild(dirt);
        addChild(foam);
        addChild(drop);
    }
    setPosisi(hewan);
    for (int i = 0; i < kSpots; ++i) {
        _foam[i]->setPosition(_dirt[i]->position());
        _drop[i]->setPosition(_dirt[i]->position());
        _dirt[i]->setOpacity(kFull);
        _foam[i]->setOpacity(0);
        _drop[i]->setOpacity(0);
        for (Sprite* s : {_dirt[i], _foam[i], _drop[i]}) s->setTag(kActive);
        if (PlayState::current().dayCare.soaped) {
            _dirt[i]->setTag(kFinished);
            _dirt[i]->setOpacity(0);
            _foam[i]->setOpacity(kFull);
        }
        if (PlayState::current().dayCare.showered) {
            _foam[i]->setTag(kFinished);
            _foam[i]->setOpacity(0);
            _drop[i]->setOpacity(kFull);
        }
        if (PlayState::current().dayCare.towelled) {
            _drop[i]->setOpacity(0);
            _drop[i]->setTag(kFinished);
        }
        for (Sprite* s : {_dirt[i], _foam[i], _drop[i]}) s->runAction(pulse(1.2f));
    }

    auto panel = daycare::picture("SceneGameDayCare/PanelAlatMandi.png");
    panel->setPosition(-226, 344);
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
    soap->setPosition(350 + m, 525);
    towel->setPosition(357 + m, 256);
    furBrush->setPosition(357 + m, 256);
    shower->setPosition(GlobalVar::winSize.width + 300, 146);
    for (Sprite* tool : {_soap, _towel, _furBrush}) tool->setVisible(false);
    auto spray = daycare::picture("SceneGameDayCare/ShowerAir.png");
    spray->setPosition(70, 719);
    spray->setScaleY(0.8f);
    spray->setOpacity(0);
    _spray = spray.get();
    shower->addChild(spray, 0, kSprayTag);
    addChild(towel);
    addChild(soap);
    addChild(shower);
    addChild(furBrush);

    struct ToolButton {
        const char* picture;
        const char* name;
        Vec2 at;
        Sprite** slot;
    };
    const ToolButton buttons[] = {
        {"SceneGameDayCare/ButtonDayCareSabun.png", "buttonSoap", {-234, 519}, &_buttonSoap},
        {"SceneGameDayCare/ButtonDayCareSikat.png", "buttonTeeth", {-234, 368}, &_buttonTeeth},
        {"SceneGameDayCare/ButtonDayCareHanduk.png", "buttonTowel", {-234, 242}, &_buttonTowel},
        {"SceneGameDayCare/ButtonDayCareSikatBulu.png", "buttonFurBrush", {-239, 134}, &_buttonFurBrush},
    };
    for (const ToolButton& b : buttons) {
        auto button = daycare::picture(b.picture);
        button->setPosition(b.at);
        button->setName(b.name);
        *b.slot = button.get();
        addChild(button);
    }

    // Button colours and tags tell which tool may be used now.
    _buttonFurBrush->setTag(0);
    _buttonFurBrush->setColor(kGrey);
    if (!PlayState::current().dayCare.soaped) {
        _buttonTowel->setTag(1);
        _buttonTowel->setColor(kGrey);
    } else {
        _buttonFurBrush->setColor(kGrey);
    }
    if (PlayState::current().dayCare.soaped) _buttonSoap->setColor(kGrey);
    if (PlayState::current().dayCare.teethBrushed) _buttonTeeth->setColor(kGrey);
    if (PlayState::current().dayCare.towelled) {
        _buttonTowel->setColor(kGrey);
        if (PlayState::current().dayCare.teethBrushed) {
            PlayState::current().dayCare.furBrushUnlocked = true;
            _buttonFurBrush->setColor(kUnlocked);
        }
    }
    _buttonFurBrush->setTag(1);

    // A rebuild between the soap and the shower (not reachable through the panel, which is away
    // then) still offers the shower as the next tool, so the game can always be finished.
    if (PlayState::current().dayCare.soaped && !PlayState::current().dayCare.showered) {
        _shower->setPosition(854 + m, 146);
        _shower->runAction(repeatForever(sequence({scaleTo(0.6, 1.2f, 1.1f), scaleTo(0.6, 1)})));
    }

    auto home = LumoRes::createButton("ButtonHome1.png", [this](MenuItem& b) { ButtonHomeCallback(b); });
    auto back = LumoRes::createButton("ButtonBack1.png", [this](MenuItem& b) { ButtonBackCallback(b); });
    if (home) {
        home->setName("home");
        _buttonHome = home.get();
        _menu->addChild(home);
    }
    if (back) {
        back->setName("back");
        _buttonBack = back.get();
        _menu->addChild(back);
    }
    return true;
}

RefPtr<Sprite> SceneGameDayCare::frameHewan(int hewan) {
    RefPtr<Texture> sheet = TextureCache::get().load(kSheet[animalIndex(hewan)]);
    if (!sheet) {
        log("SceneGameDayCare", "HILANG %s", kSheet[animalIndex(hewan)]);
        return Sprite::create();
    }
    return Sprite::create(sheet, Rect(0, 0, kSheetFrame, kSheetFrame));
}

RefPtr<Action> SceneGameDayCare::AnimateHewan(int hewan) {
    RefPtr<Texture> sheet = TextureCache::get().load(kSheet[animalIndex(hewan)]);
    if (!sheet) return delay(0);
    // Frames A to F of the sheet, left to right and top to bottom.
    auto frame = [&](char f) {
        const int k = f - 'A';
        return SpriteFrame::create(sheet, Rect((k % 2) * kSheetFrame, (k / 2) * kSheetFrame, kSheetFrame, kSheetFrame));
    };
    const std::string order = hewan == COW ? "ABCDCBABCDCD" : "ABCDCBABCDEF";
    std::vector<RefPtr<SpriteFrame>> frames;
    for (char f : order) frames.push_back(frame(f));
    return repeatForever(animate(Animation::create(std::move(frames), 0.2)));
}

void SceneGameDayCare::setPosisi(int hewan) {
    const int a = animalIndex(hewan);
    for (int i = 0; i < kSpots; ++i) _dirt[i]->setPosition(kSpotAt[a][i].x + _margin, kSpotAt[a][i].y);
    if (hewan == COW) {
        _dirt[4]->setRotation(90);
        _dirt[4]->setFlippedX(true);
    }
}

void SceneGameDayCare::posisiBulu(int hewan) {
    const int a = animalIndex(hewan);
    for (int i = 0; i < kTufts; ++i) _tuft[i]->setPosition(kTuftAt[a][i].x + _margin, kTuftAt[a][i].y);
}

void SceneGameDayCare::onEnter() {
    LumoScreen::onEnter();
    if (_buttonHome) _buttonHome->setPosition(-80, 850);
    if (_buttonBack) _buttonBack->setPosition(1104 + 2 * _margin, 850);
    enterStage([this] { playOpening(); });
}

void SceneGameDayCare::playOpening() {
    _freeze = true;
    if (!LumoAudio::isBackgroundMusicPlaying()) LumoAudio::playGameTheme();
    if (!PlayState::current().dayCare.backFromTeeth) LumoAudio::playEffect("sfx/title_bermain4");
    if (_buttonHome) _buttonHome->runAction(sequence({delay(0.5), easeBackOut(moveTo(0.5, {70, 700}))}));
    if (_buttonBack) _buttonBack->runAction(sequence({delay(0.5), easeBackOut(moveTo(0.5, {954 + 2 * _margin, 700}))}));
    schedule([this](float dt) { animGelembung(dt); }, "animGelembung", 0.2f);
    animasiPanel();
    _freeze = false;
}

void SceneGameDayCare::animasiPanel() {
    float dx = 300;
    if (_panelShown) {
        _panelShown = false;
        dx = -300;
    } else {
        _panelShown = true;
        unlockFurBrushWhenReady();
    }
    for (Sprite* s : {_panel, _buttonSoap, _buttonTeeth, _buttonTowel, _buttonFurBrush})
        s->runAction(moveBy(0.5, {dx, 0}));
}

void SceneGameDayCare::unlockFurBrushWhenReady() {
    if (!PlayState::current().dayCare.towelled || !PlayState::current().dayCare.teethBrushed) return;
    _buttonFurBrush->setColor(kUnlocked);
    _buttonFurBrush->setTag(1);
}

void SceneGameDayCare::pressButton(Sprite* button, std::function<void()> then) {
    button->runAction(sequence({scaleTo(0.15, 1.3f), scaleTo(0.1, 0.5f), scaleTo(0.1, 1.0f), scaleTo(0.075, 0.7f),
                                scaleTo(0.075, 1.0f), call(std::move(then))}));
}

bool SceneGameDayCare::onTouchBegan(const Touch& touch) {
    if (_freeze) return false;
    const Vec2 p = convertToNodeSpace(touch.location);
    auto hit = [&](Sprite* s) { return s->boundingBox().contains(p); };
    auto idle = [](Sprite* s) { return s->numberOfRunningActions() == 0; };

    if (hit(_buttonSoap)) {
        if (!PlayState::current().dayCare.soaped && idle(_buttonSoap)) {
            LumoAudio::playEffect("sfx/touch");
            _cleared = 0;
            _soap->setVisible(true);
            _buttonFurBrush->setTag(0);
            pressButton(_buttonSoap, [this] { animasiPanel(); });
            _soap->runAction(pulse(1.2f));
        }
    } else if (hit(_buttonTeeth)) {
        if (!PlayState::current().dayCare.teethBrushed && idle(_buttonTeeth)) {
            LumoAudio::playEffect("sfx/touch");
            _closingTarget = TARGET_TOOTHBRUSH;
            _buttonTeeth->setTag(0);
            pressButton(_buttonTeeth, [this] { playClosing(); });
        }
    } else if (hit(_buttonTowel)) {
        if (PlayState::current().dayCare.showered && !PlayState::current().dayCare.towelled && idle(_buttonTowel)) {
            LumoAudio::playEffect("sfx/touch");
            _cleared = 0;
            _towel->setVisible(true);
            _buttonFurBrush->setTag(0);
            pressButton(_buttonTowel, [this] { animasiPanel(); });
            _towel->runAction(pulse(1.2f));
        }
    } else if (hit(_buttonFurBrush)) {
        if (_buttonFurBrush->tag() == 1 && PlayState::current().dayCare.furBrushUnlocked && idle(_buttonFurBrush)) {
            LumoAudio::playEffect("sfx/touch");
            _cleared = 0;
            _furBrush->setVisible(true);
            pressButton(_buttonFurBrush, [this] { animasiPanel(); });
            _furBrush->runAction(pulse(1.2f));
            for (Sprite* tuft : _tuft) {
                tuft->setTag(kActive);
                tuft->setOpacity(kFull);
            }
        }
    }

    const std::pair<Sprite*, int> tools[] = {
        {_soap, DRAG_SOAP}, {_shower, DRAG_SHOWER}, {_towel, DRAG_TOWEL}, {_furBrush, DRAG_FUR_BRUSH}};
    for (auto [tool, kind] : tools) {
        if (tool->isVisible() && hit(tool)) {
            pickUp(tool, kind);
            break;
        }
    }
    return true;
}

void SceneGameDayCare::pickUp(Sprite* tool, int kind) {
    tool->stopAllActions();
    tool->setScale(1);
    _dragged = tool;
    _dragStart = tool->position();
    _dragKind = kind;
    if (kind == DRAG_SHOWER) _toolSound = LumoAudio::playEffect("sfx/air", true);
}

Rect SceneGameDayCare::sprayRect() const {
    const Rect shower = _shower->boundingBox();
    const Vec2 at = _spray->position();
    const Size size = _spray->contentSize();
    return Rect(at.x - 100 + shower.minX() - 10, at.y - 50 + shower.minY(), size.width, size.height + 50);
}

void SceneGameDayCare::onTouchMoved(const Touch& touch) {
    if (_dragKind == DRAG_NONE || !_dragged) return;
    const Vec2 p = convertToNodeSpace(touch.location);
    if (_toolSound == -1) {
        if (_dragKind == DRAG_TOWEL || _dragKind == DRAG_FUR_BRUSH)
            _toolSound = LumoAudio::playEffect("sfx/handuk", true);
        else if (_dragKind == DRAG_SOAP)
            _toolSound = LumoAudio::playEffect("sfx/gosok", true);
    }

    if (_dragKind == DRAG_FUR_BRUSH) {
        _furBrush->setPosition(p);
        for (int i = 0; i < kTufts; ++i) {
            if (_tuft[i]->tag() == kActive && _furBrush->boundingBox().intersects(_tuft[i]->boundingBox())) {
                _lastSpot = i;
                buluLurus();
                break;
            }
        }
        return;
    }

    int spot = -1;
    if (_dragKind == DRAG_SOAP) {
        _soap->setPosition(p);
        for (int i = 0; i < kSpots && spot < 0; ++i)
            if (_dirt[i]->tag() == kActive && _dirt[i]->boundingBox().contains(p)) spot = i;
    } else if (_dragKind == DRAG_TOWEL) {
        _towel->setPosition(p);
        for (int i = 0; i < kSpots && spot < 0; ++i)
            if (_drop[i]->tag() == kActive && _drop[i]->boundingBox().intersects(_towel->boundingBox())) spot = i;
    } else if (_dragKind == DRAG_SHOWER) {
        _shower->setPosition(p.x, p.y - _shower->contentSize().height / 2);
        if (_shower->position().y >= kShowerHighest) _shower->setPositionY(kShowerHighest);
        const Rect spray = sprayRect();
        for (int i = 0; i < kSpots && spot < 0; ++i)
            if (_foam[i]->tag() == kActive && _foam[i]->boundingBox().intersects(spray)) spot = i;
    }

    if (_dragKind == DRAG_TOWEL) {
        // Rubbing dries the fur: it stands up, one tuft per move.
        for (Sprite* tuft : _tuft) {
            if (tuft->tag() != kActive || !tuft->boundingBox().intersects(_towel->boundingBox())) continue;
            tuft->setOpacity(daycare::stepOpacity(tuft->opacity(), kTuftStep));
            if (tuft->opacity() >= kFull) {
                tuft->setTag(kFinished);
                tuft->stopAllActions();
            }
            break;
        }
    }

    if (spot >= 0) {
        _lastSpot = spot;
        ProsesHilang();
    }
}

void SceneGameDayCare::ProsesHilang() {
    const int k = _lastSpot;
    Sprite* worked = nullptr;
    switch (_dragKind) {
        case DRAG_SOAP:
            worked = _dirt[k];
            _dirt[k]->setOpacity(daycare::stepOpacity(_dirt[k]->opacity(), -kSoapStep));
            _foam[k]->setOpacity(daycare::stepOpacity(_foam[k]->opacity(), kSoapStep));
            break;
        case DRAG_SHOWER:
            worked = _foam[k];
            _foam[k]->setOpacity(daycare::stepOpacity(_foam[k]->opacity(), -kShowerStep));
            _drop[k]->setOpacity(daycare::stepOpacity(_drop[k]->opacity(), kShowerStep));
            _bubbles = true;
            break;
        case DRAG_TOWEL:
            worked = _drop[k];
            _drop[k]->setOpacity(daycare::stepOpacity(_drop[k]->opacity(), -kTowelStep));
            break;
        default: return;
    }
    if (worked->opacity() != 0) return;
    ++_cleared;
    worked->setTag(kFinished);
    worked->stopAllActions();
    if (_cleared == kSpots) stageEnd();
}

void SceneGameDayCare::stageEndSound() {
    LumoAudio::playEffect(kStageEndSound[animalIndex(PlayState::current().dayCare.animal)]);
}

void SceneGameDayCare::stageEnd() {
    const float m = _margin;
    _freeze = true;
    _cleared = 0;
    LumoAudio::stopAllEffects();
    _toolSound = -1;
    stageEndSound();
    Sprite* tool = _dragged;
    tool->runAction(sequence({moveTo(0.5, _dragStart), toggleVisibility(), call([this] { unfreeze(); })}));
    for (Sprite* dirt : _dirt) PartikelSelesai(dirt->position());
    LumoAudio::playEffect("sfx/star");

    switch (_dragKind) {
        case DRAG_SOAP:
            _buttonSoap->setColor(kGrey);
            PlayState::current().dayCare.soaped = true;
            _shower->runAction(sequence({delay(0.5), easeBackOut(moveTo(0.5, {854 + m, 146}))}));
            _shower->runAction(repeatForever(sequence({scaleTo(0.6, 1.2f, 1.1f), scaleTo(0.6, 1)})));
            break;
        case DRAG_SHOWER:
            _bubbles = false;
            PlayState::current().dayCare.showered = true;
            _buttonTowel->setColor(kUnlocked);
            _shower->stopAllActions();
            _shower->runAction(sequence({delay(0.5), easeBackIn(moveTo(0.5, {GlobalVar::winSize.width + 200, 146})),
                                         toggleVisibility(), call([this] { unfreeze(); })}));
            animasiPanel();
            break;
        case DRAG_TOWEL:
            _buttonTowel->setColor(kGrey);
            PlayState::current().dayCare.alreadyTowelled = true;
            PlayState::current().dayCare.towelled = true;
            if (PlayState::current().dayCare.teethBrushed) {
                PlayState::current().dayCare.furBrushUnlocked = true;
                _buttonFurBrush->setColor(kUnlocked);
                _buttonFurBrush->setTag(1);
            }
            animasiPanel();
            break;
        default: break;
    }
    _dragKind = DRAG_NONE;
}

void SceneGameDayCare::buluLurus() {
    Sprite* tuft = _tuft[_lastSpot];
    tuft->setOpacity(daycare::stepOpacity(tuft->opacity(), -kTuftStep));
    if (tuft->opacity() != 0) return;
    ++_cleared;
    tuft->setTag(kFinished);
    tuft->stopAllActions();
    if (_cleared < kTufts) return;

    _freeze = true;
    _cleared = 0;
    LumoAudio::stopAllEffects();
    _toolSound = -1;
    stageEndSound();
    for (Sprite* t : _tuft) PartikelSelesai(t->position());
    _closingTarget = TARGET_RESULTS;
    LumoAudio::playEffect("sfx/star");
    _furBrush->runAction(
        sequence({moveTo(0.5, _dragStart), toggleVisibility(), delay(1), call([this] { playClosing(); })}));
    // The brush is on its way out: the finger no longer holds it.
    _dragKind = DRAG_NONE;
}

void SceneGameDayCare::onTouchEnded(const Touch&) {
    if (_dragKind != DRAG_NONE && _dragged) {
        _dragged->setPosition(_dragStart);
        _dragged->runAction(pulse(1.1f));
        LumoAudio::stop(_toolSound);
        _toolSound = -1;
    }
    _dragKind = DRAG_NONE;
}

void SceneGameDayCare::animGelembung(float) {
    if (!_bubbles) return;
    int side = GlobalVar::getRandom(0, 1);
    while (side == _lastBubbleSide) side = GlobalVar::getRandom(0, 1);
    auto bubble = daycare::picture("SceneGameDayCare/Gelembung1.png");
    bubble->setOpacity(0);
    int size = GlobalVar::getRandom(0, 4);
    while (size == _lastBubbleSize) size = GlobalVar::getRandom(0, 4);
    bubble->setScale(0.5f + 0.1f * size);
    bubble->setPosition(_foam[_lastSpot]->position());
    bubble->setName("bubble");
    addChild(bubble);
    _lastBubbleSide = side;
    _lastBubbleSize = size;
    const Vec2 c1 = side == 1 ? Vec2(80, 220) : Vec2(-80, 220);
    const Vec2 c2 = side == 1 ? Vec2(-80, 220) : Vec2(80, 220);
    bubble->runAction(sequence({fadeTo(0.5, kFull), bezierBy(3, c1, c2, {0, 680}), delay(0.1), fadeOut(0.5),
                                call([this] { bGelembungFinish(); }), removeSelf()}));
}

void SceneGameDayCare::PartikelSelesai(Vec2 at) { daycare::PartikelSelesai(this, at); }

void SceneGameDayCare::leave(int target) {
    if (_freeze) return;
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void SceneGameDayCare::ButtonHomeCallback(MenuItem&) { leave(TARGET_MENU); }
void SceneGameDayCare::ButtonBackCallback(MenuItem&) { leave(TARGET_CHOOSER); }

void SceneGameDayCare::onKeyPressed(KeyCode key) {
    if (key != KeyCode::Back || LumoGUI::anyDialogUp() || !_buttonBack) return;
    ButtonBackCallback(*_buttonBack);
}

void SceneGameDayCare::playClosing() {
    beginClosing();
    if (_closingTarget != TARGET_RESULTS) LumoAudio::stopBackgroundMusic(false);
    unschedule("animGelembung");
    PlayState::current().dayCare.backFromTeeth = false;
    afterClosing();
}

void SceneGameDayCare::afterClosing() {
    switch (_closingTarget) {
        case TARGET_MENU: ScreenTable::go("menu", kFade); break;
        case TARGET_CHOOSER: ScreenTable::go("chooser", kFade); break;
        case TARGET_RESULTS:
            LumoAudio::stopBackgroundMusic(false);
            LumoAudio::playMainTheme();
            PlayState::current().result.game = GameId(2);
            PlayState::current().result.stars = 5;
            LumoGUI::showDialog(this, "results");
            break;
        default:
            PlayState::current().dayCare.backFromTeeth = true;
            ScreenTable::go("toothbrush", 0);
            break;
    }
}

namespace {
const bool registered = ScreenTable::add("daycare", [] { return SceneGameDayCare::createScene(); });
const bool listed = GameTable::add({.id = GameId::DayCare,
                                    .screen = "daycare",
                                    .chooserSlot = 6,
                                    .labelIn = "Merawat Hewan",
                                    .labelEn = "Day Care",
                                    .endsOnResults = true,
                                    .theme = GameTheme::Continuing});
}  // namespace
