// The audio manager: every sound the app makes goes through here.
//
// Sound names are given without extension, relative to the resources folder ("sfx/touch"); ".ogg" is
// added. A voice missing at its plain place is looked up in the current language's voice folder
// ("sfx/voices_id" for Indonesian, "sfx/voices_en" otherwise). One looping background track plays
// across screens; a dialog theme pauses it while a dialog is open. Effects and voices obey the stored
// "EFFECT" switch, the themes the "MUSIC" switch. Ids are the audio player's (-1 = not playing).
// Three stored volumes (core/grown_up_settings.h) scale what plays: music (the themes, the dialog
// theme, the song's track), voices (whatever plays from a voice folder, "sfx/voices_..") and effects
// (everything else). A slider's percentage becomes a gain that follows perceived loudness: 100 % is
// full level, 50 % about -10 dB, 0 silence. In calm mode the music slider counts for at most 60 % and
// no effect plays louder than the music's slider. A change of a volume or of calm mode reaches what
// is playing through applyVolumes().
// The manager's state (the music and dialog music ids, the effects playing, the fade and the button
// melody) lives in a LumoAudio object: the app owns one and a test a fresh one, made current with
// LumoAudio::Use for as long as the owner lives; the static calls below act on the current one (a plain
// one before anyone owns one). Main thread only; the player's finish callbacks arrive there too.
#pragma once

#include <string>
#include <vector>

#include "engine/base/current.h"

namespace engine {
class Node;
}

class LumoAudio {
public:
    // Makes an audio manager current for this object's lifetime (engine/base/current.h).
    using Use = engine::Current<LumoAudio>::Use;

    // What is playing now (read by screens that follow the music, and by tests): the background
    // music's id, the dialog music's id, the effects and voices started and not yet finished.
    static int musicId();
    static int dialogMusicId();
    static const std::vector<int>& effectIds();
    // The steps of the last music fade (setVolume), and the button melody's notes and next note.
    static int fadeSteps();
    static const std::vector<int>& melody();
    static void setMelodyPosition(int index);

    // The gain of a slider's percentage (clamped to 0-100): (percent / 100) ^ (log2(10) / 2), so every
    // halving of the slider is 10 dB less, the step that sounds half as loud.
    static float sliderGain(int percent);
    // The gains the three kinds of sound play at now, from the stored volumes and calm mode.
    // The themes are a bed under the voices and effects: every sound file is levelled to the same
    // loudness (-16 LUFS), so a theme plays 6 dB lower and a voice or an effect stands clearly above it.
    // The song's track is its screen's foreground and plays at its full level.
    static constexpr float kThemeBed = 0.5f;
    static float musicGain();
    static float voiceGain();
    static float effectGain();
    // Sets every playing sound to the gain of its kind (after a slider moved or calm mode changed).
    static void applyVolumes();
    // Whether a file plays as a voice: it lies in a voice folder.
    static bool isVoicePath(const std::string& path);

    // Effects and voices. `volume` is accepted for callers but every sound plays at its kind's gain.
    static int playEffect(const std::string& name, float volume, bool loop, bool raw);
    static int playEffect(const std::string& name, bool loop = false, bool raw = false);
    static int playEffectLoop(const std::string& name, bool raw = false);
    static int playVoice(const std::string& name, bool raw = false);
    // A narration: a voice that stops the one before it.
    static int playNarration(const std::string& name);
    static void stop(int id);
    static void removeEffect(int id);
    static void stopAllEffects();
    static void pauseAllEffects();
    static void resumeAllEffects();
    static void pause(int id);
    static void resume(int id);
    // Seconds played of a sound that is playing now; -1 when it is paused, stopped, finished or never
    // started (id -1).
    static double playPosition(int id);

    static bool isEffectEnabled();
    static void setEffectEnabled(bool on);
    static bool isMusicEnabled();
    static void setMusicEnabled(bool on);

    // Music.
    static void playBackgroundMusic(const std::string& name, bool loop);
    static void stopBackgroundMusic(bool resume);
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static bool isBackgroundMusicPlaying();
    static void playMainTheme();
    static void playGameTheme();
    static void playGameTheme(int number);
    // A numbered game theme drawn from [lowest, highest], never the one playing now.
    static void playGameTheme(int lowest, int highest);
    // The number of the game theme playing (or last played) through the range call; -1 before any.
    static int currentGameTheme();
    static void playDialogTheme();
    // Fades the background music to `target` in steps of 0.06 s, run as actions of `layer`.
    static void setVolume(engine::Node* layer, float duration, float target);

    // Paths. Names here carry ".ogg".
    // 0 = missing, 1 = at its place in the resources folder, 2 = in the language voice folder.
    static int isSFXExist(const std::string& name);
    static std::string getNewPath(const std::string& name);
    static std::string getFullPath(const std::string& name);
    static void preloadEffect(const std::string& name, bool raw = false);
    static void unloadEffect(const std::string& name, bool raw = false);
    static float getDuration(const std::string& name, float ignored = 0);
    static void setAutoLanguage(bool on);
    static void setMaxStream(int count);
    static void end();

    // The button melody: note numbers from the "song" array of a JSON file.
    static void setButtonMelodyData(const std::string& path);
    static void playButtonEffect();

private:
    static LumoAudio& current();
    // The file to play for a name (with ".ogg"), or "" when it must not play.
    static std::string resolve(const std::string& name, bool raw);
    // The music's gain times where its fade stands.
    static float fadedMusicGain();

    int musicId_ = -1;
    int dialogMusicId_ = -1;
    int narrationId_ = -1;
    std::vector<int> effectIds_;
    std::vector<int> voiceIds_;  // the ids of effectIds_ that play from a voice folder
    bool autoLanguage_ = true;
    float volumeNow_ = 1.0f;
    float musicBed_ = 1.0f;  // the level of what plays as music: a theme's bed, or 1 for the song
    float targetVolume_ = 1.0f;
    float volumeStep_ = 0;
    int fadeSteps_ = 0;
    std::vector<int> melody_;
    int melodyIndex_ = 0;
    int gameTheme_ = -1;
};

int playEffect(const std::string& name, bool loop, bool raw);
