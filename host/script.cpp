/*
 * Plays a text script against the driver one line at a time and collects what went wrong. runFile
 * loads the whole file and passes it to run, which strips comments and blanks and hands each
 * remaining line to step. There the first word picks the branch, and the branch reads its own
 * arguments from the same stream. A false return becomes one numbered failure and the loop carries
 * on, so later steps act on whatever state the failed one left behind.
 */
#include "host/script.h"

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio/audio_player.h"
#include "engine/platform/file_service.h"
#include "engine/scene/node.h"
#include "engine/testing/driver.h"

using engine::KeyCode;
using engine::Vec2;

namespace {

const std::map<std::string, KeyCode>& keyNames() {
    static const std::map<std::string, KeyCode> names = {
        {"back", KeyCode::Back},   {"escape", KeyCode::Back}, {"enter", KeyCode::Enter},
        {"space", KeyCode::Space}, {"left", KeyCode::Left},   {"right", KeyCode::Right},
        {"up", KeyCode::Up},       {"down", KeyCode::Down},   {"backspace", KeyCode::Backspace},
        {"menu", KeyCode::Menu},   {"tab", KeyCode::Tab}};
    return names;
}

// Leading blanks are skipped but inner ones stay, so node names and typed text may contain spaces.
// With nothing left to read the result is empty.
std::string restOf(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

// Text after the two numbers is not looked at, and a failed read may already have changed p.
bool readPoint(std::istringstream& in, Vec2& p) { return static_cast<bool>(in >> p.x >> p.y); }

}  // namespace

ScriptResult ScriptRunner::run(const std::string& text) {
    ScriptResult result;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines advance the number too, so a failure points at the line as an editor
    // shows it.
    for (int number = 1; std::getline(lines, line); ++number) {
        size_t hash = line.find('#');
        // The cut is made at the first '#' wherever it stands, so no path or typed text can
        // contain one.
        if (hash != std::string::npos) line.resize(hash);
        // A comment after a step leaves blanks before it: they are no part of a name or path.
        line.resize(line.find_last_not_of(" \t\r") + 1);
        // A line of blanks alone ends up here as well: find_last_not_of gives npos, and npos + 1
        // wraps to 0.
        if (line.empty()) continue;
        std::string error;
        // Counted before it runs, so failed and unknown steps are included.
        ++result.steps;
        if (!step(line, error)) result.failures.push_back("line " + std::to_string(number) + ": " + error);
    }
    return result;
}

ScriptResult ScriptRunner::runFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {{"cannot read script " + path}, 0};
    std::stringstream text;
    text << in.rdbuf();
    return run(text.str());
}

// On failure each branch sets error and yields false through the comma operator; on success error
// is left untouched.
bool ScriptRunner::step(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    Vec2 a, b;
    if (verb == "wait") {
        double seconds = 0;
        if (!(in >> seconds) || seconds < 0) return error = "wait needs seconds", false;
        driver_.runFor(seconds);
    } else if (verb == "until") {
        // Frame by frame until the node is there, for steps that wait on work off the main thread
        // (unpacking); gives up after the given seconds of real time.
        std::string path;
        // Stays 30 when the line ends after the path, because a read at the end of the stream
        // leaves its target alone.
        double limit = 30;
        in >> path >> limit;
        if (path.empty()) return error = "until needs a node path", false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        // The node is looked for before the clock is checked, so one that already exists costs no
        // frame.
        while (!driver_.find(path)) {
            if (std::chrono::steady_clock::now() > deadline) return error = "no node at " + path + " in time", false;
            driver_.step();
        }
    } else if (verb == "frames") {
        int n = 0;
        if (!(in >> n) || n < 0) return error = "frames needs a count", false;
        driver_.step(n);
    } else if (verb == "tap") {
        std::string rest = restOf(in);
        // A second stream tries the text as a point, which keeps rest whole for use as a node path
        // when that fails.
        std::istringstream point(rest);
        if (readPoint(point, a)) {
            driver_.tap(a);
        } else if (!driver_.tapNode(rest)) {
            return error = "no node at " + rest, false;
        }
    } else if (verb == "down" || verb == "move" || verb == "up") {
        if (!readPoint(in, a)) return error = verb + " needs x y", false;
        if (verb == "down") driver_.touchDown(a);
        if (verb == "move") driver_.touchMove(a);
        if (verb == "up") driver_.touchUp(a);
        // Each of the three takes one frame, so down, move and up on successive lines fall in
        // separate frames.
        driver_.step();
    } else if (verb == "drag") {
        double seconds = 0.2;
        if (!readPoint(in, a) || !readPoint(in, b)) return error = "drag needs x1 y1 x2 y2", false;
        in >> seconds;
        // Seconds become moves at 60 per second, rounded: the default 0.2 gives 12.5, cut to 12.
        // The lower bound of 1 covers a duration of 0.
        driver_.drag(a, b, std::max(1, static_cast<int>(seconds * 60 + 0.5)));
    } else if (verb == "key") {
        std::string name;
        in >> name;
        auto it = keyNames().find(name);
        if (it == keyNames().end()) return error = "unknown key " + name, false;
        driver_.keyPress(it->second);
    } else if (verb == "type") {
        driver_.typeText(restOf(in));
    } else if (verb == "expect") {
        std::string what;
        in >> what;
        std::string arg = restOf(in);
        bool ok = true;
        if (what == "exists" || what == "missing" || what == "visible" || what == "hidden") {
            engine::Node* node = driver_.find(arg);
            if (what == "exists") ok = node != nullptr;
            if (what == "missing") ok = node == nullptr;
            if (what == "visible") ok = node && node->isVisible();
            // A node that does not exist fails both visible and hidden; only missing accepts it.
            if (what == "hidden") ok = node && !node->isVisible();
        } else if (what == "log" || what == "nolog") {
            ok = driver_.logged(arg) == (what == "log");
        } else if (what == "played") {
            ok = false;
            for (auto& h : engine::AudioPlayer::get().history())
                if (h.event == engine::AudioPlayer::HistoryEntry::Event::Play && h.path.find(arg) != std::string::npos)
                    ok = true;
        } else {
            return error = "unknown expectation " + what, false;
        }
        if (!ok) return error = "expected " + what + " " + arg, false;
    } else if (verb == "screenshot") {
        std::string path = restOf(in);
        // The first test keeps an empty std::function from being called, which would throw.
        if (!screenshot_ || !screenshot_(path)) return error = "could not save screenshot " + path, false;
    } else if (verb == "dump") {
        std::string path, nodePath;
        in >> path;
        nodePath = restOf(in);
        engine::Node* node = nodePath.empty() ? nullptr : driver_.find(nodePath);
        // Tells a path that was not found from one that was left out; only the latter may reach
        // dump as null.
        if (!nodePath.empty() && !node) return error = "no node at " + nodePath, false;
        if (!engine::FileService::get().writeText(path, driver_.dump(node)))
            return error = "cannot write " + path, false;
    } else {
        return error = "unknown step " + verb, false;
    }
    return true;
}
