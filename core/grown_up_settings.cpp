/*
 * Checks the stored numbers again on reading, so a value changed outside the setters still comes
 * out in range.
 */
#include "core/grown_up_settings.h"

#include <algorithm>
#include <cstdlib>

#include "core/lumo_user_data.h"

namespace grown_up {
namespace {

const char* volumeKey(Volume which) {
    switch (which) {
        case Volume::Music: return "VOLUME_MUSIC";
        case Volume::Voices: return "VOLUME_VOICES";
        case Volume::Effects: return "VOLUME_EFFECTS";
    }
    return "VOLUME_MUSIC";
}

constexpr const char* kPlayTimeKey = "PLAY_TIME_MINUTES";
constexpr const char* kCalmKey = "CALM_MODE";
constexpr const char* kCalmChosenKey = "CALM_MODE_CHOSEN";

bool calmDefault = false;

}  // namespace

int volume(Volume which) { return std::clamp(LumoUserData::LoadIntData(volumeKey(which), 100), 0, 100); }

void setVolume(Volume which, int percent) { LumoUserData::SaveIntData(volumeKey(which), std::clamp(percent, 0, 100)); }

int playTimeMinutes() {
    const int stored = LumoUserData::LoadIntData(kPlayTimeKey, 0);
    // A stored number that is not a choice counts as no limit; only the setter rounds to the
    // nearest.
    return std::find(kPlayTimeChoices.begin(), kPlayTimeChoices.end(), stored) != kPlayTimeChoices.end() ? stored : 0;
}

void setPlayTimeMinutes(int minutes) {
    int best = kPlayTimeChoices.front();
    for (int choice : kPlayTimeChoices) {
        // Strictly less keeps the earlier, smaller choice on a tie: 25 is 5 away from both 20 and
        // 30 and gives 20, and 5 gives 0, no limit.
        if (std::abs(choice - minutes) < std::abs(best - minutes)) best = choice;
    }
    LumoUserData::SaveIntData(kPlayTimeKey, best);
}

bool calmMode() {
    // The separate mark tells a chosen off from no choice yet, which the value alone could not.
    if (!LumoUserData::LoadBoolData(kCalmChosenKey, false)) return calmDefault;
    return LumoUserData::LoadBoolData(kCalmKey, false);
}

void setCalmMode(bool on) {
    LumoUserData::SaveBoolData(kCalmKey, on);
    LumoUserData::SaveBoolData(kCalmChosenKey, true);
}

void setCalmModeDefault(bool on) { calmDefault = on; }

}  // namespace grown_up
