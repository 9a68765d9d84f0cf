// What the screens share while the app runs: the language, the result being shown, the chosen coloring
// picture, the day care's progress, where the web pages return to and the grown-up check's lock.
//
// The app owns one PlayState (the AppDelegate) and a test owns a fresh one; the owner makes it current
// with PlayState::Use for as long as it lives, and screens read and write it through current(). Before
// anyone owns one, current() is a plain default state, so a tool or a bench that shows a single screen
// needs no set-up. Main thread only.
#pragma once

#include "engine/base/current.h"

// The languages the host can report; the app itself switches between Indonesian and English.
enum LANG_ID {
    LANG_IN = 0,
    LANG_EN = 1,
    LANG_PT = 2,
    LANG_VI = 3,
    LANG_ES = 4,
    LANG_FR = 5,
    LANG_KO = 6,
    LANG_JA = 7,
    LANG_RU = 8,
    LANG_AR = 9,
    LANG_MS = 10,
    LANG_TH = 11,
    LANG_ZH_HK = 12,
    LANG_ZH_TW = 13,
};

// The games. The results dialog is told which game it follows (its replay button starts it again); the
// game table (ui/game_table.h) says what each one is.
enum class GameId : int { None = 0, Memory = 1, DayCare = 2, Maze = 3, Puzzle = 4, Coloring = 5, Stickers = 6 };

// The day care's progress through its stages, kept while the child goes to the tooth brushing and back.
struct DayCareProgress {
    int animal = 0;                 // 1 pig, 2 horse, 3 cow; 0 before the first visit ("randomHewan")
    bool soaped = false;            // the soap stage is done ("bsabun")
    bool showered = false;          // the shower stage is done ("bShower")
    bool towelled = false;          // the towel stage is done ("bhanduk")
    bool teethBrushed = false;      // the teeth are brushed ("bsikat")
    bool furBrushUnlocked = false;  // the fur brush is unlocked ("bsikatbulu")
    bool alreadyTowelled = false;   // the towel has been used once ("sudahhandukan")
    bool backFromTeeth = false;     // just back from the tooth brushing ("habisgosokgigi")

    // A new visit starts from the first stage; the animal stays, so the next visit takes the next one.
    void restart() {
        const int keep = animal;
        *this = {};
        animal = keep;
    }
};

// What the grown-up check remembers from one showing to the next (ui/grown_up_check_rules.h): the wrong
// answers in a row and the action time its lock ends (none yet: -1).
struct GrownUpCheckMemory {
    int wrongInARow = 0;
    double lockedUntil = -1;
};

struct GameResult {
    GameId game = GameId::None;
    int stars = 0;
};

class PlayState {
public:
    int language = LANG_IN;        // the language shown now
    int deviceLanguage = LANG_IN;  // the device's language, the default until the child picks one
    GameResult result;             // the result the results dialog shows, and the game it replays
    int coloringPicture = 1;       // the coloring book's picture, 1..6 ("indeksGambar")
    bool moreFromMenu = false;     // the more-apps page returns to the menu, not the settings
    bool storeFromMenu = false;    // the store page returns to the menu, not the settings
    DayCareProgress dayCare;
    GrownUpCheckMemory grownUpCheck;

    bool isEnglish() const { return language == LANG_EN; }
    // A game started afresh (from the chooser or a replay): what a game carries between its screens
    // starts over.
    void startGameAfresh() { dayCare.restart(); }

    static PlayState& current();

    // Makes a state current for this object's lifetime (engine/base/current.h).
    using Use = engine::Current<PlayState>::Use;
};
