// The grown-up check: before the settings screen opens and before anything leaves the app (links,
// the rating page, the store, the maker's pages), a small dialog that a reading adult passes at once
// and a pre-reader cannot. ask() shows it over the running screen and runs `passed` exactly once when
// it is passed; closing it (its close button or the back key) runs nothing. Main thread.
//
// The dialog asks two sums written in words ("thirty-four plus twenty-one"), one after the other, in
// the current language and without any voice, each answered on ten digit buttons with two digits; it
// takes touches from the moment it is shown. The rules are GrownUpCheckRules (ui/grown_up_check_rules.h):
// every answer is drawn evenly from 10..99, so no tapped pattern passes more often than another; a
// child tapping at random passes far less than once in a thousand tries (bench_grown_up_check). A wrong
// answer closes it without acting (fail closed), and so does anything that keeps it from being shown;
// the third wrong answer in a row instead locks it for 60 s of action time, across closing and opening
// it again: while locked it shows "Please ask a grown-up" ("Minta bantuan orang tua") in place of the
// sum and the digits, and passes nothing. It is the dialog "grown_up"; over another dialog it opens on
// top of that one and leaves the music alone; what the dialog below is to do after its own close stays
// with that dialog.
#pragma once

#include <functional>

namespace engine {
class Node;
}

class GrownUpCheck {
public:
    static void ask(engine::Node* parent, std::function<void()> passed);
    // Whether a check was passed in the last few seconds, forgetting it: a page that guards itself
    // (the maker's pages) does not ask again when a guarded button has just led to it.
    static bool takeRecentPass();
    // Counts as a check passed now: a grown-up chose the page some other way (the desktop host's
    // --screen option, a test standing in for a guarded button).
    static void notePassed();
};
