// What a grown-up chooses on the "For grown-ups" page, stored so it outlives the run: the three
// volumes, the daily play time and calm mode. One place reads and writes them, so the page, the sound
// mixer, the play timer and the screens that calm their motion always agree.
//
// Volumes are whole percentages 0-100 (a slider's position; the mixer turns it into a gain that follows
// perceived loudness). The play time is one of kPlayTimeChoices minutes, 0 for no limit. Calm mode is
// stored once a grown-up has chosen; until then it follows the desktop's wish (the host tells it with
// setCalmModeDefault). Main thread.
#pragma once

#include <array>

namespace grown_up {

enum class Volume { Music, Voices, Effects };

inline constexpr std::array<int, 6> kPlayTimeChoices = {0, 10, 15, 20, 30, 45};

int volume(Volume which);
void setVolume(Volume which, int percent);  // clamped to 0-100

int playTimeMinutes();                 // 0: no limit
void setPlayTimeMinutes(int minutes);  // a value not in kPlayTimeChoices is taken as the nearest choice

bool calmMode();
void setCalmMode(bool on);
void setCalmModeDefault(bool on);  // what calmMode() answers while no grown-up has chosen

}  // namespace grown_up
