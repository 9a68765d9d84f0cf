// Scripted runs: a text file of timed steps played through the headless driver.
//
// One step per line; '#' starts a comment; coordinates are design units (x right, y up).
//   wait SECONDS            run the app for that much action time
//   frames N                run N frames
//   until PATH [SECONDS]    run frame by frame until the node exists (work on other threads, such as
//                           unpacking, takes real time); fails after SECONDS of real time (default 30)
//   tap X Y | tap PATH      press and lift a finger at a point or at a node's centre
//   down X Y / move X Y / up X Y
//   drag X1 Y1 X2 Y2 [SECONDS]
//   key NAME                press and release a key (back, enter, space, left, right, up, down, backspace)
//   type TEXT               type the rest of the line
//   expect exists|missing|visible|hidden PATH
//   expect log TEXT         some log line so far contains TEXT (expect nolog TEXT: none does)
//   expect played TEXT      some sound played so far has TEXT in its path
//   screenshot FILE         save the frame as PNG
//   dump FILE [PATH]        save the node tree (or the subtree at PATH) as JSON
// A failed expectation is reported with its line number and the run goes on; the run fails when any
// expectation failed or a line could not be understood. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Driver;
}

struct ScriptResult {
    std::vector<std::string> failures;  // "line N: ..."
    int steps = 0;
    bool ok() const { return failures.empty(); }
};

class ScriptRunner {
public:
    // How a frame is saved (the renderer provides it); without one, screenshot steps fail.
    using ScreenshotFn = std::function<bool(const std::string& path)>;

    explicit ScriptRunner(engine::Driver& driver, ScreenshotFn screenshot = nullptr)
        : driver_(driver), screenshot_(std::move(screenshot)) {}

    ScriptResult run(const std::string& text);
    ScriptResult runFile(const std::string& path);

private:
    bool step(const std::string& line, std::string& error);

    engine::Driver& driver_;
    ScreenshotFn screenshot_;
};
