// TableView: a horizontal strip of cells that the finger scrolls, drawn clipped to its view.
//
// The view's content size is its visible window (view size). Cells come from a data source (count,
// size of each cell, the cell for an index) and sit side by side from x = 0 in a container node; the
// content offset is the container's position, so offsets run from 0 (first cell at the left edge)
// down to view width - content width. Only cells that are in view are in the tree; cells that leave it
// are kept for reuse and handed out again by dequeueCell(), so a data source refills them instead of
// building new ones. reload() asks the data source again (the content offset stays).
//
// Touch: a finger that lands in the view is claimed (swallowed). Moving it more than a few units drags
// the content; past either end the content follows at half the finger's pace and springs back when the
// finger lifts (bounce); a lifted drag keeps gliding and slows down. A touch that did not drag and ends
// on a cell tells the delegate which cell was touched. Every change of the offset tells the delegate it
// scrolled. Design units, seconds. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/scene/node.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
    static RefPtr<TableViewCell> create() { return make<TableViewCell>(); }
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
    size_t index() const { return index_; }
    const char* kindName() const override { return "TableViewCell"; }

private:
    friend class TableView;
    size_t index_ = kNoIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual size_t numberOfCells(TableView& table) = 0;
    virtual Size cellSize(TableView& table, size_t index) = 0;
    // The cell to show at `index`: typically table.dequeueCell() refilled, or a new one.
    virtual RefPtr<TableViewCell> cellAtIndex(TableView& table, size_t index) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void cellTouched(TableView& table, TableViewCell& cell) {}
    virtual void scrolled(TableView& table) {}
};

class TableView : public Node {
public:
    // How far (design units) a finger travels before a touch becomes a drag.
    static constexpr float kDragThreshold = 8;

    explicit TableView(TableViewDataSource* source, Size viewSize);
    static RefPtr<TableView> create(TableViewDataSource* source, Size viewSize) {
        return make<TableView>(source, viewSize);
    }

    void setDataSource(TableViewDataSource* source) { source_ = source; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    // The visible window; the same as the content size.
    void setViewSize(Size size);
    Size viewSize() const { return contentSize(); }

    // Asks the data source for the count, sizes and visible cells again; the offset stays.
    void reload();
    // A cell that left the view, for the data source to refill; null when there is none.
    RefPtr<TableViewCell> dequeueCell();
    // The shown cell at `index`, or null when it is not in view.
    TableViewCell* cellAt(size_t index) const;
    size_t cellCount() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
    // Total width of all cells and the tallest cell.
    Size scrollContentSize() const { return contentExtent_; }

    // Moves the content; animated moves take a quarter second. Not clamped (see the bounds below).
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 contentOffset() const;
    Vec2 minContentOffset() const;
    Vec2 maxContentOffset() const { return {0, 0}; }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    // True while a finger drags, the content glides, or it springs back.
    bool isScrolling() const { return dragging_ || gliding_ || settle_.active; }
    Node* container() const { return container_.get(); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Draws the cells clipped to the view.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    const char* kindName() const override { return "TableView"; }

private:
    bool began(const Touch& touch);
    void moved(const Touch& touch);
    void ended(const Touch& touch);
    void cancelled();
    void applyOffset(float x);
    void layoutVisibleCells();
    void recycle(TableViewCell* cell);
    // Index of the cell covering container x, or kNoIndex.
    size_t indexAt(float x) const;
    float clampX(float x) const;
    void startSettle(float targetX, float seconds);

    TableViewDataSource* source_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    RefPtr<Node> container_;
    RefPtr<TouchListener> listener_;
    std::vector<float> offsets_;  // cell i spans offsets_[i] .. offsets_[i + 1]
    Size contentExtent_;
    std::vector<RefPtr<TableViewCell>> shown_;  // sorted by index
    std::vector<RefPtr<TableViewCell>> reusable_;
    bool touchEnabled_ = true, bounceable_ = true;
    int touchId_ = -1;
    bool dragging_ = false, gliding_ = false;
    Vec2 touchStart_;
    float velocity_ = 0;  // units per second while gliding
    double lastMoveTime_ = 0;
    struct Settle {
        bool active = false;
        float from = 0, to = 0, elapsed = 0, duration = 0;
    } settle_;
};

}  // namespace engine
