/*
 * Turns sound names into file paths, starts them on the engine's player and keeps the returned ids
 * so that later calls can pause, stop or re-level them. Effects and voices pass through resolve(),
 * which applies the language lookup and the effect switch, and then start(). Music builds its path
 * directly and is kept under two ids of its own, apart from the effect list. Gains are worked out
 * when a sound starts, so applyVolumes() must run after a slider changes. The state is that of
 * whichever object current() returns at the moment of the call.
 */
#include "audio/lumo_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/global_var.h"
#include "core/grown_up_settings.h"
#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "engine/action/actions.h"
#include "engine/audio/audio_player.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/platform/random.h"
#include "engine/scene/node.h"
#include "services/host_bridge.h"

using engine::AudioPlayer;

namespace {
constexpr size_t kMaxPath = 1023;
constexpr size_t kMaxMelodyFile = 64 * 1024;
constexpr size_t kMaxMelodyNotes = 4096;
constexpr float kFadeStep = 0.06f;
// Neither folder ends in a slash: getNewPath() appends a remainder that brings its own, and
// isVoicePath() adds one before it searches.
constexpr const char* kVoiceFolderIndonesian = "sfx/voices_id";
constexpr const char* kVoiceFolderOthers = "sfx/voices_en";
constexpr int kCalmMusicCap = 60;                  // percent of the music slider calm mode allows at most
constexpr const char* kThemeFiles = "/ux_music_";  // the themes: sfx/uix/ux_music_*

// An id that is not in the list is ignored, so a sound may be removed by stop() and again by its
// finish callback.
void drop(std::vector<int>& ids, int id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) ids.erase(it);
}

// Full paths go to the player only when they fit its path limit; a cut path could name another file.
int start(const std::string& path, bool loop, float gain) {
    // A path of exactly 1023 bytes is still played. A longer one yields -1, the value the stored
    // ids use for nothing playing.
    if (path.size() > kMaxPath) {
        engine::log("LumoAudio", "path too long (%zu bytes), not played", path.size());
        return -1;
    }
    return AudioPlayer::get().play(path, loop, gain);
}

// The music slider as calm mode lets it count.
int musicPercent() {
    const int percent = grown_up::volume(grown_up::Volume::Music);
    return grown_up::calmMode() ? std::min(percent, kCalmMusicCap) : percent;
}
}  // namespace

// Without an owner, the calls share one static object that keeps its state between them; that
// state is not handed over here when an owner becomes current.
LumoAudio& LumoAudio::current() {
    static LumoAudio unowned;
    LumoAudio* owned = engine::Current<LumoAudio>::get();
    return owned ? *owned : unowned;
}

int LumoAudio::musicId() { return current().musicId_; }
int LumoAudio::dialogMusicId() { return current().dialogMusicId_; }
const std::vector<int>& LumoAudio::effectIds() { return current().effectIds_; }
int LumoAudio::fadeSteps() { return current().fadeSteps_; }
const std::vector<int>& LumoAudio::melody() { return current().melody_; }
// Expects zero or more; an index at or past the end of the melody goes back to the first note at
// the next button press.
void LumoAudio::setMelodyPosition(int index) { current().melodyIndex_ = index; }

// A raw name is taken as the complete path and skips both the lookup and the effect switch. For
// other names an empty result means missing or switched off, and callers must test for it before
// using the path.
std::string LumoAudio::resolve(const std::string& name, bool raw) {
    if (raw) return name;
    int where = isSFXExist(name);
    if (where == 0 || !isEffectEnabled()) return {};
    return where == 1 ? LumoRes::getResourcesPath() + name : getNewPath(name);
}

// The exponent is about 1.66, so 25 percent gives 0.1, or -20 dB. Clamping first keeps pow() from
// a negative base and the gain from exceeding 1.
float LumoAudio::sliderGain(int percent) {
    const float share = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    return std::pow(share, std::log2(10.0f) / 2.0f);
}

float LumoAudio::musicGain() { return sliderGain(musicPercent()); }
float LumoAudio::voiceGain() { return sliderGain(grown_up::volume(grown_up::Volume::Voices)); }

// In calm mode, effects at 90 with music at 80 play as 60, because musicPercent() has already
// capped the music; with music at 30 they play as 30.
float LumoAudio::effectGain() {
    const int percent = grown_up::volume(grown_up::Volume::Effects);
    return sliderGain(grown_up::calmMode() ? std::min(percent, musicPercent()) : percent);
}

// With the slider at 100, a theme whose fade has reached 0.5 gets 1 * 0.5 * 0.5 = 0.25.
float LumoAudio::fadedMusicGain() { return musicGain() * current().musicBed_ * current().volumeNow_; }

// The folder may stand anywhere, since full paths begin with the resources folder. The added slash
// keeps out folders whose names merely start the same way.
bool LumoAudio::isVoicePath(const std::string& path) {
    for (const char* folder : {kVoiceFolderIndonesian, kVoiceFolderOthers})
        if (path.find(std::string(folder) + "/") != std::string::npos) return true;
    return false;
}

void LumoAudio::applyVolumes() {
    const LumoAudio& a = current();
    AudioPlayer& player = AudioPlayer::get();
    player.setVolume(a.musicId_, fadedMusicGain());
    // The fade position is left out here because setVolume() fades the background track alone.
    player.setVolume(a.dialogMusicId_, musicGain() * kThemeBed);
    const float voices = voiceGain(), effects = effectGain();
    for (int id : a.effectIds_) {
        const bool voice = std::find(a.voiceIds_.begin(), a.voiceIds_.end(), id) != a.voiceIds_.end();
        player.setVolume(id, voice ? voices : effects);
    }
}

int LumoAudio::playEffect(const std::string& name, float, bool loop, bool raw) {
    std::string path = resolve(getFullPath(name), raw);
    if (path.empty()) return -1;
    // Decided on the resolved path, so a plain name that was found through the language lookup
    // also gets the voice gain.
    const bool voice = isVoicePath(path);
    int id = start(path, loop, voice ? voiceGain() : effectGain());
    if (id == -1) return -1;
    // The callback captures nothing and removes the id from the manager that is current when the
    // sound finishes.
    AudioPlayer::get().setFinishCallback(id, [](int finished, const std::string&) { removeEffect(finished); });
    current().effectIds_.push_back(id);
    if (voice) current().voiceIds_.push_back(id);
    return id;
}

int LumoAudio::playEffect(const std::string& name, bool loop, bool raw) { return playEffect(name, 1.0f, loop, raw); }
int LumoAudio::playEffectLoop(const std::string& name, bool raw) { return playEffect(name, true, raw); }
// Whether it plays at the voice gain still depends on the file's folder, not on this call.
int LumoAudio::playVoice(const std::string& name, bool raw) { return playEffect(name, false, raw); }

// The previous narration stops even if the new one cannot start; the stored id is then -1.
int LumoAudio::playNarration(const std::string& name) {
    stop(current().narrationId_);
    current().narrationId_ = playEffect(name, false, false);
    return current().narrationId_;
}

void LumoAudio::stop(int id) {
    AudioPlayer::get().stop(id);
    removeEffect(id);
}

void LumoAudio::removeEffect(int id) {
    drop(current().effectIds_, id);
    drop(current().voiceIds_, id);
}

void LumoAudio::stopAllEffects() {
    // Works on a copy, so the loop stays valid even if stopping a sound runs its finish callback,
    // which erases from effectIds_.
    auto ids = current().effectIds_;
    for (int id : ids) AudioPlayer::get().stop(id);
    current().effectIds_.clear();
    current().voiceIds_.clear();
}

void LumoAudio::pauseAllEffects() {
    for (int id : current().effectIds_) AudioPlayer::get().pause(id);
}

void LumoAudio::resumeAllEffects() {
    for (int id : current().effectIds_) AudioPlayer::get().resume(id);
}

void LumoAudio::pause(int id) { AudioPlayer::get().pause(id); }
void LumoAudio::resume(int id) { AudioPlayer::get().resume(id); }

double LumoAudio::playPosition(int id) {
    AudioPlayer& player = AudioPlayer::get();
    return player.state(id) == AudioPlayer::State::Playing ? player.currentTime(id) : -1;
}

bool LumoAudio::isEffectEnabled() { return LumoUserData::LoadBoolData("EFFECT", true); }
void LumoAudio::setEffectEnabled(bool on) { LumoUserData::SaveBoolData("EFFECT", on); }
bool LumoAudio::isMusicEnabled() { return LumoUserData::LoadBoolData("MUSIC", true); }
void LumoAudio::setMusicEnabled(bool on) { LumoUserData::SaveBoolData("MUSIC", on); }

void LumoAudio::playBackgroundMusic(const std::string& name, bool loop) {
    // The fade level and the bed must be set before start(), because fadedMusicGain() reads both.
    // The previous id is overwritten without being stopped, so a caller replacing a track stops it
    // first, as playTheme() does.
    current().volumeNow_ = 1.0f;  // a new track starts at its full level, whatever an old fade left
    current().musicBed_ = name.find(kThemeFiles) != std::string::npos ? kThemeBed : 1.0f;
    current().musicId_ = start(LumoRes::getResourcesPath() + getFullPath(name), loop, fadedMusicGain());
}

// With resumeMusic set, only the dialog theme ends and the paused background track goes on;
// otherwise both end and both ids return to -1.
void LumoAudio::stopBackgroundMusic(bool resumeMusic) {
    LumoAudio& a = current();
    AudioPlayer::get().stop(a.dialogMusicId_);
    drop(a.effectIds_, a.dialogMusicId_);
    a.dialogMusicId_ = -1;
    if (resumeMusic) {
        AudioPlayer::get().resume(a.musicId_);
        return;
    }
    AudioPlayer::get().stop(a.musicId_);
    drop(a.effectIds_, a.musicId_);
    a.musicId_ = -1;
}

void LumoAudio::pauseBackgroundMusic() {
    AudioPlayer::get().pause(current().dialogMusicId_);
    AudioPlayer::get().pause(current().musicId_);
}

void LumoAudio::resumeBackgroundMusic() {
    const LumoAudio& a = current();
    // Only one of the two resumes: while a dialog theme exists, the track beneath it stays paused.
    AudioPlayer::get().resume(a.dialogMusicId_ != -1 ? a.dialogMusicId_ : a.musicId_);
}

// Tests the ids, not the player's state, so a paused track counts as playing.
bool LumoAudio::isBackgroundMusicPlaying() { return current().musicId_ != -1 || current().dialogMusicId_ != -1; }

namespace {
// With music switched off this returns before touching the current track. Otherwise the old track
// and any dialog theme are stopped before the new id replaces theirs.
void playTheme(const std::string& name) {
    if (!LumoAudio::isMusicEnabled()) return;
    if (LumoAudio::isBackgroundMusicPlaying()) LumoAudio::stopBackgroundMusic(false);
    LumoAudio::playBackgroundMusic(name, true);
}

std::string numberedTheme(int number) {
    char name[64];
    std::snprintf(name, sizeof name, "sfx/uix/ux_music_gameplay%d", number);
    return name;
}
}  // namespace

void LumoAudio::playMainTheme() { playTheme("sfx/uix/ux_music_theme"); }
void LumoAudio::playGameTheme() { playTheme("sfx/uix/ux_music_gameplay"); }
void LumoAudio::playGameTheme(int number) { playTheme(numberedTheme(number)); }

void LumoAudio::playGameTheme(int lowest, int highest) {
    // Checked before the draw, so that gameTheme_ keeps its number when no theme is going to
    // start.
    if (!isMusicEnabled()) return;
    int n = engine::randomInt(lowest, highest);
    // A range of one number cannot avoid repeating it.
    while (highest > lowest && n == current().gameTheme_) n = engine::randomInt(lowest, highest);
    current().gameTheme_ = n;
    playGameTheme(n);
}

int LumoAudio::currentGameTheme() { return current().gameTheme_; }

void LumoAudio::playDialogTheme() {
    if (!isMusicEnabled()) return;
    // A dialog replacing another: the old dialog theme can never be resumed, so it is stopped rather
    // than left holding a stream.
    AudioPlayer::get().stop(current().dialogMusicId_);
    AudioPlayer::get().pause(current().musicId_);
    current().dialogMusicId_ =
        start(LumoRes::getResourcesPath() + "sfx/uix/ux_music_panel.ogg", true, musicGain() * kThemeBed);
}

void LumoAudio::setVolume(engine::Node* layer, float duration, float target) {
    if (!layer) return;
    LumoAudio& a = current();
    a.targetVolume_ = target;
    // A duration of 1 s gives 16 steps, as 16.67 is cut down; going from 1.0 to 0.2 then moves
    // 0.05 a step and takes 0.96 s. The minimum of one step prevents a division by zero when the
    // duration is very short.
    a.fadeSteps_ = std::max(1, static_cast<int>(duration / kFadeStep));
    a.volumeStep_ = std::fabs(a.volumeNow_ - a.targetVolume_) / static_cast<float>(a.fadeSteps_);
    auto step = [] {
        // Fetched anew at each step rather than captured, since the manager that began the fade
        // may no longer be the current one.
        LumoAudio& now = current();
        now.volumeNow_ += now.volumeNow_ < now.targetVolume_ ? now.volumeStep_ : -now.volumeStep_;
        now.volumeNow_ = std::clamp(now.volumeNow_, 0.0f, 1.0f);
        AudioPlayer::get().setVolume(now.musicId_, fadedMusicGain());
    };
    layer->runAction(engine::repeat(engine::sequence({engine::delay(kFadeStep), engine::call(step)}),
                                    static_cast<unsigned>(a.fadeSteps_)));
}

// With the language lookup off, it answers 1 without looking at the disk. Otherwise the plain
// place wins over the voice folder.
int LumoAudio::isSFXExist(const std::string& name) {
    if (!current().autoLanguage_) return 1;
    auto& files = engine::FileService::get();
    if (files.exists(LumoRes::getResourcesPath() + name)) return 1;
    if (files.exists(getNewPath(name))) return 2;
    engine::log("LumoAudio", "path/format SALAH!");
    return 0;
}

// Drops the first three characters unchecked, so names should start with "sfx". In English,
// "sfx/touch.ogg" becomes "/touch" and then "sfx/voices_en/touch.ogg" under the resources folder.
std::string LumoAudio::getNewPath(const std::string& name) {
    std::string folder = PlayState::current().language == 0 ? kVoiceFolderIndonesian : kVoiceFolderOthers;
    std::string rest = name.size() > 3 ? name.substr(3) : std::string();
    if (current().autoLanguage_ && rest.size() > 4 && rest[rest.size() - 4] == '.') rest.resize(rest.size() - 4);
    return LumoRes::getResourcesPath() + folder + rest + ".ogg";
}

std::string LumoAudio::getFullPath(const std::string& name) { return name + ".ogg"; }

void LumoAudio::preloadEffect(const std::string& name, bool raw) {
    std::string path = resolve(getFullPath(name), raw);
    // The path is also empty when effects are switched off, so nothing is preloaded then.
    if (!path.empty()) (void)AudioPlayer::get().preload(path);
}

void LumoAudio::unloadEffect(const std::string& name, bool raw) {
    std::string path = resolve(getFullPath(name), raw);
    if (!path.empty()) AudioPlayer::get().uncache(path);
}

float LumoAudio::getDuration(const std::string& name, float) {
    return HostBridge::get().getSoundDuration(getFullPath(name));
}

void LumoAudio::setAutoLanguage(bool on) { current().autoLanguage_ = on; }
void LumoAudio::setMaxStream(int count) { AudioPlayer::get().setMaxStreams(count); }

void LumoAudio::end() {
    AudioPlayer::get().end();
    // The ids mean nothing once the player has ended. The melody, the fade values and the last
    // game theme number are kept.
    current().musicId_ = current().dialogMusicId_ = current().narrationId_ = -1;
    current().effectIds_.clear();
    current().voiceIds_.clear();
}

void LumoAudio::setButtonMelodyData(const std::string& path) {
    auto text = engine::FileService::get().readText(path);
    if (!text) {
        engine::log("LumoAudio", "melody file %s missing", path.c_str());
        return;
    }
    // Checked before parsing, so an oversized file never reaches the JSON parser.
    if (text->size() > kMaxMelodyFile) {
        engine::log("LumoAudio", "melody file %s too large (%zu bytes)", path.c_str(), text->size());
        return;
    }
    rapidjson::Document doc;
    std::string error;
    if (!engine::parseJson(*text, doc, error) || !doc.IsObject()) {
        // An empty error means that the text parsed but its top level is not an object.
        engine::log("LumoAudio", "melody file %s does not parse: %s", path.c_str(),
                    error.empty() ? "not an object" : error.c_str());
        return;
    }
    auto song = doc.FindMember("song");
    if (song == doc.MemberEnd() || !song->value.IsArray()) return;
    for (auto& note : song->value.GetArray()) {
        // Notes are added to those already loaded, and the limit counts the whole melody. Entries
        // that are not integers are skipped.
        if (current().melody_.size() >= kMaxMelodyNotes) break;
        if (note.IsInt()) current().melody_.push_back(note.GetInt());
    }
}

void LumoAudio::playButtonEffect() {
    LumoAudio& a = current();
    // Wraps before the index is used: after the last of 8 notes the index is 8, and this press
    // starts again at 0.
    if (a.melodyIndex_ >= static_cast<int>(a.melody_.size())) a.melodyIndex_ = 0;
    if (a.melody_.empty()) {
        playEffect("sfx/touch", false, false);
        return;
    }
    std::string name = "sfx/melodi/" + std::to_string(a.melody_[static_cast<size_t>(a.melodyIndex_)]);
    std::string base = LumoRes::getResourcesPath() + name;
    auto& files = engine::FileService::get();
    if (files.exists(base + ".mp3") || files.exists(base + ".aac") || files.exists(base + ".ogg")) {
        playEffect(name, false, false);
        ++a.melodyIndex_;
    } else {
        playEffect("sfx/touch", false, false);
    }
}

int playEffect(const std::string& name, bool loop, bool raw) { return LumoAudio::playEffect(name, loop, raw); }
