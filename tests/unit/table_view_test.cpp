// Table view: visible cells and reuse, dragging with bounce and clamping, taps on cells.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/director.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "engine/ui/table_view.h"
#include "render_test_support.h"

using namespace engine;

namespace {

// A strip like the crayon strip: 36 cells of 75 x 162 in a 470 x 180 view, placed at (400, 100).
struct Strip : ::testing::Test, TableViewDataSource, TableViewDelegate {
    Driver driver;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<TableView> table;
    // The first two count which way cellAtIndex went, so tests can tell a recycled cell from a new
    // one.
    int created = 0, reused = 0, scrolls = 0;
    std::vector<size_t> touched;

    size_t numberOfCells(TableView&) override { return 36; }
    Size cellSize(TableView&, size_t) override { return {75, 162}; }
    // Asks the table for a cell that left the view before making one. The tag is set on both
    // paths, because a recycled cell still carries its former index.
    RefPtr<TableViewCell> cellAtIndex(TableView& t, size_t index) override {
        RefPtr<TableViewCell> cell = t.dequeueCell();
        if (cell) {
            ++reused;
        } else {
            ++created;
            cell = TableViewCell::create();
        }
        cell->setTag(static_cast<int>(index));
        return cell;
    }
    void cellTouched(TableView&, TableViewCell& cell) override { touched.push_back(cell.index()); }
    void scrolled(TableView&) override { ++scrolls; }

    // The fixture is both data source and delegate of its own table. The first reload fills the
    // view before the scene runs and leaves scrolls at 0, which the tests count from.
    void SetUp() override {
        table = TableView::create(this, {470, 180});
        table->setDelegate(this);
        table->setPosition(400, 100);
        table->reload();
        scene->addChild(table);
        driver.runScene(scene);
    }
    // Indexes of the cells in the tree, in order.
    std::vector<int> shownTags() const {
        std::vector<int> tags;
        for (auto& c : table->container()->children()) tags.push_back(c->tag());
        // Recycled cells need not sit among the children in index order, so the tags are sorted
        // before comparing.
        std::sort(tags.begin(), tags.end());
        return tags;
    }
    // Both ends are included.
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    }
    // Zero at the start and negative further along, since the content moves left under the view.
    float offset() const { return table->contentOffset().x; }
};

TEST_F(Strip, OnlyCellsInViewAreInTheTreeAndLeavingCellsAreReused) {
    EXPECT_EQ(table->scrollContentSize(), Size(2700, 162));
    // 36 cells of 75 make 2700; less the view's 470, the content can move left by 2230 at most.
    EXPECT_EQ(table->minContentOffset(), Vec2(-2230, 0));
    // The view ends at 470, inside cell 6 (450 to 525), so seven cells are needed.
    EXPECT_EQ(shownTags(), range(0, 6));
    EXPECT_EQ(created, 7);

    table->setContentOffset({-1500, 0});
    // The view now covers content 1500 to 1970, which is cells 20 to 26. None of the first seven
    // remain, so all seven can be recycled.
    EXPECT_EQ(shownTags(), range(20, 26));
    EXPECT_EQ(created, 7) << "cells that left the view are handed out again";
    EXPECT_EQ(reused, 7);
    EXPECT_EQ(table->cellAt(20)->position(), Vec2(1500, 0));
    // An index outside the view has no cell, and cellAt answers null.
    EXPECT_EQ(table->cellAt(3), nullptr);
    EXPECT_EQ(scrolls, 1);

    // Reload keeps the offset and refills the same places.
    table->reload();
    EXPECT_EQ(offset(), -1500);
    EXPECT_EQ(shownTags(), range(20, 26));
    EXPECT_EQ(created, 7);

    // The view covers 1560 to 2030: cell 20 ends at 1575 and cell 27 begins at 2025, so eight
    // cells show at once.
    table->setContentOffset({-1560, 0});  // cell 20 mostly out, cell 27 peeks in
    EXPECT_EQ(shownTags(), range(20, 27));
}

TEST_F(Strip, DragMovesTheContentWithTheFingerAndGlidesOn) {
    // Starts mid-strip so that neither end disturbs the drag.
    table->setContentOffset({-1500, 0});
    int scrollsBefore = scrolls;
    driver.touchDown({800, 190});
    driver.step();
    for (int i = 1; i <= 10; ++i) {
        driver.touchMove({800.0f - 20 * i, 190});
        driver.step();
    }
    // The first move only decides that this is a drag; the content follows the other nine.
    float released = offset();
    // Nine moves of 20 count, the offset following the finger exactly.
    EXPECT_EQ(released, -1500 - 180);
    EXPECT_GT(scrolls, scrollsBefore);
    driver.touchUp({600, 190});
    // Two seconds are enough for the glide to die out, so isScrolling must be false by then.
    driver.runFor(2);
    EXPECT_LT(offset(), released) << "a thrown strip keeps moving for a moment";
    EXPECT_FALSE(table->isScrolling());
    EXPECT_TRUE(touched.empty()) << "a drag is not a tap";
    // After all the recycling, each tag in the tree must still be an index the table can look up.
    for (int tag : shownTags()) EXPECT_TRUE(table->cellAt(static_cast<size_t>(tag)));
}

TEST_F(Strip, DragPastEitherEndBouncesBackToTheBound) {
    driver.touchDown({500, 190});
    driver.step();
    for (int x = 510; x <= 800; x += 10) {
        driver.touchMove({static_cast<float>(x), 190});
        driver.step();
    }
    float stretched = offset();
    EXPECT_GT(stretched, 50) << "the content follows past the start";
    // Thirty moves of 10, less the one that starts the drag, would give 290 at full pace.
    EXPECT_LT(stretched, 290) << "at half the finger's pace";
    // Resting first keeps this release a plain bounce back; the fling is tried separately below.
    driver.step(30);  // the finger rests, then lifts
    driver.touchUp({800, 190});
    driver.runFor(0.5);
    EXPECT_EQ(offset(), 0);

    // A fling towards the far end springs back to the last cell.
    table->setContentOffset({-2100, 0});
    // Only 130 remain to the far bound, and the finger travels 350, so the content is carried past
    // it.
    driver.drag({800, 190}, {450, 190}, 5);
    driver.runFor(1.5);
    EXPECT_EQ(offset(), -2230);
    EXPECT_FALSE(table->isScrolling());
}

TEST_F(Strip, WithoutBounceADragStopsAtTheBounds) {
    table->setBounceable(false);
    driver.touchDown({500, 190});
    driver.step();
    for (int x = 510; x <= 800; x += 10) {
        driver.touchMove({static_cast<float>(x), 190});
        // Checked after each move, not just at the end, so that a brief overshoot would show as
        // well.
        EXPECT_LE(offset(), 0);
        driver.step();
    }
    driver.touchUp({800, 190});
    // No time is run after the finger lifts: without bounce there is nothing to settle.
    EXPECT_EQ(offset(), 0);
}

TEST_F(Strip, TapOnACellTellsTheDelegateWhichOne) {
    table->setContentOffset({-1500, 0});
    driver.tap(Vec2{400 + 100, 150});  // view x 100 -> content x 1600 -> cell 21
    driver.tap(Vec2{400 + 5, 150});    // content x 1505 -> cell 20
    EXPECT_EQ(touched, (std::vector<size_t>{21, 20}));
    driver.tap(Vec2{390, 150});  // left of the view
    // The view reaches from y 100 to 280, so 290 lies just outside.
    driver.tap(Vec2{500, 290});  // above it
    EXPECT_EQ(touched.size(), 2u);
}

TEST_F(Strip, TouchOffIgnoresFingersAndAnimatedOffsetArrivesInAQuarterSecond) {
    table->setTouchEnabled(false);
    driver.tap(Vec2{500, 150});
    driver.drag({800, 190}, {600, 190});
    EXPECT_TRUE(touched.empty());
    EXPECT_EQ(offset(), 0);

    table->setContentOffset({-400, 0}, true);
    // A few steps in, the offset must be strictly between start and target, which shows that it
    // moves gradually and does not jump.
    driver.step(5);
    EXPECT_LT(offset(), 0);
    EXPECT_GT(offset(), -400);
    driver.runFor(0.25);
    EXPECT_EQ(offset(), -400);
    // The view covers 400 to 870, from inside cell 5 to inside cell 11; the cells shown keep up
    // with an animated offset too.
    EXPECT_EQ(shownTags(), range(5, 11));
}

TEST(TableViewEdge, NoCellsAndANullDataSourceAreHarmless) {
    Driver driver;
    auto scene = Scene::create();
    // With no data source the table must count zero cells and take reload, drag and tap without
    // moving.
    auto table = TableView::create(nullptr, {300, 100});
    table->reload();
    scene->addChild(table);
    driver.runScene(scene);
    driver.drag({100, 50}, {10, 50});
    driver.tap(Vec2{50, 50});
    driver.runFor(0.5);
    EXPECT_EQ(table->cellCount(), 0u);
    EXPECT_EQ(table->contentOffset(), Vec2(0, 0));
}

}  // namespace

namespace {

// Cells that paint themselves red; the strip is drawn inside its view only.
struct RedCells : TableViewDataSource {
    size_t numberOfCells(TableView&) override { return 10; }
    Size cellSize(TableView&, size_t) override { return {50, 40}; }
    RefPtr<TableViewCell> cellAtIndex(TableView& t, size_t) override {
        RefPtr<TableViewCell> cell = t.dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            // The paint is added only to a new cell. A recycled one still has its layer, and
            // adding another each time would pile them up.
            auto paint = ColorLayer::create({230, 30, 30, 255}, {48, 40});
            cell->addChild(paint);
        }
        return cell;
    }
};

TEST(TableViewDrawing, CellsAreClippedToTheView) {
    Driver driver;
    RedCells source;
    auto root = Node::create();
    auto table = TableView::create(&source, {120, 40});
    table->setPosition(40, 20);
    table->reload();
    // The view spans x 40 to 160 on screen. Cell 0 now lies at 15 to 65 and cell 2 at 115 to 165,
    // so each crosses an edge.
    table->setContentOffset({-25, 0});  // cells hang out on both sides
    root->addChild(table);
    auto frame = rendertest::render(*root, 200, 80);
    auto red = [&](int x, int y) { return rendertest::channels(frame.pixel(x, y)).r > 200; };
    EXPECT_TRUE(red(45, 40));
    EXPECT_TRUE(red(155, 40));
    // x 35 falls within the paint of cell 0, so only clipping keeps this pixel from being red.
    EXPECT_FALSE(red(35, 40)) << "left of the view";
    EXPECT_FALSE(red(165, 40)) << "right of the view";
}

}  // namespace
