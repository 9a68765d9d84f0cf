/*
 * Passes typed saves and loads straight to the engine's single key-value store, one store call per
 * method, with no state or conversion in between.
 */
#include "core/lumo_user_data.h"

#include "engine/platform/key_value_store.h"

using engine::KeyValueStore;

// Opening the store here makes a damaged database surface (and be set aside) at start-up.
void LumoUserData::init() { (void)KeyValueStore::get().isPersistent(); }

void LumoUserData::SaveStringData(const std::string& key, const std::string& value) {
    KeyValueStore::get().setString(key, value);
}
void LumoUserData::SaveIntData(const std::string& key, int value) { KeyValueStore::get().setInt(key, value); }
void LumoUserData::SaveBoolData(const std::string& key, bool value) { KeyValueStore::get().setBool(key, value); }
void LumoUserData::SaveFloatData(const std::string& key, float value) { KeyValueStore::get().setFloat(key, value); }

// The fallback is handed down to the store instead of being compared here, so a caller cannot tell
// a missing key from a stored value that equals its fallback. The same holds for the int, bool and
// float loads below.
std::string LumoUserData::LoadStringData(const std::string& key, const std::string& fallback) {
    return KeyValueStore::get().getString(key, fallback);
}
int LumoUserData::LoadIntData(const std::string& key, int fallback) {
    return KeyValueStore::get().getInt(key, fallback);
}
bool LumoUserData::LoadBoolData(const std::string& key, bool fallback) {
    return KeyValueStore::get().getBool(key, fallback);
}
float LumoUserData::LoadFloatData(const std::string& key, float fallback) {
    return KeyValueStore::get().getFloat(key, fallback);
}
