/*
 * Turns the play record into stacked bars made of coloured boxes and labels. create() gathers the
 * activities, the minutes by day and the day labels, and build() draws them. The totals are worked
 * out first, because the largest one sets the scale for the bars. `days` and `dayLabels` are read
 * by the same index, so they must cover the same days in the same order.
 */
#include "screens/play_chart.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/label.h"
#include "ui/game_table.h"

using namespace engine;

namespace {
constexpr const char* kFont = "fonts/milkrun.ttf";
constexpr Color4B kInk{61, 36, 22, 255};
constexpr Color4B kGrid{226, 205, 156, 255};
// One colour an activity, in the order of activities(): bright, and far apart from each other.
constexpr Color4B kColours[] = {{239, 75, 63, 255},   {58, 155, 255, 255},  {76, 194, 90, 255},  {255, 154, 31, 255},
                                {155, 107, 240, 255}, {255, 111, 168, 255}, {46, 196, 182, 255}, {255, 210, 63, 255}};

// Where the parts stand in the chart (content coordinates, y up).
constexpr float kPlotLeft = 52, kPlotRight = 432, kPlotBottom = 124, kPlotTop = 322;
constexpr float kBarWidth = 34;
constexpr float kDayLabelY = 106;
constexpr float kLegendRows[] = {74, 46, 18};
constexpr int kLegendPerRow = 3;

struct Texts {
    const char* song;
    const char* today;
    const char* nothingYet;
    const char* weekdays[7];  // Sunday first, as std::tm counts them
};
constexpr Texts kIndonesian{
    "Lagu", "Hari ini", "Belum ada permainan", {"Min", "Sen", "Sel", "Rab", "Kam", "Jum", "Sab"}};
constexpr Texts kEnglish{"Song", "Today", "Nothing played yet", {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}};

const Texts& textsFor(int language) { return language == LANG_EN ? kEnglish : kIndonesian; }

RefPtr<Label> chartLabel(const std::string& text, float size, Size box, TextHAlign align = TextHAlign::Center) {
    auto label = LumoRes::createLabelTTF(text, kFont, size, box, align, TextVAlign::Center);
    label->setOverflow(TextOverflow::Shrink);
    label->setTextColor(kInk);
    return label;
}

void addBox(Node& parent, Color4B colour, Rect r, const std::string& name = {}) {
    auto box = ColorLayer::create(colour, r.size);
    box->setPosition(r.origin);
    if (!name.empty()) box->setName(name);
    parent.addChild(box);
}
}  // namespace

std::vector<PlayChart::Activity> PlayChart::activities(int language) {
    std::vector<Activity> list{{"song", textsFor(language).song, kColours[0]}};
    for (const GameEntry& game : GameTable::all()) {
        if (game.chooserSlot == 0) continue;  // only the games a child can choose
        // list.size() is the index the new entry will get; the song holds 0, so the first game
        // takes colour 1. The modulo starts the colours over after the eighth.
        list.push_back({game.screen, game.label(language), kColours[list.size() % std::size(kColours)]});
    }
    return list;
}

int PlayChart::scaleTop(double most) {
    for (int top : {10, 20, 30, 60, 90, 120})
        if (most <= top) return top;
    // Past 120 the steps are 90: 121 gives 120 + 90 * 1 = 210, and 300 gives 120 + 90 * 2 = 300.
    // The result is even in each case, so the label at half height is exact.
    return 120 + 90 * static_cast<int>(std::ceil((most - 120) / 90));
}

RefPtr<PlayChart> PlayChart::create(int64_t now, int language) {
    auto chart = make<PlayChart>();
    chart->setContentSize(kSize);
    chart->setAnchorPoint({0.5f, 0.5f});
    const Texts& texts = textsFor(language);
    std::vector<std::string> dayLabels;
    for (int64_t start : LumoAnalytics::dayStarts(now, kDays)) {
        // From milliseconds to seconds, then on to about noon: that is far enough from both ends
        // of the day that a clock change of an hour cannot tip the weekday into a neighbouring
        // one.
        const std::time_t noon = static_cast<std::time_t>(start / 1000 + 12 * 60 * 60);
        std::tm day{};
        localtime_r(&noon, &day);
        dayLabels.push_back(texts.weekdays[day.tm_wday]);
    }
    dayLabels.back() = texts.today;
    chart->build(activities(language), LumoAnalytics::playMinutesByDay(now, kDays), dayLabels, texts.nothingYet);
    return chart;
}

void PlayChart::build(const std::vector<Activity>& shown, const std::vector<LumoAnalytics::ActivityMinutes>& days,
                      const std::vector<std::string>& dayLabels, const std::string& nothingYet) {
    std::vector<double> totals;
    for (const auto& day : days) {
        double total = 0;
        // Sums only the activities shown, so that total, scale and stack agree; other keys in the
        // record are left out.
        for (const Activity& a : shown)
            if (auto it = day.find(a.key); it != day.end()) total += it->second;
        totals.push_back(total);
    }
    const int top = scaleTop(totals.empty() ? 0 : *std::max_element(totals.begin(), totals.end()));
    // Height of one minute: the plot is 198 high, so with a top of 30 a minute takes 6.6.
    const float unit = (kPlotTop - kPlotBottom) / static_cast<float>(top);

    // The scale: lines at 0, half and the top, with their minutes.
    for (int step = 0; step <= 2; ++step) {
        // The lines stand at y 124, 223 and 322; with a top of 30 they read 0, 15 and 30.
        const float y = kPlotBottom + (kPlotTop - kPlotBottom) * static_cast<float>(step) / 2;
        addBox(*this, step == 0 ? kInk : kGrid, {{kPlotLeft - 4, y - 1.5f}, {kPlotRight - kPlotLeft + 4, 3}});
        auto label = chartLabel(std::to_string(top * step / 2), 18, {44, 24}, TextHAlign::Right);
        label->setPosition(kPlotLeft - 28, y);
        addChild(label);
    }

    // Seven days share the plot's width of 380, about 54 each, which leaves a gap around a bar of
    // 34.
    const float column = (kPlotRight - kPlotLeft) / static_cast<float>(days.size());
    for (size_t d = 0; d < days.size(); ++d) {
        const float x = kPlotLeft + column * (static_cast<float>(d) + 0.5f);
        // The base line is 3 thick and centred on kPlotBottom, so the bars start at its upper
        // edge.
        float y = kPlotBottom + 1.5f;
        for (const Activity& a : shown) {
            auto it = days[d].find(a.key);
            if (it == days[d].end() || it->second <= 0) continue;
            const float height = static_cast<float>(it->second) * unit;
            addBox(*this, a.colour, {{x - kBarWidth / 2, y}, {kBarWidth, height}},
                   "bar" + std::to_string(d) + "_" + a.key);
            // The next activity starts where this one ends: at 6.6 a minute, 10 minutes of song
            // reach 66 up and 5 minutes of a game add 33 on top.
            y += height;
        }
        if (totals[d] > 0) {
            // Rounds the sum, not its parts: 1.4 and 1.4 minutes make 2.8 and show as 3.
            auto total = chartLabel(std::to_string(static_cast<int>(std::lround(totals[d]))), 18, {column, 22});
            total->setPosition(x, y + 12);
            total->setName("total" + std::to_string(d));
            addChild(total);
        }
        auto day = chartLabel(dayLabels[d], 19, {column, 24});
        day->setPosition(x, kDayLabelY);
        addChild(day);
    }

    if (std::all_of(totals.begin(), totals.end(), [](double t) { return t <= 0; })) {
        auto empty = chartLabel(nothingYet, 24, {kPlotRight - kPlotLeft - 20, 30});
        empty->setPosition((kPlotLeft + kPlotRight) / 2, kPlotBottom + (kPlotTop - kPlotBottom) * 0.75f);
        empty->setName("empty");
        addChild(empty);
    }

    const float entry = kSize.width / kLegendPerRow;
    for (size_t i = 0; i < shown.size(); ++i) {
        const float x = entry * static_cast<float>(i % kLegendPerRow) + 6;
        // The fourth entry (i = 3) opens the second row at x 6, y 46. The min keeps the row index
        // inside the table.
        const float y = kLegendRows[std::min<size_t>(i / kLegendPerRow, std::size(kLegendRows) - 1)];
        addBox(*this, shown[i].colour, {{x, y - 8}, {16, 16}});
        auto label = chartLabel(shown[i].label, 17, {entry - 26, 24}, TextHAlign::Left);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(x + 22, y);
        addChild(label);
    }
}
