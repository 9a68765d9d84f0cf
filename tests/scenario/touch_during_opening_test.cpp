// No touch is answered by what cannot be seen: on every screen of the table, during its opening while
// the buttons grow from scale 0, a finger at any cell of a grid over the frame reaches only buttons
// that are visible with a non-zero scale at that moment. Each cell is asked twice: which node the
// dispatcher would hand the touch to (asked dry), and what a real tap does (the scene, the dialog and
// the host calls before and after). The coloring book on a 5:4 device reaches paint mode through its
// tool switch, which lies where its hidden OK button used to answer.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "screen_test_support.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;
using screen_test::ScreenTest;

namespace {

struct Device {
    const char* name;
    float width;  // visible width at 768 high
};
const Device kDevices[] = {{"1664x768", 1664}, {"5:4 (1280x1024)", 960}};
// Moments of the opening, in frames after the screen starts.
const int kMoments[] = {1, 6, 15, 30, 45, 70, 100};
constexpr float kCell = 64;

// Seen on the frame: the node and each ancestor visible, none at scale 0 on an axis. Said without the
// engine's own transform inverse, straight from the nodes.
bool seen(const Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible() || node->scaleX() == 0 || node->scaleY() == 0) return false;
    return true;
}

// What a tap can change that the child would notice.
struct Outcome {
    const Scene* scene;
    const Scene* next;
    std::string dialog;
    size_t hostCalls;
    bool operator==(const Outcome&) const = default;
};

class TouchDuringOpening : public ScreenTest {
protected:
    Outcome outcome() const {
        auto& director = Director::get();
        return {director.runningScene(), director.nextScene(), LumoGUI::shownDialog(), host->calls.size()};
    }
    void start(const std::string& name, int frames) {
        ASSERT_TRUE(ScreenTable::go(name, 0));
        driver->step(frames);
    }
};

TEST_F(TouchDuringOpening, EveryCellOfEveryScreenReachesOnlyWhatIsSeen) {
    EventDispatcher& dispatcher = Director::get().eventDispatcher();
    for (const Device& device : kDevices) {
        setFrameWidth(device.width);
        for (const std::string& name : ScreenTable::names()) {
            for (int moment : kMoments) {
                SCOPED_TRACE(std::string(device.name) + ", " + name + ", frame " + std::to_string(moment));
                start(name, moment);
                int failures = 0;
                bool wholeScreenTook = false;
                for (float y = kCell / 2; y < 768 && failures < 3 && !wholeScreenTook; y += kCell)
                    for (float x = kCell / 2; x < device.width && failures < 3 && !wholeScreenTook; x += kCell) {
                        const Vec2 p{x, y};
                        Node* answering = dispatcher.nodeAnswering(p);
                        if (answering && !seen(answering)) {
                            ++failures;
                            ADD_FAILURE() << "(" << x << ", " << y << ") would be answered by \"" << answering->name()
                                          << "\", which cannot be seen";
                        }
                        // A seen button may act; a real tap is sent where none would answer.
                        if (answering) continue;
                        const Outcome before = outcome();
                        driver->touchDown(p);
                        driver->touchUp(p);
                        if (outcome() == before) continue;
                        // Something happened with no button under the finger: only the screen (or the
                        // dialog on top) itself, seen whole, may take a touch anywhere (the opening's
                        // tap to skip). It takes every cell then, so the rest of this moment is left.
                        Node* whole = LumoGUI::openDialog() ? static_cast<Node*>(LumoGUI::openDialog())
                                                            : static_cast<Node*>(LumoGUI::runningScreen());
                        if (!seen(whole)) {
                            ++failures;
                            ADD_FAILURE() << "a tap at (" << x << ", " << y << ") changed the screen with nothing "
                                          << "seen under it";
                        }
                        wholeScreenTook = true;
                    }
            }
        }
    }
}

}  // namespace
