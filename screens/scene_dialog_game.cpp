#include "screens/scene_dialog_game.h"

#include <string>

#include "audio/lumo_audio.h"
#include "core/play_state.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {
constexpr const char* kLabelFont = "fonts/Simply Rounded Bold.ttf";

struct Game {
    const char* screen;
    const char* labelIn;
    const char* labelOther;
    Vec2 at;       // before the side margin
    double popIn;  // wait before the button scales in
};
// Indexed by game number - 1: the left column pops in first, then the right one, then the middle.
constexpr Game kGamesTable[SceneDialogGame::kGames] = {
    {"coloring_pick", "Buku Mewarnai", "Coloring Books", {300, 490}, 0.44},
    {"stickers", "Buku Stiker", "Sticker Books", {512, 490}, 0.64},
    {"memory", "Tebak Gambar", "Memory Game", {724, 490}, 0.54},
    {"puzzle", "Puzzle Ajaib", "Magic Puzzle", {300, 260}, 0.44},
    {"maze", "Labirin", "Maze", {512, 260}, 0.64},
    {"daycare", "Merawat Hewan", "Day Care", {724, 260}, 0.54},
};

RefPtr<Action> popIn(double duration) { return easeBackOut(scaleTo(duration, 1)); }
}  // namespace

const char* SceneDialogGame::screenOf(int target) {
    if (target >= 1 && target <= kGames) return kGamesTable[target - 1].screen;
    return "menu";
}

const char* SceneDialogGame::labelOf(int number, int language) {
    if (number < 1 || number > kGames) return "";
    const Game& g = kGamesTable[number - 1];
    return language == LANG_IN ? g.labelIn : g.labelOther;
}

bool SceneDialogGame::init() {
    if (!initScreen("SceneDialogGame")) return false;
    const float m = _margin;
    const int language = PlayState::current().language;

    if (auto background = LumoRes::createSprite("Background.png")) {
        background->setPosition(512 + m, 384);
        addChild(background);
    }
    if (auto board = LumoRes::createSprite("Box.png")) {
        board->setPosition(512 + m, 384);
        board->setName("board");
        _board = board.get();
        addChild(board);
    }
    const std::string title = std::string("DialogGame/") + (language == LANG_EN ? "EN_" : "") + "TitleDialogGame.png";
    if (auto sprite = LumoRes::createSprite(title)) {
        sprite->setPosition(512 + m, 663);
        sprite->setName("title");
        _title = sprite.get();
        addChild(sprite);
    }
    // The close button keeps its look when pressed.
    auto closeNormal = LumoRes::createSprite("ButtonClose1.png");
    auto closePressed = LumoRes::createSprite("ButtonClose1.png");
    if (closeNormal && closePressed) {
        auto close =
            Button::create(closeNormal, closePressed, nullptr, [this](MenuItem& b) { ButtonCloseCallback(b); });
        close->setPosition(891 + m, 633);
        close->setName("close");
        _buttonClose = close.get();
        _menu->addChild(close);
    }
    for (int number = 1; number <= kGames; ++number) {
        const Game& g = kGamesTable[number - 1];
        const std::string picture = "DialogGame/ButtonGame" + std::to_string(number) + "A.png";
        auto button = LumoRes::createButton(picture, [this, number](MenuItem& b) { ButtonGameCallback(b, number); });
        if (!button) continue;
        button->setPosition(g.at.x + m, g.at.y);
        button->setName("game" + std::to_string(number));
        _buttonGame[number - 1] = button.get();
        _menu->addChild(button);
        auto label = LumoRes::createLabelTTF(labelOf(number, language), kLabelFont, 26, {176, 80}, TextHAlign::Center,
                                             TextVAlign::Center);
        label->setOverflow(TextOverflow::ResizeHeight);
        label->setTextColor({0, 0, 0, 255});
        label->setName("label");
        GlobalVar::addChildFromParent(label.get(), button.get(), 0.0f, -button->contentSize().height / 2 - 20);
    }
    return true;
}

void SceneDialogGame::onEnter() {
    LumoScreen::onEnter();
    for (Node* node : {static_cast<Node*>(_board), static_cast<Node*>(_title), static_cast<Node*>(_buttonClose)})
        if (node) node->setScale(0);
    for (Button* b : _buttonGame)
        if (b) b->setScale(0);
    enterStage([this] { playOpening(); });
}

void SceneDialogGame::playOpening() {
    _freeze = true;
    if (!LumoAudio::isBackgroundMusicPlaying()) LumoAudio::playMainTheme();
    LumoAudio::playEffect("sfx/title_pilih_bermain");
    if (_board) _board->runAction(popIn(0.5));
    if (_title) _title->runAction(popIn(0.25));
    if (_buttonClose) _buttonClose->runAction(sequence({delay(0.34), popIn(0.5)}));
    for (int i = 0; i < kGames; ++i)
        if (_buttonGame[i]) _buttonGame[i]->runAction(sequence({delay(kGamesTable[i].popIn), popIn(0.5)}));
    _freeze = false;
}

void SceneDialogGame::leave(int target) {
    if (_freeze) return;
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void SceneDialogGame::ButtonCloseCallback(MenuItem&) { leave(TARGET_MENU); }
void SceneDialogGame::ButtonGameCallback(MenuItem&, int number) { leave(number); }

void SceneDialogGame::playClosing() {
    beginClosing();
    // The main theme runs on into the menu and the coloring picture picker.
    if (_closingTarget > TARGET_COLORING) LumoAudio::stopBackgroundMusic(false);
    afterClosing();
}

void SceneDialogGame::afterClosing() {
    PlayState::current().result.game = GameId(_closingTarget);
    if (_closingTarget == TARGET_DAYCARE) PlayState::current().dayCare.restart();
    ScreenTable::go(screenOf(_closingTarget), 0);
}

void SceneDialogGame::onKeyPressed(KeyCode key) {
    if (key == KeyCode::Back && _buttonClose) ButtonCloseCallback(*_buttonClose);
}

namespace {
const bool registered = ScreenTable::add("chooser", [] { return SceneDialogGame::createScene(); });
}  // namespace
