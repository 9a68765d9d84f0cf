// Every kind of engine hit test follows one rule: a node that cannot be seen takes no touch. Scale 0
// on an axis (no inverse transform) or a hidden node or ancestor lets the touch through; a visible
// node at its normal scale, or mirrored at -1, is hit exactly where it is seen.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "engine/ui/button_menu.h"
#include "engine/ui/table_view.h"
#include "engine/ui/text_input.h"
#include "engine/ui/web_view.h"

using namespace engine;

namespace {

// The seen rectangle of every target at its normal scale: (0..200, 0..100), centred on (100, 50). The
// probe lies inside it and inside the raw content size at the world origin, where a node without an
// inverse used to be hit.
constexpr Size kSize{200, 100};
constexpr Vec2 kCentre{100, 50};
// The probe is off centre on purpose. Mirrored on x, the point (40, 30) falls on the node's own
// (160, 30), and mirrored on both axes on (160, 70). Both are still inside 200 x 100, so a
// mirrored node must be hit.
constexpr Vec2 kProbe{40, 30};

// Each invertible case is checked by a round trip: the point goes through the matrix and then
// through its inverse, and must come back. For "scaled and moved", (13, -4) becomes (2 * 13 + 30,
// 0.5 * -4 - 7) = (56, -9) on the way out.
TEST(AffineTransform, InvertsWhatCanBeUndoneAndReportsWhatCannot) {
    struct Case {
        const char* name;
        AffineTransform m;
        bool invertible;
    };
    // The proportional rows have no zero on the diagonal, yet their determinant is 1 * 4 - 2 * 2 =
    // 0. The infinite case is the opposite: its determinant is not zero, so comparing with zero
    // alone would let it through.
    const Case cases[] = {
        {"identity", AffineTransform::identity(), true},
        {"scaled and moved", {2, 0, 0, 0.5f, 30, -7}, true},
        {"mirrored", {-1, 0, 0, 1, 10, 0}, true},
        {"scale 0 on x", {0, 0, 0, 1, 5, 5}, false},
        {"scale 0 on y", {1, 0, 0, 0, 5, 5}, false},
        {"scale 0 on both", {0, 0, 0, 0, 5, 5}, false},
        {"rows in proportion (a line)", {1, 2, 2, 4, 0, 0}, false},
        {"not finite", {std::numeric_limits<float>::infinity(), 0, 0, 1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<AffineTransform> inverse = c.m.inverted();
        // A mismatch ends the whole test here, so the inverse is never read when it is absent.
        // Cases that rightly have none stop at the next line.
        ASSERT_EQ(inverse.has_value(), c.invertible);
        if (!inverse) continue;
        Vec2 p{13, -4};
        Vec2 back = inverse->apply(c.m.apply(p));
        EXPECT_NEAR(back.x, p.x, 1e-4);
        EXPECT_NEAR(back.y, p.y, 1e-4);
    }
}

// One kind of touch taker, built on the stage, and how to tell that it answered a tap.
struct Kind {
    const char* name;
    // Makes the target (content size kSize) and adds it under `holder`; answers the count of taps it took.
    std::function<std::function<int()>(Node& holder, Node*& target)> build;
};

// Held through a shared_ptr by both the tap callback and the function that build returns, so the
// count outlives the call to build.
struct Counter {
    int n = 0;
};

// One object is both data source and delegate. Its four cells of 50 x 100, side by side, add up to
// the 200 x 100 of kSize.
struct Table : TableViewDataSource, TableViewDelegate {
    int touched = 0;
    size_t numberOfCells(TableView&) override { return 4; }
    Size cellSize(TableView&, size_t) override { return {50, 100}; }
    RefPtr<TableViewCell> cellAtIndex(TableView& t, size_t) override {
        // A cell is reused when the table has one to spare. The queue can come back empty, and
        // then a new cell is made.
        RefPtr<TableViewCell> cell = t.dequeueCell();
        return cell ? cell : TableViewCell::create();
    }
    void cellTouched(TableView&, TableViewCell&) override { ++touched; }
};

// A node placed so that its content is seen at (0..200, 0..100).
void placeAtTheCorner(Node& n) {
    // The anchor must count for the position, or kCentre would not be the node's middle. With the
    // anchor in the middle a mirrored node turns about its own centre and keeps the same seen
    // rectangle; anchored at a corner it would flip out of it.
    n.setIgnoreAnchorPointForPosition(false);
    n.setAnchorPoint({0.5f, 0.5f});
    n.setPosition(kCentre);
}

RefPtr<Node> picture() {
    auto n = Node::create();
    n->setContentSize(kSize);
    return n;
}

// The table comes from the caller, which has to zero its count between cases; the other kinds make
// their state anew on each build. In every kind `target` is a plain pointer, valid only while the
// tree under `holder` lives.
std::vector<Kind> kinds(std::shared_ptr<Table> table) {
    return {
        {"button",
         [](Node& holder, Node*& target) -> std::function<int()> {
             auto count = std::make_shared<Counter>();
             auto menu = ButtonMenu::create();
             auto button = Button::create(picture(), nullptr, nullptr, [count](MenuItem&) { ++count->n; });
             placeAtTheCorner(*button);
             target = button.get();
             menu->addChild(button);
             holder.addChild(menu);
             return [count] { return count->n; };
         }},
        {"toggle",
         [](Node& holder, Node*& target) -> std::function<int()> {
             auto count = std::make_shared<Counter>();
             auto menu = ButtonMenu::create();
             // The two inner buttons get no callback, so only the toggle's own callback counts.
             auto toggle = Toggle::create({Button::create(picture()), Button::create(picture())},
                                          [count](MenuItem&) { ++count->n; });
             placeAtTheCorner(*toggle);
             target = toggle.get();
             menu->addChild(toggle);
             holder.addChild(menu);
             return [count] { return count->n; };
         }},
        {"table view",
         [table](Node& holder, Node*& target) -> std::function<int()> {
             auto view = TableView::create(table.get(), kSize);
             view->setDelegate(table.get());
             view->reload();
             placeAtTheCorner(*view);
             target = view.get();
             holder.addChild(view);
             return [table] { return table->touched; };
         }},
        {"text input",
         [](Node& holder, Node*& target) -> std::function<int()> {
             auto input =
                 TextInput::create("name", std::string(SEMBA_FIXTURE_DIR) + "/fonts/ComicNeue-Bold.otf", 30, kSize);
             placeAtTheCorner(*input);
             target = input.get();
             holder.addChild(input);
             // There is no tap callback here: being attached is the sign that the tap was
             // answered. The plain pointer means this may be called only while the scene is alive.
             return [input = input.get()] { return input->isAttached() ? 1 : 0; };
         }},
        {"node listener",
         [](Node& holder, Node*& target) -> std::function<int()> {
             auto count = std::make_shared<Counter>();
             auto node = picture();
             placeAtTheCorner(*node);
             auto listener = TouchListener::create();
             // If an unseen node's listener took the touch after all, it would also keep it from
             // the floor, and both checks in the test would notice.
             listener->setSwallowTouches(true);
             listener->onBegan = [count](const Touch&) {
                 ++count->n;
                 return true;
             };
             Director::get().eventDispatcher().addListener(listener, node.get());
             target = node.get();
             holder.addChild(node);
             return [count] { return count->n; };
         }},
        {"web view (its page takes touches itself)",
         [](Node& holder, Node*& target) -> std::function<int()> {
             auto view = WebView::create();
             view->setContentSize(kSize);
             placeAtTheCorner(*view);
             target = view.get();
             holder.addChild(view);
             auto* backend = static_cast<NullWebViewBackend*>(view->backend());
             // This reports whether the page is showing, not a count of taps, so the tap itself
             // plays no part in the answer.
             return [backend] { return backend->visible() ? 1 : 0; };
         }},
    };
}

struct Look {
    const char* name;
    std::function<void(Node& target, Node& holder)> apply;
    bool seen;
};

// A negative scale can be undone and a zero one cannot, which is why -1 counts as seen. Looks that
// act on the holder check that the target heeds its ancestors too.
const Look kLooks[] = {
    {"visible at its normal scale", [](Node&, Node&) {}, true},
    {"mirrored (scale -1 on x)", [](Node& t, Node&) { t.setScaleX(-1); }, true},
    {"mirrored on both axes", [](Node& t, Node&) { t.setScale(-1, -1); }, true},
    {"scale 0 on x", [](Node& t, Node&) { t.setScaleX(0); }, false},
    {"scale 0 on y", [](Node& t, Node&) { t.setScaleY(0); }, false},
    {"scale 0 on both", [](Node& t, Node&) { t.setScale(0); }, false},
    {"a parent at scale 0", [](Node&, Node& h) { h.setScale(0); }, false},
    {"hidden", [](Node& t, Node&) { t.setVisible(false); }, false},
    {"an invisible parent", [](Node&, Node& h) { h.setVisible(false); }, false},
};

TEST(HitTest, ANodeThatCannotBeSeenTakesNoTouchWhateverKindItIs) {
    auto table = std::make_shared<Table>();
    for (const Kind& kind : kinds(table)) {
        for (const Look& look : kLooks) {
            SCOPED_TRACE(std::string(kind.name) + ", " + look.name);
            // The table outlives each round, so a touch left over from a visible look would read
            // as an answer in the next unseen one.
            table->touched = 0;
            Driver driver;
            auto scene = Scene::create();
            // Whatever the target lets through lands here.
            auto floor = Node::create();
            int floorTouches = 0;
            auto below = TouchListener::create();
            // The floor never looks at the touch's position, so it needs no size to count whatever
            // reaches it.
            below->onBegan = [&](const Touch&) {
                ++floorTouches;
                return true;
            };
            Director::get().eventDispatcher().addListener(below, floor.get());
            scene->addChild(floor, -1);
            auto holder = Node::create();
            scene->addChild(holder);
            Node* target = nullptr;
            // The target exists only after build has filled it in, so the look is applied
            // afterwards. Scene and nodes are new for each pair, so looks do not add up.
            std::function<int()> answered = kind.build(*holder, target);
            look.apply(*target, *holder);
            driver.runScene(scene);
            driver.step();

            // The direct question comes before the tap, which may change the target's state. The
            // real delivery must then agree with it.
            EXPECT_EQ(target->takesTouchAt(kProbe), look.seen);
            driver.tap(kProbe);
            EXPECT_EQ(answered() > 0, look.seen);
            if (!look.seen) { EXPECT_EQ(floorTouches, 1) << "the touch goes on to what lies below"; }
        }
    }
}

TEST(HitTest, TheDispatcherNamesTheNodeThatWouldAnswerWithoutPressingIt) {
    Driver driver;
    auto scene = Scene::create();
    auto menu = ButtonMenu::create();
    int presses = 0;
    auto shown = Button::create(picture(), nullptr, nullptr, [&](MenuItem&) { ++presses; });
    placeAtTheCorner(*shown);
    auto growing = Button::create(picture(), nullptr, nullptr, [&](MenuItem&) { ++presses; });
    // Probed at its own position, away from the first button, so only its scale decides whether it
    // answers there.
    growing->setPosition(500, 300);
    growing->setScale(0);
    menu->addChild(shown);
    menu->addChild(growing);
    scene->addChild(menu);
    driver.runScene(scene);

    EventDispatcher& dispatcher = Director::get().eventDispatcher();
    EXPECT_EQ(dispatcher.nodeAnswering(kProbe), shown.get());
    EXPECT_EQ(dispatcher.nodeAnswering({500, 300}), nullptr);
    EXPECT_FALSE(shown->isPressed());
    // No frame is stepped between the scale change and the next question, so the answer has to
    // follow the node's present scale.
    growing->setScale(1);
    EXPECT_EQ(dispatcher.nodeAnswering({500, 300}), growing.get());
    // A disabled dispatcher names nobody, even at the point where the first button answered
    // before.
    dispatcher.setEnabled(false);
    EXPECT_EQ(dispatcher.nodeAnswering(kProbe), nullptr);
    // Both buttons share this counter, so it shows that none of the questions above set off a
    // callback.
    EXPECT_EQ(presses, 0);
}

}  // namespace
