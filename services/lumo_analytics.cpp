/*
 * Passes event names and parameters on to the host bridge and keeps play time in a local file, one
 * JSON object per line. recordPlayTime only appends; summing, clearing and trimming go through
 * forEachLine, which hands out each line as raw text together with what readLine made of it. Lines
 * worth keeping are gathered as raw text and written back in one piece by rewrite, so they survive
 * unchanged. Days are found by stepping between local midnights, not by dividing by 24 hours.
 */
#include "services/lumo_analytics.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "services/host_bridge.h"

namespace {
constexpr const char* kTag = "analytics";
constexpr const char* kPlayEvent = "play_time";
constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
// A local file past this is not read whole; it is set aside like a damaged one.
constexpr size_t kMaxFileBytes = 32u << 20;

// One line of the local file, read: its time, and the activity and seconds when it is play.
struct Line {
    int64_t time = 0;
    bool play = false;
    std::string activity;
    double seconds = 0;
};

// An event of another name is good with just a whole-number time, and its params are not looked
// at. A play line also needs an activity string and a number of seconds, or it counts as damaged.
std::optional<Line> readLine(std::string_view text) {
    rapidjson::Document doc;
    // The iterative parser does not recurse, so a deeply nested line cannot exhaust the call
    // stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
    auto event = doc.FindMember("event"), time = doc.FindMember("time");
    if (event == doc.MemberEnd() || !event->value.IsString() || time == doc.MemberEnd() || !time->value.IsInt64())
        return std::nullopt;
    Line line;
    line.time = time->value.GetInt64();
    if (std::string_view(event->value.GetString()) != kPlayEvent) return line;
    auto params = doc.FindMember("params");
    if (params == doc.MemberEnd() || !params->value.IsObject()) return std::nullopt;
    auto activity = params->value.FindMember("activity"), seconds = params->value.FindMember("seconds");
    if (activity == params->value.MemberEnd() || !activity->value.IsString() || seconds == params->value.MemberEnd() ||
        !seconds->value.IsNumber())
        return std::nullopt;
    line.play = true;
    line.activity = activity->value.GetString();
    line.seconds = seconds->value.GetDouble();
    return line;
}

// Calls `each` with every line of the local file and what it reads as (nullopt: damaged). False when
// the file is too large to read.
bool forEachLine(const std::function<void(std::string_view, const std::optional<Line>&)>& each) {
    auto& files = engine::FileService::get();
    const std::string path = LumoAnalytics::localFilePath();
    std::error_code ec;
    // On error file_size returns the largest value of its type, so without the test of `ec` a
    // missing file would count as too large.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes && !ec) return false;
    auto text = files.readText(path);
    if (!text) return true;
    std::string_view rest(*text);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // A last line without a newline is still handed out; the empty rest then ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty()) each(line, readLine(line));
    }
    return true;
}

// Midnight of the local day holding `ms`, in ms since 1970.
int64_t localMidnight(int64_t ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm day{};
    localtime_r(&t, &day);
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    // With -1 mktime works out whether summer time holds at midnight; the flag localtime_r filled
    // in belongs to `ms`, and the clocks may have changed since midnight.
    day.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&day)) * 1000;
}

// The local day before the one starting at `midnight` (days are not always 24 hours long).
int64_t previousMidnight(int64_t midnight) { return localMidnight(midnight - kDayMs / 2); }

void rewrite(const std::string& kept) {
    auto& files = engine::FileService::get();
    if (!files.writeText(LumoAnalytics::localFilePath(), kept))
        engine::log(kTag, "the local file could not be rewritten");
}
}  // namespace

std::string AnalyticsScreen::CURRENT_SCREEN = "none_current_screen_recorded";

void LumoAnalytics::addParameter(const std::string& key, const std::string& value) {
    HostBridge::get().addParameter(key, value);
}

void LumoAnalytics::addParameter(const std::string& key, int value) { HostBridge::get().addParameter(key, value); }

void LumoAnalytics::logEvent(const std::string& name) { HostBridge::get().logEvent("v4_" + name); }

void LumoAnalytics::logScreen(const std::string& name) {
    AnalyticsScreen::CURRENT_SCREEN = name;
    addParameter("item_category", "screen");
    logEvent(name);
}

int64_t LumoAnalytics::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string LumoAnalytics::localFilePath() { return engine::FileService::get().writablePath() + kLocalFile; }

void LumoAnalytics::recordPlayTime(const std::string& activity, double seconds, int64_t atMs) {
    // The negated comparison turns away NaN as well as zero and negative times.
    if (activity.empty() || !(seconds > 0)) return;
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> json(out);
    json.StartObject();
    json.Key("event");
    json.String(kPlayEvent);
    json.Key("time");
    json.Int64(atMs);
    json.Key("params");
    json.StartObject();
    json.Key("activity");
    // The writer escapes quotes and line breaks in the name, so a record stays on one line.
    json.String(activity.c_str(), static_cast<rapidjson::SizeType>(activity.size()));
    json.Key("seconds");
    json.Double(seconds);
    json.EndObject();
    json.EndObject();
    (void)engine::FileService::get().appendText(localFilePath(), std::string(out.GetString()) + "\n");  // logged there
}

std::vector<int64_t> LumoAnalytics::dayStarts(int64_t now, int days) {
    // A negative count gives an empty list instead of wrapping round to a huge size.
    std::vector<int64_t> starts(static_cast<size_t>(std::max(days, 0)));
    if (starts.empty()) return starts;
    starts.back() = localMidnight(now);
    for (size_t i = starts.size() - 1; i > 0; --i) starts[i - 1] = previousMidnight(starts[i]);
    return starts;
}

std::vector<LumoAnalytics::ActivityMinutes> LumoAnalytics::playMinutesByDay(int64_t now, int days) {
    const std::vector<int64_t> starts = dayStarts(now, days);
    std::vector<ActivityMinutes> byDay(starts.size());
    if (starts.empty()) return byDay;
    // 36 hours after the last midnight falls in the following day, and the midnight of that day
    // closes the range.
    const int64_t end = localMidnight(starts.back() + kDayMs + kDayMs / 2);
    forEachLine([&](std::string_view, const std::optional<Line>& line) {
        if (!line || !line->play || line->time < starts.front() || line->time >= end) return;
        // Lines before the first start were turned away above, so the search backwards stops at
        // index 0 at the latest.
        size_t day = starts.size() - 1;
        while (line->time < starts[day]) --day;
        // A stretch counts wholly for the day of its recorded time; stretches of 90 s and 30 s in
        // one activity add up to 2 minutes.
        byDay[day][line->activity] += line->seconds / 60.0;
    });
    return byDay;
}

void LumoAnalytics::clearPlayRecord() {
    std::string kept;
    forEachLine([&](std::string_view text, const std::optional<Line>& line) {
        // A damaged line is not written back either, since it cannot be told what it was.
        if (line && !line->play) kept.append(text).push_back('\n');
    });
    rewrite(kept);
}

void LumoAnalytics::keepRecentDays(int64_t now) {
    // The limit is counted in 24-hour steps from the moment `now`, not from a midnight; a line
    // exactly at the limit stays.
    const int64_t oldest = now - kKeptDays * kDayMs;
    std::string kept;
    bool damaged = false, dropped = false;
    const bool readable = forEachLine([&](std::string_view text, const std::optional<Line>& line) {
        if (!line) damaged = true;
        if (line && line->time >= oldest) {
            kept.append(text).push_back('\n');
        } else {
            dropped = true;
        }
    });
    const std::string path = localFilePath();
    if (!readable || damaged) {
        std::error_code ec;
        // This comes before the rewrite, which would otherwise replace the very content to be set
        // aside. An earlier file of the damaged name is replaced.
        std::filesystem::rename(path, path + kDamagedSuffix, ec);
        engine::log(kTag, "%s is damaged; set aside as %s%s", path.c_str(), path.c_str(), kDamagedSuffix);
        if (ec) engine::log(kTag, "setting it aside failed: %s", ec.message().c_str());
    }
    // When no line was dropped the file is left untouched. A file too large to read yields no
    // lines, so after the move nothing is written in its place.
    if (dropped || damaged) rewrite(kept);
}
