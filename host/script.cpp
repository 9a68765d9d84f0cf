/*
 * Turns a text of one-line steps into calls on the headless driver. runFile checks and reads the
 * file and hands the text to run, which goes through it twice with the same step function: first
 * with act false, when lines are only parsed, then with act true, when they drive the app. A new
 * verb therefore has to refuse a malformed line before it looks at act, and must not touch the
 * driver, the sound history or the disk before that test. Failures gather in the ScriptResult, and
 * the second pass carries on after one.
 */
#include "host/script.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/audio/audio_player.h"
#include "engine/platform/file_service.h"
#include "engine/scene/node.h"
#include "engine/testing/driver.h"

using engine::KeyCode;
using engine::Vec2;

namespace {

// Built on the first call and shared from then on. Names are matched exactly, so "Enter" is
// unknown, and two names may lead to one key, as "back" and "escape" do.
const std::map<std::string, KeyCode>& keyNames() {
    static const std::map<std::string, KeyCode> names = {
        {"back", KeyCode::Back},   {"escape", KeyCode::Back}, {"enter", KeyCode::Enter},
        {"space", KeyCode::Space}, {"left", KeyCode::Left},   {"right", KeyCode::Right},
        {"up", KeyCode::Up},       {"down", KeyCode::Down},   {"backspace", KeyCode::Backspace},
        {"menu", KeyCode::Menu},   {"tab", KeyCode::Tab}};
    return names;
}

// Skips the blanks after the last word read and keeps those further in, so typed text and node
// paths may contain spaces. Empty when nothing is left.
std::string restOf(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

// A point whose coordinates are finite and within kMaxCoordinate of the origin.
bool readPoint(std::istringstream& in, Vec2& p) {
    // On false, p may already hold part of what was read, so callers use it only after true.
    if (!(in >> p.x >> p.y)) return false;
    return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= kMaxScriptCoordinate &&
           std::abs(p.y) <= kMaxScriptCoordinate;
}

// A number from lo to hi (NaN, infinities and numbers out of range are refused).
template <typename T>
bool readNumber(std::istringstream& in, T lo, T hi, T& out) {
    return static_cast<bool>(in >> out) && out >= lo && out <= hi;
}

// The tail of a usage message: range(0, 3600) gives " from 0 to 3600", which step appends to "wait
// needs seconds".
std::string range(double lo, double hi) {
    char text[64];
    std::snprintf(text, sizeof text, " from %g to %g", lo, hi);
    return text;
}

}  // namespace

// The kind of file is settled before anything opens it, because reading a FIFO or a device could
// block or never end. A symbolic link is followed, so a link to a regular file passes.
std::string checkScriptFile(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return path + " is not a regular file";
    if (std::filesystem::file_size(path, ec) > kMaxScriptBytes || ec)
        return path + " is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
    return {};
}

ScriptResult ScriptRunner::run(const std::string& text) {
    ScriptResult result;
    // Every line is understood first: a script with a line that is not a step, or a number out of its
    // range, is a usage error and runs nothing.
    for (bool act : {false, true}) {
        std::istringstream lines(text);
        std::string line;
        // Blank and comment lines are counted too, so the number in a failure is the one an editor
        // shows.
        for (int number = 1; std::getline(lines, line); ++number) {
            // The cut is made wherever the sign stands, even inside text: "type a#b" types "a".
            size_t hash = line.find('#');
            if (hash != std::string::npos) line.resize(hash);
            // A comment after a step leaves blanks before it: they are no part of a name or path.
            line.resize(line.find_last_not_of(" \t\r") + 1);
            // On a line of blanks find_last_not_of gives npos, and npos + 1 is 0, so the line ends
            // up empty here.
            if (line.empty()) continue;
            std::string error;
            // Counted before the step runs, so a failing step is included, while a refused script
            // reports 0.
            if (act) ++result.steps;
            if (!step(line, error, act)) result.failures.push_back("line " + std::to_string(number) + ": " + error);
        }
        // Tested after the whole text is parsed, so a refusal lists every bad line and not just
        // the first.
        if (!act && !result.failures.empty()) {
            result.usage = true;
            return result;
        }
    }
    return result;
}

ScriptResult ScriptRunner::runFile(const std::string& path) {
    ScriptResult refused;
    refused.usage = true;
    if (auto why = checkScriptFile(path); !why.empty()) return refused.failures.push_back(why), refused;
    std::ifstream in(path, std::ios::binary);
    // One byte more than the limit: a file that grew after the check above fills it and is refused
    // below, without being read to its end.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early, which is the usual case; gcount tells
    // how much of the buffer is real text.
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad() || text.size() > kMaxScriptBytes)
        return refused.failures.push_back("cannot read script " + path), refused;
    return run(text);
}

// With act false, true means only that the line has a valid form; a missing node or an unmet
// expectation can show up only with act true. Each return of false sets error first.
bool ScriptRunner::step(const std::string& line, std::string& error, bool act) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    Vec2 a, b;
    if (verb == "wait") {
        double seconds = 0;
        if (!readNumber(in, 0.0, kMaxScriptSeconds, seconds))
            return error = "wait needs seconds" + range(0, kMaxScriptSeconds), false;
        if (act) driver_.runFor(seconds);
    } else if (verb == "until") {
        // Frame by frame until the node is there, for steps that wait on work off the main thread
        // (unpacking); gives up after the given seconds of real time.
        std::string path;
        double limit = 30;
        in >> path;
        if (path.empty()) return error = "until needs a node path", false;
        // The test for the end of the line tells an absent limit from a bad one: "until a/b" keeps
        // 30, "until a/b x" is refused.
        if (!(in >> std::ws).eof() && !readNumber(in, 0.0, kMaxScriptSeconds, limit))
            return error = "until needs seconds" + range(0, kMaxScriptSeconds), false;
        if (!act) return true;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        // The node is looked for before the clock is read, so one that is already there passes
        // without a frame, even with a limit of 0.
        while (!driver_.find(path)) {
            if (std::chrono::steady_clock::now() > deadline) return error = "no node at " + path + " in time", false;
            driver_.step();
        }
    } else if (verb == "frames") {
        int n = 0;
        if (!readNumber(in, 0, kMaxScriptFrames, n))
            return error = "frames needs a count" + range(0, kMaxScriptFrames), false;
        if (act) driver_.step(n);
    } else if (verb == "tap") {
        std::string rest = restOf(in);
        std::istringstream point(rest);
        if (rest.empty()) return error = "tap needs x y or a node path", false;
        if (!act) return true;
        // Text that does not read as a point is taken whole as a node path, so "tap 5" looks for a
        // node at "5".
        if (readPoint(point, a)) {
            driver_.tap(a);
        } else if (!driver_.tapNode(rest)) {
            return error = "no node at " + rest, false;
        }
    } else if (verb == "down" || verb == "move" || verb == "up") {
        if (!readPoint(in, a))
            return error = verb + " needs x y" + range(-kMaxScriptCoordinate, kMaxScriptCoordinate), false;
        if (!act) return true;
        if (verb == "down") driver_.touchDown(a);
        if (verb == "move") driver_.touchMove(a);
        if (verb == "up") driver_.touchUp(a);
        // One frame follows each touch event, so successive down, move and up steps fall in
        // different frames.
        driver_.step();
    } else if (verb == "drag") {
        double seconds = 0.2;
        if (!readPoint(in, a) || !readPoint(in, b))
            return error = "drag needs x1 y1 x2 y2" + range(-kMaxScriptCoordinate, kMaxScriptCoordinate), false;
        if (!(in >> std::ws).eof() && !readNumber(in, 0.0, kMaxDragSeconds, seconds))
            return error = "drag needs seconds" + range(0, kMaxDragSeconds), false;
        if (!act) return true;
        // Seconds become frames at 60 a second, rounded to nearest: 0.2 gives 12.5, cut to 12. A
        // drag of 0 seconds still gets 1.
        driver_.drag(a, b, std::max(1, static_cast<int>(seconds * 60 + 0.5)));
    } else if (verb == "key") {
        std::string name;
        in >> name;
        auto it = keyNames().find(name);
        if (it == keyNames().end()) return error = "unknown key " + name, false;
        if (act) driver_.keyPress(it->second);
    } else if (verb == "type") {
        if (act) driver_.typeText(restOf(in));
    } else if (verb == "expect") {
        std::string what;
        in >> what;
        std::string arg = restOf(in);
        bool ok = true;
        static const std::set<std::string> kinds = {"exists", "missing", "visible", "hidden", "log", "nolog", "played"};
        // Checked ahead of act, so a misspelt kind refuses the script instead of failing halfway
        // through it.
        if (!kinds.contains(what)) return error = "unknown expectation " + what, false;
        if (!act) return true;
        if (what == "exists" || what == "missing" || what == "visible" || what == "hidden") {
            engine::Node* node = driver_.find(arg);
            if (what == "exists") ok = node != nullptr;
            if (what == "missing") ok = node == nullptr;
            // Both visible and hidden need the node to exist: a missing node fails "hidden" too,
            // and "missing" is the step for that case.
            if (what == "visible") ok = node && node->isVisible();
            if (what == "hidden") ok = node && !node->isVisible();
        } else if (what == "log" || what == "nolog") {
            // One comparison serves both kinds: for "nolog" the right side is false, so the step
            // passes when the text was not logged.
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
        if (!act) return true;
        if (!screenshot_ || !screenshot_(path)) return error = "could not save screenshot " + path, false;
    } else if (verb == "dump") {
        std::string path, nodePath;
        in >> path;
        nodePath = restOf(in);
        if (!act) return true;
        // Null stands for no path given, so a path that finds nothing has to be refused on the
        // next line, or it would be dumped as if none had been named.
        engine::Node* node = nodePath.empty() ? nullptr : driver_.find(nodePath);
        if (!nodePath.empty() && !node) return error = "no node at " + nodePath, false;
        if (!engine::FileService::get().writeText(path, driver_.dump(node)))
            return error = "cannot write " + path, false;
    } else {
        return error = "unknown step " + verb, false;
    }
    return true;
}
