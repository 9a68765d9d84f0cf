/*
 * Carries a game screen from its entrance to its end: set-up, corner buttons, the opening, the
 * back key, music, and the ways play can stop. leave() goes to another screen, finish() shows the
 * results, and endPlayGently() stops play and then runs a callback. All three share _ended, which
 * is set by whichever comes first and turns later calls aside; _leaving and _endedForTheDay record
 * which way it went. Each of them also cancels the drag, so a held thing is sent home before the
 * screen moves on.
 */
#include "games/common/game_screen.h"

#include "audio/lumo_audio.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/misuse.h"
#include "engine/platform/director.h"
#include "engine/ui/button_menu.h"
#include "ui/game_table.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;

bool GameScreen::initGame(GameId id, const std::string& analyticsName) {
    _game = id;
    _ended = false;
    if (!initScreen(analyticsName)) return false;
    // A screen built on the game base that is no game of the table (the fridge) counts no play time.
    if (id == GameId::None) return true;
    if (const GameEntry* entry = GameTable::find(id)) countPlayAs(entry->screen);
    return true;
}

Button* GameScreen::addCornerButton(const char* picture, const char* name, Vec2 at, Node* menu,
                                    void (GameScreen::*pressed)()) {
    auto button = LumoRes::createButton(picture, [this, pressed](MenuItem&) { (this->*pressed)(); });
    // Without a button _home or _back stays null, which is why the methods below test them before
    // use.
    if (!button) return nullptr;
    button->setPosition(at);
    button->setName(name);
    (menu ? menu : _menu.get())->addChild(button);
    return button.get();
}

void GameScreen::addHomeButton(float inset, float y, Node* menu) {
    _homeInset = {inset, y};
    _home = addCornerButton("ButtonHome1.png", "home", homePlace(), menu, &GameScreen::onHomePressed);
}

void GameScreen::addBackButton(float inset, float y, Node* menu) {
    _backInset = {inset, y};
    _back = addCornerButton("ButtonBack1.png", "back", backPlace(), menu, &GameScreen::onBackPressed);
}

// Puts the buttons outwards and upwards of their places, home to the left and back to the right;
// playCornerEntrance() then slides them in.
void GameScreen::hideCornerButtons() {
    if (_home) _home->setPosition(homePlace() + Vec2(-kCornerOut, kCornerOut));
    if (_back) _back->setPosition(backPlace() + Vec2(kCornerOut, kCornerOut));
}

void GameScreen::playCornerEntrance(double wait) {
    if (_home) _home->runAction(sequence({delay(wait), easeBackOut(moveTo(0.5, homePlace()))}));
    if (_back) _back->runAction(sequence({delay(wait), easeBackOut(moveTo(0.5, backPlace()))}));
}

void GameScreen::onEnter() {
    LumoScreen::onEnter();
    prepareEntrance();
    enterStage([this] { playOpening(); });
}

void GameScreen::onKeyPressed(KeyCode key) {
    if (key != KeyCode::Back || _freeze || _ended || LumoGUI::anyDialogUp()) return;
    onBackKey();
}

void GameScreen::playTheme() {
    const GameEntry* entry = _game == GameId::None ? nullptr : GameTable::find(_game);
    // A Continuing game lets music that is already playing run on; other screens start the theme
    // afresh.
    if (entry && entry->theme == GameTheme::Continuing && LumoAudio::isBackgroundMusicPlaying()) return;
    LumoAudio::playGameTheme();
}

void GameScreen::leave(const std::string& screen, double fade, Music music, Sound sound) {
    if (_freeze || _ended) return;
    // Set before anything else happens, so a second call, such as a quick second press, returns at
    // the check above.
    _ended = true;
    _leaving = true;
    _drag.cancel();
    beginClosing();
    if (music == Music::Stop) LumoAudio::stopBackgroundMusic(false);
    if (sound == Sound::Touch) LumoAudio::playEffect("sfx/touch");
    onLeaving(screen);
    ScreenTable::go(screen, fade);
}

void GameScreen::finish(int stars) {
    if (_ended) {
        // A step already on its way when play ended for the day may still try to finish: no misuse.
        if (!_endedForTheDay) misuse("GameScreen", "game %d finished twice, or after leaving", static_cast<int>(_game));
        return;
    }
    _ended = true;
    _drag.cancel();
    beginClosing();
    LumoAudio::stopBackgroundMusic(false);
    PlayState::current().result = {_game, stars};
    onFinishing();
    LumoGUI::showDialog(this, "results");
}

// While leaving, `done` is dropped, since another screen is already on its way; with the game
// already finished it runs at once; otherwise it runs after kSettleTime, giving the held thing
// time to get home.
void GameScreen::endPlayGently(std::function<void()> done) {
    if (_leaving) return;
    if (_ended) {
        done();  // the results are up
        return;
    }
    _ended = true;
    // Tells finish() that a late call is expected and not a misuse.
    _endedForTheDay = true;
    // A finger still down reaches nothing more, so nothing new is picked up while the held thing
    // goes home.
    Director::get().eventDispatcher().pauseListenersForNode(this, true);
    beginClosing();
    _drag.cancel();
    runAction(sequence({delay(kSettleTime), call(std::move(done))}));
}

void GameScreen::onExit() {
    // Clears the drag's handlers, so it can no longer call into this screen; later presses are
    // refused as misuse.
    _drag.retire();
    LumoScreen::onExit();
}
