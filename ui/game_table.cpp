/*
 * Holds the games in one map by id, which add fills and the lookups read. An entry with a used id
 * or slot is turned away before the map is touched. Entries are neither erased nor replaced, so
 * pointers handed out stay valid as the map grows.
 */
#include "ui/game_table.h"

#include <map>

#include "engine/base/misuse.h"

namespace {
std::map<int, GameEntry>& table() {
    // Built on first use, so constants in other files can register games in whatever order static
    // initialisation runs.
    static std::map<int, GameEntry> games;
    return games;
}
}  // namespace

bool GameTable::add(const GameEntry& entry) {
    const int id = static_cast<int>(entry.id);
    if (entry.id == GameId::None || table().count(id)) {
        engine::misuse("GameTable", "game id %d is listed twice (or is none): %s", id, entry.screen);
        return true;
    }
    // Slot 0 skips the taken test, since several games may be off the chooser.
    if (entry.chooserSlot < 0 || entry.chooserSlot > kChooserSlots ||
        (entry.chooserSlot != 0 && atSlot(entry.chooserSlot))) {
        engine::misuse("GameTable", "chooser slot %d of %s is out of range or taken", entry.chooserSlot, entry.screen);
        return true;
    }
    table()[id] = entry;
    return true;
}

bool GameTable::add(const GameEntry& entry, ScreenTable::Factory firstScreen) {
    ScreenTable::add(entry.screen, std::move(firstScreen));
    return add(entry);
}

const GameEntry* GameTable::find(GameId id) {
    auto it = table().find(static_cast<int>(id));
    if (it != table().end()) return &it->second;
    engine::misuse("GameTable", "no game has id %d", static_cast<int>(id));
    return nullptr;
}

const GameEntry* GameTable::atSlot(int slot) {
    if (slot < 1) return nullptr;
    for (const auto& [id, entry] : table())
        if (entry.chooserSlot == slot) return &entry;
    return nullptr;
}

std::vector<GameEntry> GameTable::all() {
    std::vector<GameEntry> games;
    for (const auto& [id, entry] : table()) games.push_back(entry);
    return games;
}
