/*
 * Keeps one entry per target node, holding that node's actions and its pause flag, and steps entry
 * by entry in the order the entries were created. A map from node pointer to entry serves the
 * lookups and must change together with the entry list. While update() runs, removal only flags
 * and stops an action, and collectGarbage() erases it afterwards, so the loop's indexes hold;
 * outside an update the erasing happens at once.
 */
#include "engine/action/action_manager.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

struct ActionManager::Entry {
    RefPtr<Node> target;  // kept alive while it has actions
    std::vector<RefPtr<Action>> actions;
    bool paused = false;
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAll(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    // The paused argument counts only when the target gets a new entry; an existing entry keeps
    // its own pause state.
    if (!e) {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = target;
        e->paused = paused;
        byTarget_[target] = e;
    }
    action->removed_ = false;
    // pass_ is at least 2 inside an update, so 0 never matches and an action added between frames
    // runs in the very next one.
    action->addedInPass_ = updating_ ? pass_ : 0;
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::discard(Entry& e, size_t index) {
    // Holds a reference so the action outlives stop() and its own erasure from the list.
    RefPtr<Action> a = e.actions[index];
    if (a->removed_) return;
    a->removed_ = true;
    a->stop();
    if (!updating_) {
        // stop() may have changed the list, so the action is looked up again instead of trusting
        // index.
        auto it = std::find(e.actions.begin(), e.actions.end(), a);
        if (it != e.actions.end()) e.actions.erase(it);
        if (e.actions.empty()) collectGarbage();
    }
}

void ActionManager::removeAction(Action* action) {
    // An action without a target was never started or has already been stopped, so there is
    // nothing to remove.
    if (!action || !action->target()) return;
    Entry* e = find(action->target());
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].get() == action) return discard(*e, i);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i]->tag() == tag && !e->actions[i]->removed_) return discard(*e, i);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    auto actions = e->actions;  // stop() may run code that touches the list
    for (auto& a : actions) {
        if (a->removed_) continue;
        a->removed_ = true;
        a->stop();
    }
    if (!updating_) collectGarbage();
}

void ActionManager::removeAll() {
    // The targets are copied first because each removal below can erase entries from entries_.
    std::vector<const Node*> targets;
    for (auto& e : entries_) targets.push_back(e->target.get());
    for (const Node* t : targets) removeAllActionsFromTarget(t);
    if (!updating_) {
        byTarget_.clear();
        entries_.clear();
    }
}

Action* ActionManager::actionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (auto& a : e->actions)
        if (a->tag() == tag && !a->removed_) return a.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(), [](auto& a) { return !a->removed_; });
}

size_t ActionManager::numberOfRunningActions() const {
    size_t n = 0;
    for (auto& e : entries_) n += numberOfRunningActionsInTarget(e->target.get());
    return n;
}

// A target without an entry has nowhere to keep the flag, so pausing it before its first action is
// not remembered.
void ActionManager::pauseTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(double dt) {
    ++pass_;
    updating_ = true;
    // Entries and actions added meanwhile are appended; indexes stay valid.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        RefPtr<Node> keep = e->target;
        // The pause flag is read before each action, so a pause made by one action's code holds
        // back the rest of the list in the same frame.
        for (size_t j = 0; j < e->actions.size() && !e->paused; ++j) {
            // A counted copy, since step() may append to the list and move its elements.
            RefPtr<Action> a = e->actions[j];
            if (a->removed_ || a->addedInPass_ == pass_) continue;
            a->step(dt);
            // An action removed during its own step has already been stopped, and must not be
            // stopped twice.
            if (!a->removed_ && a->isDone()) {
                a->removed_ = true;
                a->stop();
            }
        }
    }
    updating_ = false;
    collectGarbage();
}

void ActionManager::collectGarbage() {
    // Dropping the last reference may destroy a node and run code that calls back into the
    // manager, so it waits until this function returns.
    std::vector<RefPtr<Node>> released;  // released after the lists are consistent
    for (auto& e : entries_) std::erase_if(e->actions, [](auto& a) { return a->removed_; });
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](auto& e) {
        if (!e->actions.empty()) return false;
        // The map key is read from the target, so this comes before the move below.
        byTarget_.erase(e->target.get());
        released.push_back(std::move(e->target));
        return true;
    });
    entries_.erase(it, entries_.end());
}

}  // namespace engine
