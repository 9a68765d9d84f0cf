// The monkey: a seeded stream of random input over the whole app, as a child of 2 to 6 would give it.
//
// Taps, long presses, fast drags, two fingers at once, the back key and the other keys, bursts with no
// frame between them, pauses, focus loss and return, quitting and starting again, and now and then a
// jump straight to a registered screen or dialog so that every one is reached. Taps and drags lean
// toward the buttons and named pictures of the running screen (read from the node tree). Everything
// goes through the headless driver, so a seed replays exactly.
//
// Checks while it runs: no frame takes longer than a second of real time; each time the app has
// settled on the main menu, the event dispatcher's listeners and the live nodes are back to their
// level of the first settled visit; resident memory at the end is within 10% of its level halfway (the warm-up, in
// which the screens' pictures and sounds are first loaded) (not under AddressSanitizer, whose quarantine grows by
// design); nothing is written outside the data directory (the run gets a home, temporary and data directory of its own
// under `sandbox`). A failure names the seed and the event so that `--monkey SEED --events N` replays up to it. Main
// thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct MonkeyOptions {
    uint32_t seed = 1;
    int events = 5000;
    std::string assetDir;  // the plain asset tree
    std::string sandbox;   // a fresh directory the run may write in (home, temporary files, data)
    bool checkMemory = true;
    bool trace = false;  // one line per event on stderr
};

struct MonkeyResult {
    std::vector<std::string> failures;
    int events = 0;
    std::map<std::string, int> eventsPerScreen;  // screen (or "dialog N") -> events it received
    double seconds = 0;                          // real time
    long peakRssKb = 0;
    long menuRssEarlyKb = 0, menuRssLateKb = 0;  // median heap held on the settled menu, 2nd and 4th quarter
    bool ok() const { return failures.empty(); }
};

MonkeyResult runMonkey(const MonkeyOptions& options);
