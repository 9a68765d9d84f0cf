// The grown-up check: its sums (every answer equally likely, every number readable in both languages),
// children tapping at random against its real rules and its real buttons, the lock after three wrong
// answers and its end, and touches taken at once when it opens from the rating dialog's close.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <random>

#include "config/settings.h"
#include "engine/platform/director.h"
#include "engine/platform/random.h"
#include "engine/ui/button_menu.h"
#include "parents_support.h"
#include "ui/grown_up_check_rules.h"

using namespace engine;
using Rules = GrownUpCheckRules;

namespace {

class GrownUpChecks : public screen_test::ParentsTest {
protected:
    // The check over the settings screen, from its web page button.
    void openCheck() {
        ASSERT_TRUE(driver->tapNode("info"));
        driver->runFor(0.3);
        ASSERT_EQ(LumoGUI::shownDialog(), "grown_up");
    }
    bool visible(const char* name) const {
        Node* node = driver->find(name);
        return node && node->isVisible();
    }
    static bool webPageOpened() {
        const auto all = LinkOpener::opened();
        return std::find(all.begin(), all.end(), semba::settings::kMakerWebPageUrl) != all.end();
    }
};

TEST(GrownUpCheckSums, EveryAnswerDigitIsEquallyLikelyAndEveryNumberReadsBackInBothLanguages) {
    for (int n = 1; n <= 99; ++n)
        for (bool english : {true, false})
            EXPECT_EQ(screen_test::numberInWords(Rules::numberInWords(n, english)), n)
                << n << " " << Rules::numberInWords(n, english);
    EXPECT_EQ(Rules::inWords({34, 21}, true), "thirty-four plus twenty-one");
    EXPECT_EQ(Rules::inWords({34, 21}, false), "tiga puluh empat tambah dua puluh satu");
    EXPECT_EQ(Rules::inWords({10, 11}, false), "sepuluh tambah sebelas");
    EXPECT_EQ(Rules::inWords({12, 40}, false), "dua belas tambah empat puluh");
    EXPECT_EQ(Rules::inWords({19, 70}, true), "nineteen plus seventy");

    engine::seedRandom(7);
    constexpr int kDraws = 90000;
    std::array<int, 10> first{}, last{};
    for (int i = 0; i < kDraws; ++i) {
        const Rules::Sum sum = Rules::drawSum();
        ASSERT_GE(sum.first, 1);
        ASSERT_GE(sum.second, 1);
        ASSERT_GE(sum.answer(), 10);
        ASSERT_LE(sum.answer(), 99);
        ++first[sum.answer() / 10];
        ++last[sum.answer() % 10];
    }
    EXPECT_EQ(first[0], 0);
    for (int d = 1; d <= 9; ++d) EXPECT_NEAR(first[d], kDraws / 9, kDraws / 9 / 20) << "first digit " << d;
    for (int d = 0; d <= 9; ++d) EXPECT_NEAR(last[d], kDraws / 10, kDraws / 10 / 20) << "last digit " << d;
}

// A child at the check, tapping at its own pace: one tap each kTapSeconds, the check opened again
// kReopenSeconds after it closed; a child who made kBoredTaps taps without the check closing closes it.
constexpr double kTapSeconds = 0.4, kReopenSeconds = 1.0;
constexpr int kBoredTaps = 20;
constexpr int kAttempts = 10000;

// What a tap of a strategy lands on: a digit, the close button or nothing.
struct Tap {
    int digit = -1;
    bool close = false;
};
// Chooses the next tap, given the rules (a reader reads the sum; the others ignore it) and the number
// of taps made at this showing.
using Strategy = std::function<Tap(const Rules&, int)>;

struct Rates {
    double perAnswer;  // passes per judged answer, the lock aside
    double withLock;   // passes per showing, the lock kept, at the child's pace
};

// Runs kAttempts showings of the check against its rules, each with new sums as the dialog draws
// them, with the lock kept across them or forgotten before each one.
double passRate(const Strategy& strategy, bool keepLock) {
    GrownUpCheckMemory memory;
    double now = 0;
    int passes = 0, judged = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!keepLock) memory = {};
        Rules rules(memory);
        bool lockShown = rules.isLocked(now), done = false;
        for (int taps = 0; !done && taps < kBoredTaps; ++taps) {
            now += kTapSeconds;
            // The dialog asks new sums once its lock is over.
            if (lockShown && !rules.isLocked(now)) {
                rules.restart();
                lockShown = false;
            }
            const Tap tap = strategy(rules, taps);
            if (tap.close) break;
            if (tap.digit < 0 || lockShown) continue;  // the digits are hidden while locked
            switch (rules.type(tap.digit, now)) {
                case Rules::Step::Typing:
                case Rules::Step::NextSum: break;
                case Rules::Step::Passed:
                    ++passes, ++judged;
                    done = true;
                    break;
                case Rules::Step::Wrong:
                    ++judged;
                    done = true;
                    break;
                case Rules::Step::Locked:
                    ++judged;
                    lockShown = true;
                    break;
            }
        }
        now += kReopenSeconds;
    }
    return keepLock ? static_cast<double>(passes) / kAttempts : static_cast<double>(passes) / std::max(judged, 1);
}

TEST_F(GrownUpChecks, ChildrenTappingAtRandomPassFarLessThanOnceInAThousandAndAReaderPassesAtOnce) {
    PlayState::current().language = LANG_EN;
    open();
    openCheck();
    // The real buttons, where a finger anywhere on the frame lands.
    std::array<MenuItem*, 10> digits{};
    for (int d = 0; d < 10; ++d) {
        digits[d] = dynamic_cast<MenuItem*>(driver->find("digit" + std::to_string(d)));
        ASSERT_NE(digits[d], nullptr);
    }
    auto* close = dynamic_cast<MenuItem*>(driver->find("grownUpClose"));
    ASSERT_NE(close, nullptr);
    const Size frame = Director::get().visibleSize();

    std::mt19937 child(12345);
    auto anyDigit = [&] { return Tap{std::uniform_int_distribution<int>(0, 9)(child)}; };
    auto anywhere = [&](const Rules&, int) {
        const Vec2 at{std::uniform_real_distribution<float>(0, frame.width)(child),
                      std::uniform_real_distribution<float>(0, frame.height)(child)};
        for (int d = 0; d < 10; ++d)
            if (digits[d]->hitTest(at)) return Tap{d};
        return Tap{-1, close->hitTest(at)};
    };
    auto mashing = [&](const Rules&, int) { return anyDigit(); };
    auto fixed = [](const Rules&, int taps) { return Tap{"1212"[taps % 4] - '0'}; };
    auto oneRightDigit = [&](const Rules& rules, int taps) {
        return taps == 0 ? Tap{rules.asked().answer() / 10} : anyDigit();
    };
    struct Child {
        const char* name;
        Strategy strategy;
        bool told;  // told one right digit: only the lock keeps it under one in a thousand
    };
    const Child children[] = {{"random taps anywhere", anywhere, false},
                              {"mashing the digit buttons", mashing, false},
                              {"a fixed answer (1 2 1 2)", fixed, false},
                              {"one right digit then random digits", oneRightDigit, true}};
    std::printf("grown-up check, %d showings each; a tap each %.1f s, reopened after %.1f s:\n", kAttempts, kTapSeconds,
                kReopenSeconds);
    for (const Child& c : children) {
        SCOPED_TRACE(c.name);
        const Rates rates{passRate(c.strategy, false), passRate(c.strategy, true)};
        std::printf("  %-36s per answer (no lock) %.5f, per showing with the lock %.5f\n", c.name, rates.perAnswer,
                    rates.withLock);
        EXPECT_LE(rates.withLock, 1.0 / 1000);
        if (!c.told) { EXPECT_LE(rates.perAnswer, 1.0 / 1000); }
    }

    // A reader reads each sum in the words the dialog shows and passes at the first try, every time.
    for (bool english : {true, false}) {
        GrownUpCheckMemory memory;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            Rules rules(memory);
            Rules::Step step = Rules::Step::Typing;
            for (int sum = 0; sum < Rules::kSums; ++sum) {
                const std::string answer =
                    std::to_string(screen_test::sumInWords(Rules::inWords(rules.asked(), english)));
                for (char d : answer) step = rules.type(d - '0', attempt * 10.0);
            }
            ASSERT_EQ(step, Rules::Step::Passed) << attempt;
        }
    }
}

TEST_F(GrownUpChecks, ThreeWrongAnswersLockItForAMinuteWithACalmMessageAndThenItAsksAgain) {
    struct Case {
        int language;
        const char* message;
        bool leftOpen;  // the lock ends while the check is shown, or it is opened again after the lock
    };
    for (const Case& c :
         {Case{LANG_EN, "Please ask a grown-up", true}, Case{LANG_IN, "Minta bantuan orang tua", false}}) {
        SCOPED_TRACE(c.message);
        PlayState::current().language = c.language;
        PlayState::current().grownUpCheck = {};
        LinkOpener::clearOpened();
        open();
        for (int wrong = 1; wrong <= 2; ++wrong) {
            openCheck();
            ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver, false));
            driver->runFor(0.6);
            EXPECT_FALSE(LumoGUI::anyDialogUp()) << wrong;
        }
        openCheck();
        ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver, false));
        const double lockedAt = Director::get().totalTime();
        // The third stays up with the message in place of the sum and the digits.
        ASSERT_EQ(LumoGUI::shownDialog(), "grown_up");
        EXPECT_TRUE(visible("lockMessage"));
        EXPECT_EQ(text("lockMessage"), c.message);
        EXPECT_FALSE(visible("prompt"));
        EXPECT_FALSE(visible("digit5"));
        EXPECT_TRUE(visible("grownUpClose"));
        for (int d = 0; d < 10; ++d) driver->tapNode("digit" + std::to_string(d));
        // Closed and opened again within the minute, it is still locked and nobody can answer it.
        ASSERT_TRUE(driver->tapNode("grownUpClose"));
        driver->runFor(30);
        openCheck();
        EXPECT_TRUE(visible("lockMessage"));
        EXPECT_FALSE(screen_test::answerGrownUpCheck(*driver));
        if (!c.leftOpen) {
            ASSERT_TRUE(driver->tapNode("grownUpClose"));
            driver->runFor(lockedAt + Rules::kLockSeconds - Director::get().totalTime() + 0.1);
            openCheck();
        } else {
            driver->runFor(lockedAt + Rules::kLockSeconds - Director::get().totalTime() - 0.5);
            EXPECT_TRUE(visible("lockMessage"));
            driver->runFor(0.6);
        }
        EXPECT_FALSE(webPageOpened());
        // The minute is over: a sum again, and the right answer passes.
        EXPECT_FALSE(visible("lockMessage"));
        EXPECT_TRUE(visible("digit5"));
        ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver));
        driver->runFor(0.3);
        EXPECT_TRUE(webPageOpened());
    }
}

TEST_F(GrownUpChecks, ARightAnswerStartsTheCountOfWrongOnesAfresh) {
    open();
    for (bool right : {false, false, true, false, false}) {
        openCheck();
        ASSERT_TRUE(screen_test::answerGrownUpCheck(*driver, right));
        driver->runFor(0.6);
        EXPECT_FALSE(LumoGUI::anyDialogUp()) << "no lock after two wrong answers in a row";
    }
}

TEST_F(GrownUpChecks, OpenedFromTheRatingDialogsCloseItTakesTheFirstTapAtOnce) {
    open();
    ASSERT_TRUE(driver->tapNode("feedback"));
    driver->runFor(0.3);
    ASSERT_TRUE(driver->tapNode("star4"));
    ASSERT_TRUE(driver->runUntil([] { return LumoGUI::isShowing("grown_up"); }, 2.0));
    // A parent who answers the moment it shows: every digit counts.
    for (int sum = 0; sum < Rules::kSums; ++sum) {
        const int asked = screen_test::askedSum(*driver);
        ASSERT_GE(asked, 10);
        const std::string digits = std::to_string(asked);
        ASSERT_TRUE(driver->tapNode(std::string("digit") + digits[0]));
        EXPECT_EQ(text("typed"), std::string(1, digits[0]) + " _");
        ASSERT_TRUE(driver->tapNode(std::string("digit") + digits[1]));
    }
    driver->runFor(0.6);
    EXPECT_TRUE(hostCalled("showRate"));
    EXPECT_TRUE(Director::get().eventDispatcher().isEnabled());
}

}  // namespace
