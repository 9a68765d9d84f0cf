#include "games/common/game_screen.h"

#include "audio/lumo_audio.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/misuse.h"
#include "engine/ui/button_menu.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;

bool GameScreen::initGame(GameId id, const std::string& analyticsName) {
    _game = id;
    _ended = false;
    return initScreen(analyticsName);
}

void GameScreen::addHomeButton(float inset, float y, Node* menu) {
    _homeInset = {inset, y};
    auto home = LumoRes::createButton("ButtonHome1.png", [this](MenuItem&) { onHomePressed(); });
    if (!home) return;
    home->setPosition(homePlace());
    home->setName("home");
    _home = home.get();
    (menu ? menu : _menu.get())->addChild(home);
}

void GameScreen::addBackButton(float inset, float y, Node* menu) {
    _backInset = {inset, y};
    auto back = LumoRes::createButton("ButtonBack1.png", [this](MenuItem&) { onBackPressed(); });
    if (!back) return;
    back->setPosition(backPlace());
    back->setName("back");
    _back = back.get();
    (menu ? menu : _menu.get())->addChild(back);
}

void GameScreen::hideCornerButtons() {
    if (_home) _home->setPosition(homePlace() + Vec2(-kCornerOut, kCornerOut));
    if (_back) _back->setPosition(backPlace() + Vec2(kCornerOut, kCornerOut));
}

void GameScreen::playCornerEntrance(double wait) {
    if (_home) _home->runAction(sequence({delay(wait), easeBackOut(moveTo(0.5, homePlace()))}));
    if (_back) _back->runAction(sequence({delay(wait), easeBackOut(moveTo(0.5, backPlace()))}));
}

void GameScreen::onKeyPressed(KeyCode key) {
    if (key != KeyCode::Back || _freeze || _ended || LumoGUI::CURR_DIALOG != LumoGUI::DIALOG_NONE) return;
    onBackKey();
}

void GameScreen::playTheme() {
    const GameEntry* entry = GameTable::find(_game);
    if (entry && entry->theme == GameTheme::Continuing && LumoAudio::isBackgroundMusicPlaying()) return;
    LumoAudio::playGameTheme();
}

void GameScreen::leave(const std::string& screen, double fade, Music music, Sound sound) {
    if (_freeze || _ended) return;
    _ended = true;
    _drag.cancel();
    beginClosing();
    if (music == Music::Stop) LumoAudio::stopBackgroundMusic(false);
    if (sound == Sound::Touch) LumoAudio::playEffect("sfx/touch");
    onLeaving(screen);
    ScreenTable::go(screen, fade);
}

void GameScreen::finish(int stars) {
    if (_ended) {
        misuse("GameScreen", "game %d finished twice, or after leaving", static_cast<int>(_game));
        return;
    }
    _ended = true;
    _drag.cancel();
    beginClosing();
    LumoAudio::stopBackgroundMusic(false);
    PlayState::current().result = {_game, stars};
    LumoGUI::showDialog(this, LumoGUI::DIALOG_RESULTS, true, false);
}

void GameScreen::onExit() {
    _drag.retire();
    LumoScreen::onExit();
}
