// The daily play timer: how long the child has played today, and the end of play when the grown-ups'
// limit is reached.
//
// It counts the action time of the frames the app runs (the director's scheduler clock), so only time in
// the foreground counts (the frame loop stands still in the background) and a headless scripted run
// counts exactly 1/60 s a frame. Today's count is stored under "PLAY_TIME_USED" as "YYYY-MM-DD SECONDS"
// (the device's local date from the host bridge), written every kSaveEvery seconds of play and when
// the app goes to the background, so closing and opening the app again goes on from there; a count
// of another day reads as nothing, and the date is looked at again every second, so play over
// midnight starts the new day from 0.
//
// The limit is grown_up::playTimeMinutes() (0: none), read every second, so a change on the grown-ups'
// page holds at once. Time is counted with no limit too. When today's count reaches the limit, the
// running screen is asked to end what the child is doing (LumoScreen::endPlayGently) and, once it has,
// the goodbye screen comes; from then on nothing is counted until a grown-up gives more time or turns
// the timer off. A screen that leaves before it has ended (the child pressed home meanwhile) hands the
// request to the next screen.
//
// The app owns one PlayTimer (the AppDelegate) and makes it current; a test owns its own. start()
// schedules the counting on the director's scheduler, after the director is set up. Main thread.
#pragma once

#include <string>

#include "engine/base/current.h"
#include "engine/base/ref.h"

class LumoScreen;

class PlayTimer {
public:
    static constexpr const char* kUsedKey = "PLAY_TIME_USED";
    static constexpr double kSaveEvery = 5;
    static constexpr double kCheckEvery = 1;
    // What the goodbye's "ten more minutes" gives.
    static constexpr int kMoreMinutes = 10;
    // The fade from the ended screen to the goodbye.
    static constexpr double kGoodbyeFade = 0.8;

    PlayTimer();
    ~PlayTimer();
    PlayTimer(const PlayTimer&) = delete;
    PlayTimer& operator=(const PlayTimer&) = delete;

    // Reads today's stored count and starts counting on the director's scheduler.
    void start();
    // Stores today's count now (going to the background).
    void save();

    double usedSeconds() const { return used_; }
    // Today's limit in seconds; 0 for none.
    double limitSeconds() const;
    // Play has ended for today: the goodbye is coming or showing.
    bool hasEnded() const { return ending_; }

    // The grown-up's choices on the goodbye: ten more minutes from now, or no limit at all. Both
    // open play again.
    void giveMoreTime();
    void switchOff();

    static PlayTimer& current();
    using Use = engine::Current<PlayTimer>::Use;

private:
    void advance(double dt);
    bool limitReached() const;
    void check();
    void load();
    void askRunningScreen();
    void screenEnded(unsigned request);
    void reopen();

    std::string day_;
    double used_ = 0;
    double limit_ = 0;  // limitSeconds() as last read
    double sinceSave_ = 0, sinceCheck_ = 0;
    bool started_ = false;
    bool ending_ = false;
    // The screen last asked to end play, and which request it answers.
    engine::RefPtr<LumoScreen> asked_;
    unsigned request_ = 0;
};
