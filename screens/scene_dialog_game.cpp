/*
 * Builds the chooser's board, title, close button, fridge door and game buttons, then runs their
 * opening and the way out. Each node is kept through a plain pointer that stays null when its
 * picture is missing, so the later steps test it before use. Entering shrinks the pieces to
 * nothing and playOpening grows them back. The three button callbacks meet in leave(), which
 * records the target that playClosing and afterClosing read to settle the music and the next
 * screen.
 */
#include "screens/scene_dialog_game.h"

#include <string>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "screens/scene_dialog_game_layout.h"
#include "ui/screen_table.h"

using namespace engine;
using namespace chooser_layout;

namespace {
// Grows a node to full size, running a little past it and settling back; it shows only on a node
// scaled down beforehand, as onEnter does.
RefPtr<Action> popIn(double duration) { return easeBackOut(scaleTo(duration, 1)); }

// The name under a button: its centre kLabelBelow under the button's bottom edge.
void addLabelUnder(Button& button, const std::string& text) {
    auto label =
        LumoRes::createLabelTTF(text, kLabelFont, kLabelSize, kLabelBox, TextHAlign::Center, TextVAlign::Center);
    label->setOverflow(TextOverflow::ResizeHeight);
    label->setTextColor({0, 0, 0, 255});
    label->setName("label");
    // The offset counts from the button's centre: a button 100 high gives -50 - 20 = -70. As a
    // child of the button, the label grows with it in the opening.
    GlobalVar::addChildFromParent(label.get(), &button, 0.0f, -button.contentSize().height / 2 - kLabelBelow);
}
}  // namespace

bool SceneDialogGame::init() {
    if (!initScreen("SceneDialogGame")) return false;
    const int language = PlayState::current().language;

    if (auto background = LumoRes::createSprite("Background.png")) {
        background->setPosition(kBackground);
        addChild(background);
    }
    if (auto board = LumoRes::createSprite("Box.png")) {
        board->setPosition(kBoard);
        board->setName("board");
        _board = board.get();
        addChild(board);
    }
    // English gives "DialogGame/EN_TitleDialogGame.png"; any other language gives
    // "DialogGame/TitleDialogGame.png".
    const std::string title = std::string("DialogGame/") + (language == LANG_EN ? "EN_" : "") + "TitleDialogGame.png";
    if (auto sprite = LumoRes::createSprite(title)) {
        sprite->setPosition(kTitle);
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
        close->setPosition(kClose);
        close->setName("close");
        _buttonClose = close.get();
        _menu->addChild(close);
    }
    // The fridge door in the bottom-left corner of the frame, beside the board, with its label.
    if (auto door =
            LumoRes::createButton("DialogGame/ButtonKulkas.png", [this](MenuItem& b) { ButtonFridgeCallback(b); })) {
        door->setPosition(leftEdge() + kFridgeDoor.x, kFridgeDoor.y);
        door->setName("fridge");
        _buttonFridge = door.get();
        _menu->addChild(door);
        addLabelUnder(*door, kFridgeLabel[language == LANG_IN ? 0 : 1]);
    }
    // Slots count from 1 but the arrays from 0, so slot 6 uses kSlots[5] and _buttonGame[5]. A
    // slot without a game or a picture is left out and its pointer stays null.
    for (int slot = 1; slot <= GameTable::kChooserSlots; ++slot) {
        const GameEntry* entry = GameTable::atSlot(slot);
        if (!entry) continue;
        const std::string picture = "DialogGame/ButtonGame" + std::to_string(slot) + "A.png";
        auto button = LumoRes::createButton(picture, [this, slot](MenuItem& b) { ButtonGameCallback(b, slot); });
        if (!button) continue;
        button->setPosition(kSlots[slot - 1].at);
        button->setName("game" + std::to_string(slot));
        _buttonGame[slot - 1] = button.get();
        _menu->addChild(button);
        addLabelUnder(*button, entry->label(language));
    }
    return true;
}

// The pieces are scaled to 0 before the stage is entered, so none shows at full size before its
// pop-in starts.
void SceneDialogGame::onEnter() {
    LumoScreen::onEnter();
    for (Node* node : {static_cast<Node*>(_board), static_cast<Node*>(_title), static_cast<Node*>(_buttonClose)})
        if (node) node->setScale(0);
    for (Button* b : _buttonGame)
        if (b) b->setScale(0);
    if (_buttonFridge) _buttonFridge->setScale(0);
    enterStage([this] { playOpening(); });
}

// _freeze is lifted as soon as the actions are started, not when they end, so a button can be
// pressed while it is still growing. The door is the last to settle, at 0.74 + 0.5 = 1.24 s.
void SceneDialogGame::playOpening() {
    _freeze = true;
    if (!LumoAudio::isBackgroundMusicPlaying()) LumoAudio::playMainTheme();
    LumoAudio::playEffect("sfx/title_pilih_bermain");
    if (_board) _board->runAction(popIn(kBoardPopIn));
    if (_title) _title->runAction(popIn(kTitlePopIn));
    if (_buttonClose) _buttonClose->runAction(sequence({delay(kClosePopInWait), popIn(kButtonPopIn)}));
    for (int i = 0; i < GameTable::kChooserSlots; ++i)
        if (_buttonGame[i]) _buttonGame[i]->runAction(sequence({delay(kSlots[i].popIn), popIn(kButtonPopIn)}));
    if (_buttonFridge) _buttonFridge->runAction(sequence({delay(kFridgeDoorPopIn), popIn(kButtonPopIn)}));
    _freeze = false;
}

void SceneDialogGame::leave(int target) {
    if (_freeze) return;
    // Set before playClosing, which picks the music by it and goes straight on to afterClosing.
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

void SceneDialogGame::ButtonCloseCallback(MenuItem&) { leave(TARGET_MENU); }
void SceneDialogGame::ButtonGameCallback(MenuItem&, int slot) { leave(slot); }
void SceneDialogGame::ButtonFridgeCallback(MenuItem&) { leave(TARGET_FRIDGE); }

void SceneDialogGame::playClosing() {
    beginClosing();
    // The main theme runs on into the menu and into a game whose slot keeps it.
    const bool keepsMusic =
        _closingTarget == TARGET_MENU || _closingTarget == TARGET_FRIDGE || kSlots[_closingTarget - 1].keepsMusic;
    if (!keepsMusic) LumoAudio::stopBackgroundMusic(false);
    afterClosing();
}

void SceneDialogGame::afterClosing() {
    if (_closingTarget == TARGET_FRIDGE) {
        ScreenTable::go("fridge", 0);
        return;
    }
    // The menu has no case of its own: any target without an entry in the game table ends there.
    const GameEntry* entry = GameTable::atSlot(_closingTarget);
    if (!entry) {
        ScreenTable::go("menu", 0);
        return;
    }
    // The play state is reset before the game's screen is opened, so that screen starts from the
    // fresh state.
    PlayState::current().startGameAfresh();
    ScreenTable::go(entry->screen, 0);
}

// Goes through the close button's callback, so the _freeze test in leave() holds for the key too.
// Without a close button the key does nothing.
void SceneDialogGame::onKeyPressed(KeyCode key) {
    if (key == KeyCode::Back && _buttonClose) ButtonCloseCallback(*_buttonClose);
}

namespace {
// The constant exists for its initialiser, which enters "chooser" in the screen table when the
// program's globals are set up.
const bool registered = ScreenTable::add("chooser", [] { return SceneDialogGame::createScene(); });
}  // namespace
