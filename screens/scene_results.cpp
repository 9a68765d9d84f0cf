#include "screens/scene_results.h"

#include <cstdio>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/render/texture.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "ui/game_table.h"
#include "ui/screen_table.h"
#include "ui/stage.h"

using namespace engine;

int SceneResults::ID_GENDER = 0;

namespace {
// The layout, in stage coordinates: the glow, the panel and the character at the centre, the panel and
// the character dropping in from kDrop above, the buttons side by side below.
constexpr Vec2 kCentre{512, 384};
constexpr float kDrop = 1000;
constexpr float kButtonY = 110;
constexpr float kHomeX = 450, kReplayX = 574;

struct StarPiece {
    Vec2 at;
    float scale;
};
constexpr StarPiece kPieces[SceneResults::kStarPieces] = {
    {{692, 554}, 0.75f}, {{752, 184.5f}, 1.0f}, {{312, 614}, 0.4f}, {{262, 285}, 0.6f}};
// A piece floats kFloat above and below its place, each way over one of these times (drawn once).
constexpr float kFloat = 20;
constexpr double kFloatTimes[] = {0.8, 1.0, 1.2, 1.4, 1.6};
// The slow loops (the glow's turn, the panel's breathing, the pieces' float) move on in jumps this
// many times a second, all on the same frames, so the frames in between redraw nothing.
constexpr double kSteps = 30;
constexpr int stepsOver(double seconds) { return int(seconds * kSteps + 0.5); }
// The glow's rays repeat every kGlowPeriod degrees, so it turns through kGlowFrames pictures turned
// once each, one jump per step: a whole turn in 18 * 14 / 30 = 8.4 seconds.
constexpr float kGlowPeriod = 20;
constexpr int kGlowFrames = 14;
constexpr double kBreath = 1.3;

constexpr bool piecesWithinStage() {
    for (const StarPiece& p : kPieces)
        if (p.at.x < 0 || p.at.x > stage::kSize.width || p.at.y - kFloat < 0 || p.at.y + kFloat > stage::kSize.height)
            return false;
    return true;
}
static_assert(piecesWithinStage(), "the star pieces float on the stage");
static_assert(kHomeX < kCentre.x && kReplayX > kCentre.x, "home on the left of the centre, replay on the right");
}  // namespace

const char* SceneResults::replayScreen() {
    const GameId game = PlayState::current().result.game;
    // Shown without a game (a tool or the monkey opens it over any screen): the replay goes home.
    const GameEntry* entry = game == GameId::None ? nullptr : GameTable::find(game);
    return entry ? entry->screen : "menu";
}

RefPtr<SceneResults> SceneResults::create() {
    auto dialog = make<SceneResults>();
    return dialog->init() ? dialog : nullptr;
}

bool SceneResults::init() {
    if (!initScreen("SceneResults")) return false;
    PlayState::current().result.stars = kResultValue;
    if (ID_GENDER == 1) {
        ID_GENDER = 0;
        _characterName = "Vazuz";
    } else {
        ID_GENDER = 1;
        _characterName = "Voza";
    }

    if (auto glow = LumoRes::createSprite("DialogResults/GlowResult.png")) {
        glow->setPosition(kCentre);
        glow->setName("glow");
        _glow = glow.get();
        addChild(glow);
    }
    for (int k = 0; k < kStarPieces; ++k) {
        auto piece = LumoRes::createSprite("DialogResults/BintangPretelan.png");
        if (!piece) continue;
        const Vec2 at = kPieces[k].at;
        const double d = kFloatTimes[GlobalVar::getRandom(0, 4)];
        piece->setPosition(at);
        piece->setScale(0);
        piece->setName("starPiece" + std::to_string(k + 1));
        piece->runAction(
            repeatForever(sequence({easeSteps(easeSineInOut(moveTo(d, at + Vec2(0, kFloat))), stepsOver(d)),
                                    easeSteps(easeSineInOut(moveTo(d, at - Vec2(0, kFloat))), stepsOver(d))})));
        piece->runAction(sequence({delay(k * 0.2), easeBackOut(scaleTo(0.4, kPieces[k].scale))}));
        addChild(piece);
    }
    if (auto panel = LumoRes::createSprite("DialogResults/PanelResultBintang.png")) {
        panel->setPosition(kCentre);
        panel->setName("panel");
        panel->runAction(
            repeatForever(sequence({easeSteps(easeSineInOut(scaleTo(kBreath, 1.05f)), stepsOver(kBreath)),
                                    easeSteps(easeSineInOut(scaleTo(kBreath, 0.95f)), stepsOver(kBreath))})));
        _panel = panel.get();
        addChild(panel);
    }
    char path[96];
    std::snprintf(path, sizeof path, "gfx/DialogResults/%s_Result%d.png", _characterName.c_str(),
                  PlayState::current().result.stars);
    if (auto character = Sprite::create(path)) {
        character->setPosition(kCentre);
        character->setName("character");
        _character = character.get();
        addChild(character);
        std::snprintf(path, sizeof path, "DialogResults/%sResult%d.png",
                      PlayState::current().language == LANG_EN ? "EN_" : "", PlayState::current().result.stars);
        if (auto banner = LumoRes::createSprite(path)) {
            banner->setName("banner");
            const float hb = banner->contentSize().height, hc = character->contentSize().height;
            GlobalVar::addChildFromParent(banner.get(), character.get(), 0.0f, hb / 2 - hc / 2);
        }
    } else {
        log("SceneResults", "HILANG %s", path);
    }
    struct Item {
        const char* picture;
        const char* name;
        float x;
        void (SceneResults::*callback)(MenuItem&);
        Button** slot;
    };
    const Item items[] = {
        {"ButtonHome1.png", "home", kHomeX, &SceneResults::ButtonHomeCallback, &_buttonHome},
        {"ButtonReplay1.png", "replay", kReplayX, &SceneResults::ButtonReplayCallback, &_buttonReplay}};
    for (const Item& item : items) {
        auto callback = item.callback;
        auto button = LumoRes::createButton(item.picture, [this, callback](MenuItem& b) { (this->*callback)(b); });
        if (!button) continue;
        button->setPosition(item.x, kButtonY);
        button->setName(item.name);
        *item.slot = button.get();
        _menu->addChild(button);
    }
    playOpening();
    return true;
}

void SceneResults::playOpening() {
    _freeze = true;
    LumoAudio::playEffect("sfx/cringresult");
    if (_glow) {
        _glow->setScale(0);
        _glow->runAction(sequence({delay(0.5), scaleTo(0.2, 1)}));
        schedule([this](float dt) { turnGlow(dt); }, "turnGlow", 0);
    }
    for (Sprite* s : {_panel, _character}) {
        if (!s) continue;
        s->setPosition(kCentre + Vec2(0, kDrop));
        s->runAction(easeBackOut(moveBy(0.5, {0, -kDrop})));
    }
    for (Button* b : {_buttonHome, _buttonReplay}) {
        if (!b) continue;
        b->setScale(0);
        b->runAction(sequence({delay(0.5), easeBackOut(scaleTo(0.5, 1))}));
    }
    runAction(sequence({delay(0.5), call([] {
                            LumoAudio::playEffect("sfx/applause");
                            char voice[32];
                            std::snprintf(voice, sizeof voice, "sfx/result%d", PlayState::current().result.stars);
                            LumoAudio::playEffect(voice);
                        })}));
    _freeze = false;
}

bool SceneResults::turnGlowPictures() {
    if (_glowFrames.size() == size_t(kGlowFrames)) return true;
    Texture* picture = _glow->texture();
    if (!picture || !picture->ready()) return false;
    // One turned picture a frame, so that the opening never takes a long frame: the glow only pops in
    // after half a second, well after the last of them is made. The glow fades out inside the circle
    // its square holds, so every turn of it fits the square.
    const Size size = _glow->contentSize();
    auto turned = Sprite::createWithFrame(_glow->spriteFrame());
    turned->setPosition({size.width / 2, size.height / 2});
    auto frame = RenderTexture::create(int(size.width), int(size.height));
    turned->setRotation(kGlowPeriod * float(_glowFrames.size()) / kGlowFrames);
    frame->begin();
    frame->drawNode(*turned);
    frame->end();
    _glowFrames.push_back(SpriteFrame::create(frame->texture()));
    return _glowFrames.size() == size_t(kGlowFrames);
}

void SceneResults::turnGlow(float dt) {
    // The turn counts the time from the opening, as the panel's and the pieces' loops do, so its
    // jumps land on the frames theirs land on even when its picture is decoded a few frames late.
    _glowClock += dt;
    if (!turnGlowPictures()) return;
    const int frame = int(_glowClock * kSteps) % kGlowFrames;
    if (frame == _glowFrame) return;
    _glowFrame = frame;
    _glow->setSpriteFrame(_glowFrames[size_t(frame)]);
}

// The touch sound comes after playClosing because that stops all effects; started earlier, it
// would be cut off.
void SceneResults::leave(int target) {
    if (_freeze) return;
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void SceneResults::ButtonHomeCallback(MenuItem&) { leave(TARGET_HOME); }
void SceneResults::ButtonReplayCallback(MenuItem&) { leave(TARGET_REPLAY); }

void SceneResults::playClosing() {
    _freeze = true;
    // The game under the dialog must not react any more either.
    auto& dispatcher = Director::get().eventDispatcher();
    dispatcher.removeListenersOfType(EventListener::Type::Touch);
    dispatcher.removeListenersOfType(EventListener::Type::Keyboard);
    LumoAudio::stopBackgroundMusic(false);
    GlobalVar::layerCleanup(this);
    LumoAudio::stopAllEffects();
    LumoGUI::resetState();
    stopAllActions();
    // The game is over whichever way the child goes: what it carried between its screens (the day
    // care's stages) starts over, and a replay starts it afresh.
    PlayState::current().startGameAfresh();
    afterClosing();
}

void SceneResults::afterClosing() { ScreenTable::go(_closingTarget == TARGET_REPLAY ? replayScreen() : "menu", kFade); }

void SceneResults::onKeyPressed(KeyCode key) {
    if (key != KeyCode::Back || !LumoGUI::isShowing("results") || !_buttonReplay) return;
    _buttonReplay->activate();
}

namespace {
const bool registered = LumoGUI::registerDialog(
    "results", [] { return RefPtr<Layer>(SceneResults::create()); }, LumoGUI::DialogMusic::None);
}  // namespace
