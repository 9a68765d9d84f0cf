/*
 * Scrolls a row of variable-width cells by moving one container node and keeping only the cells in
 * the window attached to it. reload() turns the data source's cell widths into running edge
 * positions, and indexAt() searches those edges both for layout and for taps. Drags, glides and
 * settling moves all end in applyOffset(), which moves the container, refreshes the cells and then
 * tells the delegate. A touch passes through began(), moved() and ended(), and update() carries on
 * with a settle or, failing that, a glide. New counts or widths take effect only at reload().
 */
#include "engine/ui/table_view.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/director.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

constexpr float kBounceSeconds = 0.25f;
constexpr float kAnimatedSeconds = 0.25f;
// Fraction of the glide speed left after one second.
constexpr float kGlideDecayPerSecond = 0.05f;
// In units per second. The same limit decides whether a lifted drag glides at all and when a
// running glide ends.
constexpr float kGlideStopSpeed = 10;
// A finger that rests this long before lifting throws nothing.
constexpr double kRestSeconds = 0.1;

}  // namespace

TableView::TableView(TableViewDataSource* source, Size viewSize)
    : source_(source), container_(Node::create()), listener_(TouchListener::create()) {
    setContentSize(viewSize);
    addChild(container_);
    listener_->setSwallowTouches(true);
    listener_->onBegan = [this](const Touch& t) { return began(t); };
    listener_->onMoved = [this](const Touch& t) { moved(t); };
    listener_->onEnded = [this](const Touch& t) { ended(t); };
    listener_->onCancelled = [this](const Touch&) { cancelled(); };
    // These are the tests began() makes, so a change to one belongs in the other too.
    listener_->answering = [this](Vec2 world) -> Node* {
        return touchEnabled_ && touchId_ == -1 && takesTouchAt(world) ? this : nullptr;
    };
    Director::get().eventDispatcher().addListener(listener_, this);
}

void TableView::setViewSize(Size size) {
    setContentSize(size);
    layoutVisibleCells();
}

void TableView::reload() {
    // Shown cells are given up first, so the layout at the end asks the source for each visible
    // index again, even where the index did not change.
    for (auto& cell : std::vector(shown_)) recycle(cell.get());
    shown_.clear();
    size_t count = source_ ? source_->numberOfCells(*this) : 0;
    // The list starts with the left edge of cell 0 and gains one right edge per cell: widths 100,
    // 50 and 80 give 0, 100, 150, 230.
    offsets_.assign(1, 0.0f);
    contentExtent_ = {};
    for (size_t i = 0; i < count; ++i) {
        Size s = source_->cellSize(*this, i);
        offsets_.push_back(offsets_.back() + s.width);
        contentExtent_.height = std::max(contentExtent_.height, s.height);
    }
    if (count == 0) offsets_.clear();
    contentExtent_.width = offsets_.empty() ? 0 : offsets_.back();
    container_->setContentSize(contentExtent_);
    layoutVisibleCells();
}

RefPtr<TableViewCell> TableView::dequeueCell() {
    if (reusable_.empty()) return nullptr;
    // The table gives up its reference here, so a cell the caller does not return from
    // cellAtIndex() is no longer held by the table.
    RefPtr<TableViewCell> cell = std::move(reusable_.back());
    reusable_.pop_back();
    return cell;
}

TableViewCell* TableView::cellAt(size_t index) const {
    for (auto& cell : shown_)
        if (cell->index_ == index) return cell.get();
    return nullptr;
}

void TableView::recycle(TableViewCell* cell) {
    // Holds the cell while the container drops its own reference, until the reuse list takes over.
    RefPtr<TableViewCell> keep(cell);
    if (cell->parent() == container_.get()) container_->removeChild(cell, true);
    cell->index_ = TableViewCell::kNoIndex;
    reusable_.push_back(std::move(keep));
}

size_t TableView::indexAt(float x) const {
    if (offsets_.size() < 2 || x < 0 || x >= offsets_.back()) return TableViewCell::kNoIndex;
    // Finds the first edge beyond x and steps back one. With edges 0, 100, 150, 230, x = 100 finds
    // 150 at position 2 and gives cell 1, so a shared edge belongs to the cell on its right.
    auto it = std::upper_bound(offsets_.begin(), offsets_.end(), x);
    return static_cast<size_t>(it - offsets_.begin()) - 1;
}

void TableView::layoutVisibleCells() {
    size_t count = cellCount();
    // The window in container coordinates: with edges 0, 100, 150, 230, offset -120 and width 100
    // it runs from 120 to 220, which gives first = 1 and last = 3.
    float left = -container_->position().x;
    float right = left + contentSize().width;
    size_t first = count, last = 0;  // visible: [first, last)
    // The count is tested first because back() must not be called on an empty list. When the
    // content is wholly out of the window, first = count and last = 0 stay, so all shown cells are
    // recycled and none is fetched.
    if (count > 0 && right > 0 && left < offsets_.back()) {
        first = indexAt(std::max(left, 0.0f));
        last = std::min(indexAt(std::min(right, offsets_.back()) - 0.001f) + 1, count);
    }
    // Cells that left the view go back to the reuse list.
    for (auto& cell : std::vector(shown_))
        if (cell->index_ < first || cell->index_ >= last) {
            // The loop runs over a copy because this erase changes shown_; the copy also keeps the
            // cell alive until recycle() has it.
            std::erase(shown_, cell);
            recycle(cell.get());
        }
    if (!source_) return;
    for (size_t i = first; i < last; ++i) {
        // A cell still in view is kept without asking the source, so scrolling costs one request
        // per entering cell.
        if (cellAt(i)) continue;
        RefPtr<TableViewCell> cell = source_->cellAtIndex(*this, i);
        // A null answer leaves a gap, and the index is asked for again at the next layout.
        if (!cell) continue;
        // The source may return a cell that still lies in the reuse list; left there,
        // dequeueCell() could hand it out while it is on show.
        std::erase(reusable_, cell);
        if (cell->parent() && cell->parent() != container_.get()) cell->removeFromParent(false);
        cell->index_ = i;
        cell->setAnchorPoint({0, 0});
        cell->setPosition(offsets_[i], 0);
        if (!cell->parent()) container_->addChild(cell);
        auto at = std::lower_bound(shown_.begin(), shown_.end(), i,
                                   [](const RefPtr<TableViewCell>& c, size_t idx) { return c->index_ < idx; });
        shown_.insert(at, std::move(cell));
    }
}

Vec2 TableView::contentOffset() const { return container_->position(); }

// A 300 wide view on 800 of content gives -500. Content narrower than the view gives 0, so the
// lower bound never exceeds the upper one, as std::clamp requires.
Vec2 TableView::minContentOffset() const { return {std::min(0.0f, contentSize().width - contentExtent_.width), 0}; }

float TableView::clampX(float x) const { return std::clamp(x, minContentOffset().x, maxContentOffset().x); }

void TableView::applyOffset(float x) {
    if (container_->position().x == x) return;
    container_->setPosition(x, 0);
    // The cells are brought up to date before the delegate hears of the move, so cellAt() already
    // matches the new offset there.
    layoutVisibleCells();
    if (delegate_) delegate_->scrolled(*this);
}

void TableView::setContentOffset(Vec2 offset, bool animated) {
    // A running glide or settle would overwrite the new offset at the next update().
    gliding_ = false;
    settle_.active = false;
    if (animated)
        startSettle(offset.x, kAnimatedSeconds);
    else
        applyOffset(offset.x);
}

void TableView::startSettle(float targetX, float seconds) { settle_ = {true, contentOffset().x, targetX, 0, seconds}; }

void TableView::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (!on && touchId_ != -1) cancelled();
}

bool TableView::began(const Touch& touch) {
    if (!touchEnabled_ || touchId_ != -1 || !takesTouchAt(touch.location)) return false;
    touchId_ = touch.id;
    touchStart_ = touch.location;
    // A finger on gliding content stops it, and that touch is not a tap.
    dragging_ = gliding_ || settle_.active;
    gliding_ = false;
    settle_.active = false;
    // A finger that catches a glide and lifts without moving must not throw the content again with
    // the old speed.
    velocity_ = 0;
    lastMoveTime_ = Director::get().totalTime();
    return true;
}

void TableView::moved(const Touch& touch) {
    if (touch.id != touchId_) return;
    if (!dragging_ && touch.location.distance(touchStart_) <= kDragThreshold) return;
    bool startsNow = !dragging_;
    dragging_ = true;
    if (startsNow) return;  // the drag moves the content from here on
    // A view squashed flat mid-drag has no place for the finger: the content stays where it is.
    std::optional<Vec2> at = tryConvertToNodeSpace(touch.location),
                        before = tryConvertToNodeSpace(touch.previousLocation);
    if (!at || !before) return;
    // Both points are in the view's own space, so a view scaled by 2 moves its content 5 units for
    // a 10 unit finger step.
    float dx = at->x - before->x;
    float x = contentOffset().x;
    float next;
    if (!bounceable_) {
        next = clampX(x + dx);
    } else {
        // Judged by the offset before the step: at x = 10, past the upper end 0, a dx of 8 leads
        // to 14, while the step that first crosses an end counts in full.
        bool outside = x > maxContentOffset().x || x < minContentOffset().x;
        next = x + (outside ? dx * 0.5f : dx);
    }
    double now = Director::get().totalTime();
    // The floor of one sixtieth keeps events close together from dividing by almost nothing: 12
    // units within a millisecond count as 720 units per second.
    double span = std::max(now - lastMoveTime_, 1.0 / 60.0);
    velocity_ = static_cast<float>((next - x) / span);
    lastMoveTime_ = now;
    applyOffset(next);
}

void TableView::ended(const Touch& touch) {
    if (touch.id != touchId_) return;
    touchId_ = -1;
    if (!dragging_) {
        std::optional<Vec2> at = touchPoint(touch.location);
        if (!at) return;  // hidden or squashed flat since the finger came down: no tap
        // Turns a point in the view into container x: 30 with an offset of -120 is 150. Past the
        // last cell indexAt() gives kNoIndex, which no shown cell carries, so nothing is reported.
        float x = at->x - contentOffset().x;
        if (TableViewCell* cell = cellAt(indexAt(x)); cell && delegate_) {
            RefPtr<TableViewCell> keep(cell);
            delegate_->cellTouched(*this, *cell);
        }
        return;
    }
    dragging_ = false;
    if (Director::get().totalTime() - lastMoveTime_ > kRestSeconds) velocity_ = 0;
    gliding_ = std::abs(velocity_) > kGlideStopSpeed;
    // A fast lift past an end starts as a glide and update() springs it back; a slow one has to be
    // settled here.
    if (!gliding_ && clampX(contentOffset().x) != contentOffset().x)
        startSettle(clampX(contentOffset().x), kBounceSeconds);
}

void TableView::cancelled() {
    touchId_ = -1;
    dragging_ = false;
    velocity_ = 0;
    if (clampX(contentOffset().x) != contentOffset().x) startSettle(clampX(contentOffset().x), kBounceSeconds);
}

void TableView::update(float dt) {
    if (settle_.active) {
        settle_.elapsed += dt;
        float t = std::min(1.0f, settle_.duration > 0 ? settle_.elapsed / settle_.duration : 1.0f);
        // Fast at first and slowing towards the target: half the time covers 1 - 0.125 = 0.875 of
        // the way.
        float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        applyOffset(t >= 1 ? settle_.to : lerp(settle_.from, settle_.to, eased));
        if (t >= 1) settle_.active = false;
        return;
    }
    if (!gliding_) return;
    float x = contentOffset().x + velocity_ * dt;
    // The power makes the decay independent of the frame rate: a speed of 1000 falls to about 224
    // after half a second and to 50 after one, however many steps that took.
    velocity_ *= std::pow(kGlideDecayPerSecond, dt);
    bool outside = clampX(x) != x;
    if (outside && !bounceable_) x = clampX(x);
    applyOffset(x);
    // Past an end the glide stops and the content springs back.
    if (outside || std::abs(velocity_) < kGlideStopSpeed) {
        gliding_ = false;
        if (outside && bounceable_) startSettle(clampX(x), kBounceSeconds);
    }
}

void TableView::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    Size s = contentSize();
    // Cells at the borders may stand partly outside the window, and their overhang is cut off
    // here. Every push needs its pop, so the hidden case returns earlier.
    renderer.pushClip(Rect(0, 0, s.width, s.height), parentTransform * nodeToParentTransform());
    Node::visit(renderer, parentTransform);
    renderer.popClip();
}

void TableView::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void TableView::onExit() {
    // Lets go of the finger; with an old touch id left behind, began() would refuse touches after
    // the view returns.
    cancelled();
    Node::onExit();
}

}  // namespace engine
