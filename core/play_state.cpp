/*
 * Picks the owner's state, or else one static fallback.
 */
#include "core/play_state.h"

// Writes made while unowned stay in the static across calls.
PlayState& PlayState::current() {
    static PlayState unowned;
    PlayState* owned = engine::Current<PlayState>::get();
    return owned ? *owned : unowned;
}
