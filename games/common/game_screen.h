// The base of every game screen: its line in the game table, the corner buttons and their entrance, the
// freeze flag with one back-key rule, leaving, and finishing on the results dialog.
//
// A game stands on the stage (ui/stage.h). Its corner buttons hug the frame's edges: home `inset` from
// the left edge, back `inset` from the right one; hideCornerButtons() puts them 150 out and up, and
// playCornerEntrance() brings them in over 0.5 s after a 0.5 s wait. The back key presses what the
// game's back key stands for (onBackKey: the back button, unless the game says otherwise) while the
// game is not frozen and no dialog is up.
//
// leave() ends the game towards another screen at most once: it freezes input, stops the game's
// actions, timers and effects, cancels a drag, stops the music and plays the button sound (unless asked
// not to) and goes through a fade. finish() ends the game on the results dialog with its id and stars; a
// second finish, or a finish after leaving, is a misuse and does nothing.
//
// When the day's play time is up (endPlayGently), the game stops where it is: its input, steps and
// timers stop, a thing held in a drag goes home (its own animation), and kSettleTime later the goodbye
// may come; on the results dialog it may come at once. Main thread.
#pragma once

#include <string>

#include "core/play_state.h"
#include "games/common/drag.h"
#include "ui/game_table.h"
#include "ui/lumo_screen.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

class GameScreen : public LumoScreen {
public:
    static constexpr double kFade = 0.5;
    static constexpr float kCornerInset = 70;
    static constexpr float kCornerY = 700;
    // How far out and up the corner buttons wait before their entrance.
    static constexpr float kCornerOut = 150;
    // How long a game that ends for the day lets a dragged thing travel home before the goodbye.
    static constexpr double kSettleTime = 0.6;

    GameId gameId() const { return _game; }
    bool hasEnded() const { return _ended; }
    engine::Button* homeButton() const { return _home; }
    engine::Button* backButton() const { return _back; }

    // Puts the game ready for its entrance (prepareEntrance) and runs its opening after the
    // entering-the-stage delay.
    void onEnter() override;
    void onKeyPressed(engine::KeyCode key) override;
    void onExit() override;
    void endPlayGently(std::function<void()> done) override;
    // The game's opening: its music, title voice and entrances.
    virtual void playOpening() = 0;

protected:
    enum class Music { Stop, KeepPlaying };
    // Whether leaving plays the button sound; a game whose own press already played it leaves quietly.
    enum class Sound { Touch, None };

    // initScreen, and the game's own id (its line in the game table).
    bool initGame(GameId id, const std::string& analyticsName);
    // Adds the home (left) and back (right) buttons, named "home" and "back", to `menu` (the screen's
    // button menu by default) at their corner places. Either can be left out.
    void addHomeButton(float inset = kCornerInset, float y = kCornerY, engine::Node* menu = nullptr);
    void addBackButton(float inset = kCornerInset, float y = kCornerY, engine::Node* menu = nullptr);
    engine::Vec2 homePlace() const { return {leftEdge() + _homeInset.x, _homeInset.y}; }
    engine::Vec2 backPlace() const { return {rightEdge() - _backInset.x, _backInset.y}; }
    void hideCornerButtons();
    void playCornerEntrance(double wait = 0.5);
    // What stands ready for the opening's entrances when the game enters; by default the corner
    // buttons wait off screen.
    virtual void prepareEntrance() { hideCornerButtons(); }

    // What the buttons and the back key do; by default home leaves to the menu and back to the chooser.
    virtual void onHomePressed() { leave("menu"); }
    virtual void onBackPressed() { leave("chooser"); }
    virtual void onBackKey() { onBackPressed(); }

    // Starts the music the game's table line names: a game theme, anew or only when none plays.
    void playTheme();
    void leave(const std::string& screen, double fade = kFade, Music music = Music::Stop, Sound sound = Sound::Touch);
    // Called by leave() after the game has stopped, before the next screen is made.
    virtual void onLeaving(const std::string& screen) {}
    void finish(int stars = 5);
    // Called by finish() after the game and its music have stopped, just before the results dialog
    // opens (the music a game plays under its results, say).
    virtual void onFinishing() {}

    // The game's one drag: a finger owns one dragged thing (games/common/drag.h). leave() cancels it and
    // leaving the stage retires it.
    Drag _drag;

private:
    engine::Button* addCornerButton(const char* picture, const char* name, engine::Vec2 at, engine::Node* menu,
                                    void (GameScreen::*pressed)());

    GameId _game = GameId::None;
    bool _ended = false;
    bool _leaving = false;         // leave() has run: the next screen takes over
    bool _endedForTheDay = false;  // endPlayGently() has run
    engine::Vec2 _homeInset{kCornerInset, kCornerY}, _backInset{kCornerInset, kCornerY};
    engine::Button* _home = nullptr;
    engine::Button* _back = nullptr;
};
