// Scripted runs: a text file of timed steps played through the headless driver.
//
// One step per line; '#' starts a comment; coordinates are design units (x right, y up), at most
// kMaxScriptCoordinate from the origin.
//   wait SECONDS            run the app for that much action time (0 to kMaxScriptSeconds)
//   frames N                run N frames (0 to kMaxScriptFrames)
//   until PATH [SECONDS]    run frame by frame until the node exists (work on other threads, such as
//                           unpacking, takes real time); fails after SECONDS of real time (default 30,
//                           at most kMaxScriptSeconds)
//   tap X Y | tap PATH      press and lift a finger at a point or at a node's centre
//   down X Y / move X Y / up X Y
//   drag X1 Y1 X2 Y2 [SECONDS]   (0 to kMaxDragSeconds, default 0.2)
//   key NAME                press and release a key (back, enter, space, left, right, up, down, backspace)
//   type TEXT               type the rest of the line
//   expect exists|missing|visible|hidden PATH
//   expect log TEXT         some log line so far contains TEXT (expect nolog TEXT: none does)
//   expect played TEXT      some sound played so far has TEXT in its path
//   screenshot FILE         save the frame as PNG
//   dump FILE [PATH]        save the node tree (or the subtree at PATH) as JSON
// Every line is understood before the first step runs: a line that is not a step, or a number that is
// not a number in its range, makes the script a usage error (ScriptResult::usage) that runs nothing. A
// failed expectation is reported with its line number and the run goes on; the run fails when any
// expectation failed. A script file must be a regular file of at most kMaxScriptBytes. Main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Driver;
}

inline constexpr size_t kMaxScriptBytes = size_t{4} << 20;
inline constexpr double kMaxScriptSeconds = 3600;   // an hour of app time in one step
inline constexpr int kMaxScriptFrames = 3600 * 60;  // the same in frames
inline constexpr double kMaxDragSeconds = 60;
inline constexpr float kMaxScriptCoordinate = 100000;

// Why the file cannot be a script (not a regular file, larger than kMaxScriptBytes); empty when it can.
std::string checkScriptFile(const std::string& path);

struct ScriptResult {
    std::vector<std::string> failures;  // "line N: ..."
    int steps = 0;
    bool usage = false;  // the script (or its file) was refused before any step ran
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
    // Understands the line (false with the reason when it cannot) and, when act, carries it out.
    bool step(const std::string& line, std::string& error, bool act);

    engine::Driver& driver_;
    ScreenshotFn screenshot_;
};
