// Scripted runs: steps drive the real dispatcher, expectations fail the run with their line numbers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "host/script.h"
#include "test_support.h"

using namespace engine;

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
    // The listener does not check where the touch is, so it also sees the drag that starts at (10,
    // 10), outside the button. Returning true claims the touch; without that, onEnded would not be
    // called.
    touch->onBegan = [&](const Touch& t) {
        seen.push_back("down " + std::to_string(int(t.location.x)));
        return true;
    };
    touch->onEnded = [&](const Touch& t) { seen.push_back("up " + std::to_string(int(t.location.x))); };
    Director::get().eventDispatcher().addListener(touch, button);
    auto keys = KeyboardListener::create();
    keys->onPressed = [&](KeyCode k) {
        seen.push_back("key " + std::to_string(int(k)));
        // This is the line that the script's "expect log back pressed" looks for.
        log("test", "back pressed");
    };
    Director::get().eventDispatcher().addListener(keys, button);

    testing_support::TempDir dir;
    ScriptRunner runner(driver);
    // The script is one string with a step on each line. Lines are counted from 1 and the opening
    // comment counts as one, so the numbers in the failures match the text as written.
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
        "jump 3\n"  // line 12 is not a step
        "screenshot " +
        dir / "x.png" + "\n");  // no renderer: fails
    EXPECT_EQ(result.steps, 12);
    EXPECT_EQ(result.failures,
              (std::vector<std::string>{"line 9: expected missing button", "line 10: expected played sfx/none",
                                        "line 12: unknown step jump",
                                        "line 13: could not save screenshot " + dir / "x.png"}));
    // The tap lands in the middle of the button, 200 + 100 / 2 = 250. The drag reports its start
    // and its end.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 250", "up 250", "down 10", "up 40", "key 6"}));
    // The wait takes 0.5 s, the tap and the key two frames each, and the drag six frames for its
    // 0.1 s plus two more. Expectations take no time, so the total is 0.7 s.
    EXPECT_NEAR(driver.time(), 0.5 + 2.0 / 60 + 8.0 / 60 + 2.0 / 60, 1e-9);
    std::ifstream tree(dir / "tree.json");
    std::stringstream text;
    text << tree.rdbuf();
    EXPECT_NE(text.str().find("\"name\":\"button\""), std::string::npos);
}
