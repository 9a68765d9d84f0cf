// The grown-up check: before the settings screen opens and before anything leaves the app (links,
// the rating page, the store, the maker's pages), a small dialog that a reading adult passes at once
// and a pre-reader cannot. ask() shows it over the running screen and runs `passed` exactly once when
// it is passed; closing it (its close button or the back key) runs nothing. Main thread.
//
// The dialog asks for the sum of two numbers written in words ("seven plus five"), in the current
// language and without any voice, to be typed on ten digit buttons; the sum always has two digits, so
// random taps pass about once in ninety tries. A wrong answer closes it without acting (fail closed),
// and so does anything that keeps it from being shown. It is the dialog "grown_up"; over another dialog
// it opens on top of that one and leaves the music alone; what the dialog below is to do after its own
// close stays with that dialog.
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
