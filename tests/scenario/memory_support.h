// The memory cards as the tests that play them read them: how many cards each level deals, the
// picture every card shows in a level's preview, and the cards that show each picture.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/sprite.h"
#include "engine/testing/driver.h"
#include "games/memory/scene_game_memory.h"

namespace memory_support {

inline constexpr int kCardsPerLevel[] = {4, 6, 8, 10, 12};

// Runs until level `level` is dealt and every card shows its picture in the preview (8 s of action
// time at the most); answers the picture each card showed, in card order, or nothing when the level
// was not dealt.
inline std::vector<std::string> readPreview(engine::Driver& driver, const SceneGameMemory& game, int level) {
    const int count = kCardsPerLevel[level - 1];
    std::vector<std::string> shown;
    const bool dealt = driver.runUntil(
        [&] {
            engine::Sprite* last = game.card(count - 1);
            return game.level() == level && game.cardCount() == count && last &&
                   last->childByTag(SceneGameMemory::kPictureTag);
        },
        8);
    if (!dealt) return shown;
    for (int i = 0; i < count; ++i) {
        auto* picture = dynamic_cast<engine::Sprite*>(game.card(i)->childByTag(SceneGameMemory::kPictureTag));
        shown.push_back(picture ? picture->pictureName() : "");
    }
    return shown;
}

// The cards showing each picture.
inline std::map<std::string, std::vector<int>> pairsOf(const std::vector<std::string>& shown) {
    std::map<std::string, std::vector<int>> pairs;
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) pairs[shown[static_cast<size_t>(i)]].push_back(i);
    return pairs;
}

}  // namespace memory_support
