// The rating dialog (dialog 2), opened by the feedback button of the settings screen: five stars, of
// which a tap fills those up to the tapped one. After 1 s, one to three stars lead to the feedback form
// (which replaces this dialog), four or five close it and then, after the grown-up check, ask the host
// for the store's rating page. A tap counts for a star that is seen (Node::touchPoint) when the circle
// of radius 10 around it reaches the star's box; the leftmost such star wins. The dialog is frozen for
// its first 0.25 s and after a star was chosen, and it takes every touch while it is up. Main thread.
#pragma once

#include <vector>

#include "engine/base/ref.h"
#include "screens/parents_dialog.h"

namespace engine {
class Sprite;
}  // namespace engine

class DialogRating : public ParentsDialog {
public:
    static constexpr float kTapRadius = 10;
    static constexpr double kDecisionDelay = 1.0;

    struct stBintang {
        engine::Sprite* filled = nullptr;
        engine::Sprite* empty = nullptr;
    };

    static engine::RefPtr<DialogRating> create() { return createScreen<DialogRating>(); }
    bool init();

    void onTouchEnded(const engine::Touch& touch) override;

    const std::vector<stBintang>& stars() const { return _stars; }

private:
    void decide();

    std::vector<stBintang> _stars;
};
