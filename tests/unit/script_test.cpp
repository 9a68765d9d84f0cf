// Scripted runs: steps drive the real dispatcher, expectations fail the run with their line numbers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "host/script.h"
#include "test_support.h"

using namespace engine;

// Runs small scripts through a ScriptRunner on a Driver and checks what they did to a scene. The
// first test listens for touches and keys on a button, records them in one shared list, and
// compares that list, the step count, the failures and the driver's clock after the run. The
// second feeds in scripts and files that must be refused before the clock moves, each on a fresh
// Driver and scene.
TEST(Script, StepsReachTheSceneAndFailedExpectationsAreReportedByLine) {
    Driver driver;
    auto scene = Scene::create();
    auto button = Node::create();
    button->setName("button");
    button->setContentSize({100, 100});
    button->setPosition(200, 200);
    scene->addChild(button);
    driver.runScene(scene);
    std::vector<std::string> seen;
    auto touch = TouchListener::create();
    touch->onBegan = [&](const Touch& t) {
        seen.push_back("down " + std::to_string(int(t.location.x)));
        return true;
    };
    touch->onEnded = [&](const Touch& t) { seen.push_back("up " + std::to_string(int(t.location.x))); };
    Director::get().eventDispatcher().addListener(touch, button);
    auto keys = KeyboardListener::create();
    keys->onPressed = [&](KeyCode k) {
        seen.push_back("key " + std::to_string(int(k)));
        // The script's "expect log back pressed" looks for this line, so it passes only because
        // "key back" comes before it.
        log("test", "back pressed");
    };
    Director::get().eventDispatcher().addListener(keys, button);

    testing_support::TempDir dir;
    ScriptRunner runner(driver);
    auto result = runner.run(
        "# a comment\n"
        "wait 0.5\n"
        "tap button   # a comment after a step\n"
        "drag 10 10 40 40 0.1\n"
        "key back\n"
        "expect exists button\n"
        "expect visible button\n"
        "expect log back pressed\t# the blanks before it are no part of the text\n"
        "expect missing button\n"   // line 9 fails
        "expect played sfx/none\n"  // line 10 fails
        "dump " +
        dir / "tree.json" +
        " button\n"
        "screenshot " +
        dir / "x.png" + "\n");  // no renderer: fails
    // Twelve lines less the comment make 11 steps. The three that fail still count, and the run
    // goes on past each of them.
    EXPECT_EQ(result.steps, 11);
    EXPECT_FALSE(result.usage);
    EXPECT_EQ(result.failures,
              (std::vector<std::string>{"line 9: expected missing button", "line 10: expected played sfx/none",
                                        "line 12: could not save screenshot " + dir / "x.png"}));
    // The tap lands on the button's middle, 200 + 100 / 2 = 250. The drag starts at 10, outside
    // the button, and is still delivered to its listener.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 250", "up 250", "down 10", "up 40", "key 6"}));
    // The wait gives 0.5 s, the tap 2 frames, the drag 6 frames for its 0.1 s plus 2 more, and the
    // key 2, at 60 frames a second: 0.7 s in all. Expectations, the dump and the screenshot add no
    // time.
    EXPECT_NEAR(driver.time(), 0.5 + 2.0 / 60 + 8.0 / 60 + 2.0 / 60, 1e-9);
    std::ifstream tree(dir / "tree.json");
    std::stringstream text;
    text << tree.rdbuf();
    EXPECT_NE(text.str().find("\"name\":\"button\""), std::string::npos);
}

// A line that is not a step, or a number out of its range, refuses the whole script before anything
// runs; so does a script file that is not a regular file of at most a few MiB.
TEST(Script, ALineItCannotUnderstandIsAUsageErrorAndNothingRuns) {
    struct Case {
        std::string script;
        std::string failure;
    };
    // The frame limit equals the longest wait: 3600 s * 60 = 216000. The counts cover one that
    // fits an int, one too big for 64 bits and a negative one; nan matters because it compares
    // false with both bounds.
    const Case cases[] = {
        {"wait 1\njump 3", "line 2: unknown step jump"},
        {"frames 2147483647", "line 1: frames needs a count from 0 to 216000"},
        {"frames 99999999999999999999", "line 1: frames needs a count from 0 to 216000"},
        {"frames -1", "line 1: frames needs a count from 0 to 216000"},
        {"wait 1e300", "line 1: wait needs seconds from 0 to 3600"},
        {"wait nan", "line 1: wait needs seconds from 0 to 3600"},
        {"until title 1e9", "line 1: until needs seconds from 0 to 3600"},
        {"drag 0 0 10 10 1e7", "line 1: drag needs seconds from 0 to 60"},
        {"drag 0 0 1e30 10", "line 1: drag needs x1 y1 x2 y2 from -100000 to 100000"},
        {"down 5", "line 1: down needs x y from -100000 to 100000"},
        {"key nothing", "line 1: unknown key nothing"},
        {"wait 1\nexpect nothing here", "line 2: unknown expectation nothing"},
    };
    for (const auto& c : cases) {
        Driver driver;
        driver.runScene(Scene::create());
        ScriptRunner runner(driver);
        const auto result = runner.run(c.script);
        EXPECT_TRUE(result.usage) << c.script;
        EXPECT_EQ(result.failures, std::vector<std::string>{c.failure}) << c.script;
        EXPECT_EQ(driver.time(), 0.0) << c.script;  // not even the good lines before it ran
    }

    testing_support::TempDir dir;
    // Asserted because a fifo that was never made would be refused as missing, and the case would
    // pass without testing a fifo.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // One byte over the limit and all '#', so the text is a mere comment and only its size can get
    // it refused.
    std::ofstream(dir / "large.script") << std::string(kMaxScriptBytes + 1, '#');
    std::ofstream(dir / "good.script") << "frames 2\n";
    std::filesystem::create_symlink(dir / "good.script", dir / "link.script");
    const std::pair<std::string, bool> files[] = {
        {"/dev/zero", false},     {dir / "fifo", false},       {dir / "large.script", false}, {dir.path(), false},
        {dir / "missing", false}, {dir / "good.script", true}, {dir / "link.script", true},
    };
    for (const auto& [path, taken] : files) {
        EXPECT_EQ(checkScriptFile(path).empty(), taken) << path;
        Driver driver;
        driver.runScene(Scene::create());
        const auto result = ScriptRunner(driver).runFile(path);
        EXPECT_EQ(result.usage, !taken) << path;
        // "frames 2" is one step, however many frames it runs.
        EXPECT_EQ(result.steps, taken ? 1 : 0) << path;
    }
}
