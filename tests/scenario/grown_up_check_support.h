// Answers the grown-up check the way a reading adult does: reads the sum written in words on the
// prompt and taps its digits (or a wrong answer). Both languages.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/scene/label.h"
#include "engine/testing/driver.h"
#include "ui/lumo_gui.h"

namespace screen_test {

// The value of a number word in either language, 0 when it is none.
inline int numberWord(const std::string& word) {
    const char* id[] = {"satu", "dua", "tiga", "empat", "lima", "enam", "tujuh", "delapan", "sembilan"};
    const char* en[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    for (int i = 0; i < 9; ++i)
        if (word == id[i] || word == en[i]) return i + 1;
    return 0;
}

// The sum the shown check asks for (0 when none is shown or the prompt cannot be read).
inline int askedSum(engine::Driver& driver) {
    auto* prompt = dynamic_cast<engine::Label*>(driver.find("prompt"));
    if (!prompt || !LumoGUI::isShowing("grown_up")) return 0;
    std::istringstream words(prompt->string().substr(prompt->string().find('\n') + 1));
    std::string a, op, b;
    words >> a >> op >> b;
    const int x = numberWord(a), y = numberWord(b);
    return x && y ? x + y : 0;
}

// Taps the answer (or, with right = false, a wrong one) once the check is up; false when no check is
// shown.
inline bool answerGrownUpCheck(engine::Driver& driver, bool right = true) {
    driver.runFor(0.3);  // the check's pop-in
    const int sum = askedSum(driver);
    if (sum < 10) return false;
    const std::string digits = std::to_string(right ? sum : sum == 18 ? 17 : sum + 1);
    for (char d : digits) {
        if (!driver.tapNode(std::string("digit") + d)) return false;
    }
    driver.runFor(0.17);  // the close and the continuation
    return true;
}

}  // namespace screen_test
