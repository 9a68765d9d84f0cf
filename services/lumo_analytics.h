// Analytics: screen and event names reported to the host's analytics service, and the play record that
// stays on the device.
//
// Event names go out with "v4_" in front. logScreen remembers the screen as the current one, adds the
// parameter "item_category" = "screen" and logs the screen name as an event.
//
// The play record is the time spent in each activity (the song, each game), for the grown-ups' play
// summary. It is never handed to the host bridge: it lives only in the local analytics file
// ("analytics.jsonl" in the writable directory, where the desktop host also keeps its events), one JSON
// line per stretch of play: {"event":"play_time","time":<ms since 1970>,"params":{"activity":"maze",
// "seconds":93.5}}. keepRecentDays, run at start, keeps the file to the last kKeptDays days; a file with
// a line that is not such a JSON object (a torn write, foreign bytes) is moved aside to
// "analytics.jsonl.damaged" with a log line, and its good lines of those days are kept. Days are the
// device's local calendar days. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct AnalyticsScreen {
    static std::string CURRENT_SCREEN;
};

class LumoAnalytics {
public:
    static constexpr int kKeptDays = 30;
    static constexpr const char* kLocalFile = "analytics.jsonl";
    static constexpr const char* kDamagedSuffix = ".damaged";

    static void addParameter(const std::string& key, const std::string& value);
    static void addParameter(const std::string& key, int value);
    static void logEvent(const std::string& name);
    static void logScreen(const std::string& name);

    // Adds a stretch of play to the local record, ending at `atMs` (milliseconds since 1970).
    static void recordPlayTime(const std::string& activity, double seconds, int64_t atMs = nowMs());
    // Minutes of play per activity on each of the `days` local days that end with the day of `now`:
    // [0] is the oldest day, [days - 1] that day. Lines that do not read are skipped.
    using ActivityMinutes = std::map<std::string, double>;
    static std::vector<ActivityMinutes> playMinutesByDay(int64_t now, int days);
    // The local midnights (ms since 1970) the `days` days ending with the day of `now` begin at, oldest
    // first.
    static std::vector<int64_t> dayStarts(int64_t now, int days);
    // Removes the play record from the local file (the other lines stay).
    static void clearPlayRecord();
    // Drops the lines older than kKeptDays days before `now`, and sets a damaged file aside.
    static void keepRecentDays(int64_t now = nowMs());

    static int64_t nowMs();
    static std::string localFilePath();
};
