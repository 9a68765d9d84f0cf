/*
 * Counts play time frame by frame and, once the day's limit is reached, has the running screen
 * finish before the goodbye comes. advance() adds up the frames and calls check() about once a
 * second, which rereads the limit and the date. Reaching the limit sets ending_, which stops the
 * counting and lets askRunningScreen() send a numbered request. screenEnded() accepts an answer
 * only while its number is still current, and reopen() cancels a pending one and resumes counting.
 */
#include "ui/play_timer.h"

#include <cstdio>
#include <cstdlib>

#include "core/grown_up_settings.h"
#include "core/lumo_user_data.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/scheduler.h"
#include "services/host_bridge.h"
#include "ui/lumo_gui.h"
#include "ui/lumo_screen.h"
#include "ui/screen_table.h"

namespace {
constexpr const char* kTag = "PlayTimer";
}

PlayTimer::PlayTimer() = default;

PlayTimer::~PlayTimer() {
    if (started_) engine::Director::get().scheduler().unscheduleUpdate(this);
}

PlayTimer& PlayTimer::current() {
    static PlayTimer unowned;
    PlayTimer* owned = engine::Current<PlayTimer>::get();
    return owned ? *owned : unowned;
}

void PlayTimer::start() {
    load();
    limit_ = limitSeconds();
    engine::log(kTag, "today (%s) %.2f s played, the limit %.0f s", day_.c_str(), used_, limit_);
    // A repeated start rereads the count and limit but must not schedule a second update, which
    // would count each frame twice.
    if (started_) return;
    started_ = true;
    engine::Director::get().scheduler().scheduleUpdate(this, 0, [this](float dt) { advance(dt); });
}

void PlayTimer::load() {
    day_ = HostBridge::get().localDate();
    used_ = 0;
    const std::string stored = LumoUserData::LoadStringData(kUsedKey, "");
    const size_t space = stored.find(' ');
    if (space != std::string::npos && stored.compare(0, space, day_) == 0) {
        const double seconds = std::strtod(stored.c_str() + space + 1, nullptr);
        // Text that is not a number parses as 0 and leaves the count at 0, as do negative values.
        if (seconds > 0) used_ = seconds;
    }
}

void PlayTimer::save() {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", used_);
    LumoUserData::SaveStringData(kUsedKey, day_ + " " + seconds);
    sinceSave_ = 0;
}

double PlayTimer::limitSeconds() const { return grown_up::playTimeMinutes() * 60.0; }

void PlayTimer::advance(double dt) {
    if (!ending_) {
        used_ += dt;
        sinceSave_ += dt;
    }
    sinceCheck_ += dt;
    // The tolerance absorbs rounding when sixty steps of 1/60 add up to just under 1. Reaching the
    // limit triggers the check in that same frame.
    if (sinceCheck_ + 1e-9 >= kCheckEvery || (!ending_ && limitReached())) check();
    if (sinceSave_ >= kSaveEvery) save();
}

bool PlayTimer::limitReached() const { return limit_ > 0 && used_ >= limit_; }

void PlayTimer::check() {
    sinceCheck_ = 0;
    limit_ = limitSeconds();
    const std::string today = HostBridge::get().localDate();
    if (today != day_) {
        engine::log(kTag, "a new day (%s): today's play starts from 0", today.c_str());
        day_ = today;
        used_ = 0;
        save();
    }
    if (!ending_ && limitReached()) {
        engine::log(kTag, "today's play time is up (%.0f s)", used_);
        // Set before the screen is asked, because screenEnded() ignores an answer while this is
        // false.
        ending_ = true;
        save();
    }
    if (ending_) askRunningScreen();
}

void PlayTimer::askRunningScreen() {
    // In a fade there is no screen to ask; the one that comes is asked then.
    auto* screen = dynamic_cast<LumoScreen*>(LumoGUI::runningScreen());
    if (!screen || screen == asked_.get()) return;
    asked_ = screen;
    const unsigned request = ++request_;
    // The screen may answer at once or later, and the timer is reached through current() by then.
    screen->endPlayGently([request] { PlayTimer::current().screenEnded(request); });
}

void PlayTimer::screenEnded(unsigned request) {
    if (!ending_ || request != request_) return;
    ++request_;  // answered: a second call of the same answer does nothing
    engine::log(kTag, "play ended gently; the goodbye comes");
    LumoGUI::resetState();
    ScreenTable::go("goodbye", kGoodbyeFade);
}

void PlayTimer::reopen() {
    limit_ = limitSeconds();
    ending_ = false;
    // Forgetting the screen lets the same one be asked again when the limit is next reached.
    asked_ = nullptr;
    ++request_;
    save();
}

void PlayTimer::giveMoreTime() {
    const double limit = limitSeconds();
    // With a 30 minute limit used up, 1800 s becomes 1200, leaving 600. A 5 minute limit gives
    // -300, raised to 0 below.
    if (limit > 0 && used_ > limit - kMoreMinutes * 60.0) used_ = limit - kMoreMinutes * 60.0;
    if (used_ < 0) used_ = 0;
    engine::log(kTag, "ten more minutes");
    reopen();
}

void PlayTimer::switchOff() {
    // Must come before reopen(), which rereads the limit; 0 keeps limitReached() false.
    grown_up::setPlayTimeMinutes(0);
    engine::log(kTag, "the timer is off");
    reopen();
}
