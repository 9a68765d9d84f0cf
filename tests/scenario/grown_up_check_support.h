// Answers the grown-up check the way a reading adult does: reads each sum written in words on the
// prompt and taps its digits (or a wrong answer). Both languages.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/scene/label.h"
#include "engine/testing/driver.h"
#include "ui/lumo_gui.h"

namespace screen_test {

// The value of a number written in words in either language ("thirty-four", "tiga puluh empat",
// "dua belas", "sebelas"), 0 when it is none.
inline int numberInWords(std::string text) {
    for (char& c : text)
        if (c == '-') c = ' ';
    const char* id[] = {"satu", "dua", "tiga", "empat", "lima", "enam", "tujuh", "delapan", "sembilan"};
    const char* en[] = {"one",     "two",     "three",     "four",     "five",    "six",      "seven",
                        "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen", "fourteen",
                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    const char* tens[] = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    std::istringstream words(text);
    int total = 0, last = 0;
    for (std::string w; words >> w;) {
        int value = 0;
        for (int i = 0; i < 9; ++i)
            if (w == id[i]) value = i + 1;
        for (int i = 0; i < 19; ++i)
            if (w == en[i]) value = i + 1;
        for (int i = 0; i < 8; ++i)
            if (w == tens[i]) value = (i + 2) * 10;
        if (w == "sepuluh") value = 10;
        if (w == "sebelas") value = 11;
        if (w == "belas" || w == "puluh") {
            if (!last) return 0;
            total += w == "belas" ? 10 : last * 9;  // the unit before it is already counted once
            last = 0;
            continue;
        }
        if (!value) return 0;
        total += value;
        last = value;
    }
    return total;
}

// The value of a sum written in words ("thirty-four plus twenty-one", "dua tambah sebelas"), 0 when it
// cannot be read.
inline int sumInWords(const std::string& question) {
    for (const std::string op : {" plus ", " tambah "}) {
        const size_t at = question.find(op);
        if (at == std::string::npos) continue;
        const int x = numberInWords(question.substr(0, at)), y = numberInWords(question.substr(at + op.size()));
        return x && y ? x + y : 0;
    }
    return 0;
}

// The sum the shown check asks for now (0 when none is shown or the prompt cannot be read).
inline int askedSum(engine::Driver& driver) {
    auto* prompt = dynamic_cast<engine::Label*>(driver.find("prompt"));
    if (!prompt || !prompt->isVisible() || !LumoGUI::isShowing("grown_up")) return 0;
    return sumInWords(prompt->string().substr(prompt->string().find('\n') + 1));
}

// Taps the answers to both sums (or, with right = false, a wrong first one) once the check is up;
// false when no check is shown.
inline bool answerGrownUpCheck(engine::Driver& driver, bool right = true) {
    driver.runFor(0.3);  // the check's pop-in
    for (int sum = 0; sum < 2; ++sum) {
        const int asked = askedSum(driver);
        if (asked < 10 || asked > 99) return false;
        const bool wrong = !right && sum == 0;
        const std::string digits = std::to_string(wrong ? (asked == 99 ? 98 : asked + 1) : asked);
        for (char d : digits) {
            if (!driver.tapNode(std::string("digit") + d)) return false;
        }
    }
    driver.runFor(0.17);  // the close and the continuation
    return true;
}

}  // namespace screen_test
