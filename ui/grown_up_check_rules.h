// The grown-up check's rules, apart from its drawing: the dialog of ui/grown_up_check.cpp shows them and
// bench/grown_up_check_bench.cpp measures them against children tapping at random.
//
// The check asks two sums written in words ("thirty-four plus twenty-one"), one after the other, each
// answered with two digits. Each answer is drawn evenly from 10..99, so every first digit 1-9 and every
// last digit 0-9 is equally likely and no tapped pattern is right more often than another; the four
// digits are judged together once the last one is typed, so nothing tells which sum was wrong. Three
// wrong answers in a row lock the check for 60 s of action time; while it is locked it takes no digit
// and passes nothing. The count and the lock live in a GrownUpCheckMemory (the play state's, in the
// app), so they outlast one showing of the dialog within the run. Main thread.
#pragma once

#include <array>
#include <string>

#include "core/play_state.h"

class GrownUpCheckRules {
public:
    static constexpr int kSums = 2;
    static constexpr int kLowestAnswer = 10;
    static constexpr int kHighestAnswer = 99;
    static constexpr int kWrongAnswersBeforeLock = 3;
    static constexpr double kLockSeconds = 60;

    struct Sum {
        int first = 0;
        int second = 0;
        int answer() const { return first + second; }
    };
    // What a typed digit led to. Locked: the check is locked (this answer locked it, or it was locked
    // already and the digit was not taken).
    enum class Step { Typing, NextSum, Passed, Wrong, Locked };

    // Draws the sums from the shared random engine.
    explicit GrownUpCheckRules(GrownUpCheckMemory& memory);

    // Draws new sums and forgets what was typed.
    void restart();
    bool isLocked(double now) const;
    // Seconds until the lock ends; 0 when not locked.
    double lockLeft(double now) const;
    // The sum asked now, and which of the two it is (0 or 1).
    const Sum& asked() const { return _sums[_index]; }
    int askedIndex() const { return _index; }
    // The digits typed for the sum asked now.
    const std::string& typed() const { return _typed; }

    Step type(int digit, double now);

    // "thirty-four plus twenty-one" / "tiga puluh empat tambah dua puluh satu".
    static std::string inWords(const Sum& sum, bool english);
    // 1..99 in words.
    static std::string numberInWords(int n, bool english);
    static Sum drawSum();

private:
    GrownUpCheckMemory& _memory;
    std::array<Sum, kSums> _sums;
    int _index = 0;
    bool _allRight = true;
    std::string _typed;
};
