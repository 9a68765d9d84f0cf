// Stored settings: typed values under text keys in the engine's key-value store.
//
// Keys are used exactly as given; a key never written reads back as the caller's default. Every save
// is committed by the store before it returns, so nothing is cached here. Main thread.
#pragma once

#include <string>

class LumoUserData {
public:
    static void init();
    static void SaveStringData(const std::string& key, const std::string& value);
    static void SaveIntData(const std::string& key, int value);
    static void SaveBoolData(const std::string& key, bool value);
    static void SaveFloatData(const std::string& key, float value);
    static std::string LoadStringData(const std::string& key, const std::string& fallback);
    static int LoadIntData(const std::string& key, int fallback);
    static bool LoadBoolData(const std::string& key, bool fallback);
    static float LoadFloatData(const std::string& key, float fallback);
};
