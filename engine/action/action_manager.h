// The action manager: runs every node's actions once per frame, in the order they were started.
//
// Actions of a paused target do not advance. An action started during a frame's update first runs on
// the next frame, so whatever starts it, it gets whole frames. A target is kept alive while it has
// actions. Stopping or starting actions from inside an action's callback is safe. Main thread only.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action/action.h"

namespace engine {

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(RefPtr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAll();
    Action* actionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    size_t numberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(double dt);

private:
    struct Entry;
    Entry* find(const Node* target) const;
    void discard(Entry& entry, size_t index);
    void collectGarbage();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    uint64_t pass_ = 1;
    bool updating_ = false;
};

}  // namespace engine
