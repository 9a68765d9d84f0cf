/*
 * Draws the two sums, spells them out and judges the typed digits. A digit first meets the lock
 * held in the shared memory, then joins the typed text; a full answer moves on to the next sum or,
 * after the last, settles the whole round. The outcome changes only the shared memory, so after
 * Passed, Wrong or a fresh lock the caller needs restart() before typing can begin again.
 */
#include "ui/grown_up_check_rules.h"

#include <algorithm>

#include "engine/platform/random.h"

namespace {
constexpr const char* kUnitsEn[] = {"",         "one",     "two",     "three",     "four",     "five",    "six",
                                    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                                    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// The first two entries stay empty because numbers below 20 are read whole from kUnitsEn.
constexpr const char* kTensEn[] = {"",      "",      "twenty",  "thirty", "forty",
                                   "fifty", "sixty", "seventy", "eighty", "ninety"};
constexpr const char* kUnitsId[] = {"", "satu", "dua", "tiga", "empat", "lima", "enam", "tujuh", "delapan", "sembilan"};
constexpr int kDigits = 2;  // every answer has two
}  // namespace

GrownUpCheckRules::GrownUpCheckRules(GrownUpCheckMemory& memory) : _memory(memory) { restart(); }

void GrownUpCheckRules::restart() {
    for (Sum& sum : _sums) sum = drawSum();
    _index = 0;
    _allRight = true;
    _typed.clear();
}

// The lock ends exactly at lockedUntil: a digit typed at that moment is taken.
bool GrownUpCheckRules::isLocked(double now) const { return now < _memory.lockedUntil; }

double GrownUpCheckRules::lockLeft(double now) const { return std::max(0.0, _memory.lockedUntil - now); }

GrownUpCheckRules::Step GrownUpCheckRules::type(int digit, double now) {
    if (isLocked(now)) return Step::Locked;
    // The digit must be 0..9, or the character added is no digit.
    _typed += static_cast<char>('0' + digit);
    if (static_cast<int>(_typed.size()) < kDigits) return Step::Typing;
    // One wrong sum keeps the flag false for the round. For 34 + 21 the text must be "55"; answers
    // from 10 to 99 need no padding.
    _allRight = _allRight && _typed == std::to_string(asked().answer());
    if (_index + 1 < kSums) {
        ++_index;
        _typed.clear();
        return Step::NextSum;
    }
    if (_allRight) {
        _memory.wrongInARow = 0;
        return Step::Passed;
    }
    // The third wrong round in a row makes the count 3, which is not below 3, so it falls through
    // to the lock. The count restarts at 0, giving three fresh tries afterwards.
    if (++_memory.wrongInARow < kWrongAnswersBeforeLock) return Step::Wrong;
    _memory.wrongInARow = 0;
    _memory.lockedUntil = now + kLockSeconds;
    return Step::Locked;
}

std::string GrownUpCheckRules::numberInWords(int n, bool english) {
    if (n < 1 || n > 99) return {};
    const int tens = n / 10, units = n % 10;
    if (english) {
        if (n < 20) return kUnitsEn[n];
        return std::string(kTensEn[tens]) + (units ? std::string("-") + kUnitsEn[units] : "");
    }
    if (n < 10) return kUnitsId[n];
    if (n == 10) return "sepuluh";
    if (n == 11) return "sebelas";
    // 14 has units 4 and gives "empat belas"; 10 and 11 have words of their own above.
    if (n < 20) return std::string(kUnitsId[units]) + " belas";
    return std::string(kUnitsId[tens]) + " puluh" + (units ? std::string(" ") + kUnitsId[units] : "");
}

std::string GrownUpCheckRules::inWords(const Sum& sum, bool english) {
    return numberInWords(sum.first, english) + (english ? " plus " : " tambah ") + numberInWords(sum.second, english);
}

GrownUpCheckRules::Sum GrownUpCheckRules::drawSum() {
    const int answer = engine::randomInt(kLowestAnswer, kHighestAnswer);
    // Stopping at answer - 1 keeps both parts at 1 or more, so numberInWords has words for each.
    const int first = engine::randomInt(1, answer - 1);
    return {first, answer - first};
}
