// The play summary's bar chart on the grown-ups' page: minutes of play a day over the last seven days,
// one stacked bar a day with a colour per activity (the song, then each game of the game table in
// its order), the day's total above its bar, the weekday under it ("today" for the last), a scale of
// whole minutes and a legend of the activities; a week without play says so.
//
// It is drawn from the local play record (services/lumo_analytics.h) as it stands at `now`; nothing of
// it leaves the device. The node's content is kSize, its anchor the centre. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/node.h"
#include "services/lumo_analytics.h"

class PlayChart : public engine::Node {
public:
    static constexpr engine::Size kSize{440, 360};
    static constexpr int kDays = 7;

    struct Activity {
        std::string key;  // as the play record names it: "song", or a game's first screen
        std::string label;
        engine::Color4B colour;
    };

    // The chart of the play record at `now` (ms since 1970), with its texts in `language`.
    static engine::RefPtr<PlayChart> create(int64_t now, int language);
    // The activities the chart shows, in their order, labelled in `language`.
    static std::vector<Activity> activities(int language);
    // The top of the scale for a day of `most` minutes: the smallest of 10, 20, 30, 60, 90, 120 ...
    // (steps of an hour and a half past two hours) that holds it.
    static int scaleTop(double most);

    const char* kindName() const override { return "PlayChart"; }

private:
    void build(const std::vector<Activity>& shown, const std::vector<LumoAnalytics::ActivityMinutes>& days,
               const std::vector<std::string>& dayLabels, const std::string& nothingYet);
};
