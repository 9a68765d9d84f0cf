// The game table: every game of the app, each joining from its own file with one line.
//
//     const bool listed = GameTable::add({GameId::Maze, "maze", 5, "Labirin", "Maze", true},
//                                        [] { return SceneGameLabirin::createScene(); });
//
// (id, first screen, chooser slot, the labels in Indonesian and in English, whether it ends on the
// results, its theme). The call also adds the game's first screen to the screen table under its name.
// The chooser shows the games that have a slot (1..6: top row left to right, then the bottom row) with
// their labels; the results dialog's replay button starts the game it follows; a game's base
// (games/common/game_screen.h) finds its own line by its id. Adding a game is its own file with its
// screen registration and this line, plus its manifest lines. A second line for an id, or one for a
// taken slot, is a misuse (the first one stays). Main thread after start-up.
#pragma once

#include <string>
#include <vector>

#include "core/play_state.h"
#include "ui/screen_table.h"

// Which music a game plays while it runs.
enum class GameTheme {
    Game,        // a game theme, started anew when the game opens
    Continuing,  // a game theme, started only when no music plays (a game of several screens)
};

struct GameEntry {
    GameId id = GameId::None;
    const char* screen = "";   // the screen the game starts on (a screen table name)
    int chooserSlot = 0;       // its button on the chooser, 1..6; 0: not on the chooser
    const char* labelIn = "";  // the chooser's label in Indonesian
    const char* labelEn = "";  // ... and in every other language
    bool endsOnResults = false;
    GameTheme theme = GameTheme::Game;

    const char* label(int language) const { return language == LANG_IN ? labelIn : labelEn; }
};

class GameTable {
public:
    static constexpr int kChooserSlots = 6;

    // Adds a game, and its first screen to the screen table; returns true so that a registration can be
    // a constant.
    static bool add(const GameEntry& entry, ScreenTable::Factory firstScreen);
    // Adds only the table line (a game whose first screen is registered on its own).
    static bool add(const GameEntry& entry);
    // The game's line, or null (logged as a misuse) when no game has that id.
    static const GameEntry* find(GameId id);
    // The game on a chooser slot, or null when the slot is empty.
    static const GameEntry* atSlot(int slot);
    // Every game, in the order of their ids.
    static std::vector<GameEntry> all();
};
