#include "audio/lumo_audio.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "engine/action/actions.h"
#include "engine/audio/audio_player.h"
#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/platform/random.h"
#include "engine/scene/node.h"
#include "services/host_bridge.h"

using engine::AudioPlayer;

int LumoAudio::_musicId = -1;
int LumoAudio::_musicIdDialog = -1;
int LumoAudio::_narationId = -1;
std::vector<int> LumoAudio::_effectsId;
bool LumoAudio::_autoLanguage = true;
float LumoAudio::volumeNow = 1.0f;
float LumoAudio::targetVolume = 1.0f;
float LumoAudio::difPerUpdate = 0;
int LumoAudio::totalUpdate = 0;
std::vector<int> LumoAudio::_arrMelody;
int LumoAudio::_idxArrMelody = 0;

namespace {
int gGameMusic = -1;
constexpr size_t kMaxPath = 1023;
constexpr size_t kMaxMelodyFile = 64 * 1024;
constexpr size_t kMaxMelodyNotes = 4096;
constexpr float kFadeStep = 0.06f;

void drop(std::vector<int>& ids, int id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) ids.erase(it);
}

// Full paths go to the player only when they fit its path limit; a cut path could name another file.
int start(const std::string& path, bool loop) {
    if (path.size() > kMaxPath) {
        engine::log("LumoAudio", "path too long (%zu bytes), not played", path.size());
        return -1;
    }
    return AudioPlayer::get().play(path, loop, 1.0f);
}
}  // namespace

std::string LumoAudio::resolve(const std::string& name, bool raw) {
    if (raw) return name;
    int where = isSFXExist(name);
    if (where == 0 || !isEffectEnabled()) return {};
    return where == 1 ? LumoRes::getResourcesPath() + name : getNewPath(name);
}

int LumoAudio::playEffect(const std::string& name, float, bool loop, bool raw) {
    std::string path = resolve(getFullPath(name), raw);
    if (path.empty()) return -1;
    int id = start(path, loop);
    if (id == -1) return -1;
    AudioPlayer::get().setFinishCallback(id, [](int finished, const std::string&) { removeEffect(finished); });
    _effectsId.push_back(id);
    return id;
}

int LumoAudio::playEffect(const std::string& name, bool loop, bool raw) { return playEffect(name, 1.0f, loop, raw); }
int LumoAudio::playEffectLoop(const std::string& name, bool raw) { return playEffect(name, true, raw); }
int LumoAudio::playVoice(const std::string& name, bool raw) { return playEffect(name, false, raw); }

int LumoAudio::playNaration(const std::string& name) {
    stop(_narationId);
    _narationId = playEffect(name, false, false);
    return _narationId;
}

void LumoAudio::stop(int id) {
    AudioPlayer::get().stop(id);
    drop(_effectsId, id);
}

void LumoAudio::removeEffect(int id) { drop(_effectsId, id); }

void LumoAudio::stopAllEffects() {
    auto ids = _effectsId;
    for (int id : ids) AudioPlayer::get().stop(id);
    _effectsId.clear();
}

void LumoAudio::pauseAllEffects() {
    for (int id : _effectsId) AudioPlayer::get().pause(id);
}

void LumoAudio::resumeAllEffects() {
    for (int id : _effectsId) AudioPlayer::get().resume(id);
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
    _musicId = start(LumoRes::getResourcesPath() + getFullPath(name), loop);
}

void LumoAudio::stopBackgroundMusic(bool resumeMusic) {
    AudioPlayer::get().stop(_musicIdDialog);
    drop(_effectsId, _musicIdDialog);
    _musicIdDialog = -1;
    if (resumeMusic) {
        AudioPlayer::get().resume(_musicId);
        return;
    }
    AudioPlayer::get().stop(_musicId);
    drop(_effectsId, _musicId);
    _musicId = -1;
}

void LumoAudio::pauseBackgroundMusic() {
    AudioPlayer::get().pause(_musicIdDialog);
    AudioPlayer::get().pause(_musicId);
}

void LumoAudio::resumeBackgroundMusic() { AudioPlayer::get().resume(_musicIdDialog != -1 ? _musicIdDialog : _musicId); }

bool LumoAudio::isBackgroundMusicPlaying() { return _musicId != -1 || _musicIdDialog != -1; }

namespace {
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
    if (!isMusicEnabled()) return;
    int n = engine::randomInt(lowest, highest);
    // A range of one number cannot avoid repeating it.
    while (highest > lowest && n == gGameMusic) n = engine::randomInt(lowest, highest);
    gGameMusic = n;
    playGameTheme(n);
}

int LumoAudio::getCurretnMusicId() { return gGameMusic; }

void LumoAudio::playDialogTheme() {
    if (!isMusicEnabled()) return;
    // A dialog replacing another: the old dialog theme can never be resumed, so it is stopped rather
    // than left holding a stream.
    AudioPlayer::get().stop(_musicIdDialog);
    AudioPlayer::get().pause(_musicId);
    _musicIdDialog = start(LumoRes::getResourcesPath() + "sfx/uix/ux_music_panel.ogg", true);
}

void LumoAudio::setVolume(engine::Node* layer, float duration, float target) {
    if (!layer) return;
    targetVolume = target;
    totalUpdate = static_cast<int>(duration / kFadeStep);
    if (totalUpdate == 0) totalUpdate = 1;
    volumeNow = AudioPlayer::get().volume(_musicId);
    difPerUpdate = std::fabs(volumeNow - targetVolume) / static_cast<float>(totalUpdate);
    auto step = [] {
        volumeNow += volumeNow < targetVolume ? difPerUpdate : -difPerUpdate;
        volumeNow = std::clamp(volumeNow, 0.0f, 1.0f);
        AudioPlayer::get().setVolume(_musicId, volumeNow);
    };
    layer->runAction(engine::repeat(engine::sequence({engine::delay(kFadeStep), engine::call(step)}),
                                    static_cast<unsigned>(totalUpdate)));
}

int LumoAudio::isSFXExist(const std::string& name) {
    if (!_autoLanguage) return 1;
    auto& files = engine::FileService::get();
    if (files.exists(LumoRes::getResourcesPath() + name)) return 1;
    if (files.exists(getNewPath(name))) return 2;
    engine::log("LumoAudio", "path/format SALAH!");
    return 0;
}

std::string LumoAudio::getNewPath(const std::string& name) {
    std::string folder = PlayState::current().language == 0 ? "sfx/voices_id" : "sfx/voices_en";
    std::string rest = name.size() > 3 ? name.substr(3) : std::string();
    if (_autoLanguage && rest.size() > 4 && rest[rest.size() - 4] == '.') rest.resize(rest.size() - 4);
    return LumoRes::getResourcesPath() + folder + rest + ".ogg";
}

std::string LumoAudio::getFullPath(const std::string& name) { return name + ".ogg"; }

void LumoAudio::preloadEffect(const std::string& name, bool raw) {
    std::string path = resolve(getFullPath(name), raw);
    if (!path.empty()) (void)AudioPlayer::get().preload(path);
}

void LumoAudio::unloadEffect(const std::string& name, bool raw) {
    std::string path = resolve(getFullPath(name), raw);
    if (!path.empty()) AudioPlayer::get().uncache(path);
}

float LumoAudio::getDuration(const std::string& name, float) {
    return HostBridge::get().getSoundDuration(getFullPath(name));
}

void LumoAudio::setAutoLanguage(bool on) { _autoLanguage = on; }
void LumoAudio::setMaxStream(int count) { AudioPlayer::get().setMaxStreams(count); }

void LumoAudio::end() {
    AudioPlayer::get().end();
    _musicId = _musicIdDialog = _narationId = -1;
    _effectsId.clear();
}

void LumoAudio::setButtonMelodyData(const std::string& path) {
    auto text = engine::FileService::get().readText(path);
    if (!text) {
        engine::log("LumoAudio", "melody file %s missing", path.c_str());
        return;
    }
    if (text->size() > kMaxMelodyFile) {
        engine::log("LumoAudio", "melody file %s too large (%zu bytes)", path.c_str(), text->size());
        return;
    }
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text->c_str(), text->size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("LumoAudio", "melody file %s does not parse: %s", path.c_str(),
                    rapidjson::GetParseError_En(doc.GetParseError()));
        return;
    }
    auto song = doc.FindMember("song");
    if (song == doc.MemberEnd() || !song->value.IsArray()) return;
    for (auto& note : song->value.GetArray()) {
        if (_arrMelody.size() >= kMaxMelodyNotes) break;
        if (note.IsInt()) _arrMelody.push_back(note.GetInt());
    }
}

void LumoAudio::playButtonEffect() {
    if (_idxArrMelody >= static_cast<int>(_arrMelody.size())) _idxArrMelody = 0;
    if (_arrMelody.empty()) {
        playEffect("sfx/touch", false, false);
        return;
    }
    std::string name = "sfx/melodi/" + std::to_string(_arrMelody[static_cast<size_t>(_idxArrMelody)]);
    std::string base = LumoRes::getResourcesPath() + name;
    auto& files = engine::FileService::get();
    if (files.exists(base + ".mp3") || files.exists(base + ".aac") || files.exists(base + ".ogg")) {
        playEffect(name, false, false);
        ++_idxArrMelody;
    } else {
        playEffect("sfx/touch", false, false);
    }
}

void LumoAudio::resetState() {
    _musicId = _musicIdDialog = _narationId = -1;
    _effectsId.clear();
    _autoLanguage = true;
    volumeNow = targetVolume = 1.0f;
    difPerUpdate = 0;
    totalUpdate = 0;
    _arrMelody.clear();
    _idxArrMelody = 0;
    gGameMusic = -1;
}

int playEffect(const std::string& name, bool loop, bool raw) { return LumoAudio::playEffect(name, loop, raw); }
