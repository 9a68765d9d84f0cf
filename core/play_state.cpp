#include "core/play_state.h"

namespace {
PlayState* gCurrent = nullptr;

PlayState& unowned() {
    static PlayState state;
    return state;
}
}  // namespace

PlayState& PlayState::current() { return gCurrent ? *gCurrent : unowned(); }

PlayState::Use::Use(PlayState& state) : mine_(&state), previous_(gCurrent) { gCurrent = &state; }

PlayState::Use::~Use() {
    if (gCurrent == mine_) gCurrent = previous_;
}
