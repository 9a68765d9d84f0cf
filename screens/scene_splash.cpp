/*
 * Plays the logo animation, makes sure the packed resources are unpacked, and then moves on to the
 * opening. init does the start checks, builds the pictures with staggered delays and runs one
 * timeline that ends in loadingDecision. From there the path goes straight to loadAsset, or first
 * through startUnpacking, where a worker unpacks and update polls its state in LumoRes every
 * frame. Success and final failure both lead on to loadAsset, loadStep and finish, so a failed
 * unpacking does not stop the app.
 */
#include "screens/scene_splash.h"

#include <filesystem>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/random.h"
#include "engine/platform/web_client.h"
#include "engine/scene/clip_node.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "services/app_settings.h"
#include "services/host_bridge.h"
#include "services/lumo_analytics.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {
constexpr const char* kTag = "SceneSplash";
constexpr Color3B kGrey{127, 127, 127};
constexpr int kLines = 7;
constexpr SceneSplash::Texts kIndonesian{"Suara tidak dapat disiapkan. Mulai tanpa suara.",
                                         "Perubahan tidak dapat disimpan di perangkat ini."};
constexpr SceneSplash::Texts kEnglish{"Sounds could not be prepared. Starting without them.",
                                      "Changes cannot be saved on this device."};
}  // namespace

// Every value other than LANG_EN gets the Indonesian texts. The reference stays valid, as both
// sets are constants.
const SceneSplash::Texts& SceneSplash::texts(int language) { return language == LANG_EN ? kEnglish : kIndonesian; }

bool SceneSplash::init() {
    if (!initScreen("scn_splash")) return false;
    {
        // On the first start these are four settings writes: one commit, not four, in the launch frame.
        KeyValueStore::Batch together(KeyValueStore::get());
        sendReports();
        // Has to run before assetLoaded is read further down: a changed version or archive clears
        // the flag, and that is what leads to a new unpacking.
        if (resourcesChanged()) LumoUserData::SaveBoolData("assetLoaded", false);
    }
    LumoAudio::preloadEffect(kLogoSound, true);
    // Both conditions must hold for the sd pictures. The folder has to be chosen before the build
    // methods, which put _gfx in front of their picture names.
    bool lowEnd = HostBridge::get().getDeviceCapabilityCode() == 1 && LumoRes::USING_DOUBLE_RESOURCES;
    _gfx = lowEnd ? "splash/sd_gfx/" : "splash/hd_gfx/";
    buildLogo();
    buildLines();
    buildLoadingBar();
    // The language is needed now for the notices, well before settleLanguage stores it.
    _language = startLanguage();
    if (!KeyValueStore::get().isPersistent()) buildCannotSaveNotice();

    _assetLoaded = LumoUserData::LoadBoolData("assetLoaded", false);
    if (!_assetLoaded && earlierResourcesKept()) {
        log(kTag, "the data folder cannot be written; the resources unpacked there before are used as they are");
        _assetLoaded = true;
    }
    // Relies on buildLines having set _linesTime, which lies between 2.9 and 4.3. The decision
    // therefore comes 1.5 + _linesTime + 0.5 seconds after the start, from 4.9 to 6.3, when the
    // last line has already passed.
    runAction(sequence({delay(1.5), call([] { LumoAudio::playEffect(kLogoSound, false, true); }),
                        delay(_linesTime + 0.25), call([this] {
                            if (!_assetLoaded) _label->setString("Initializing...");
                        }),
                        delay(0.25), call([this] { loadingDecision(); })}));
    return true;
}

void SceneSplash::sendReports() {
    // Offline, the method ends before the install flag is touched, so the install report waits for
    // a start with a connection.
    if (!HostBridge::get().hasInternetAccess()) return;
    const AppSettings& settings = AppSettings::get();
    const WebClient::Query query = {
        {"key", settings.contentServerKey}, {"platform", "android"}, {"package", HostBridge::get().getPackageName()}};
    KeyValueStore& store = KeyValueStore::get();
    if (store.getBool("f_st", true)) {
        // Cleared when the request is made, not when it is answered, so later starts send only
        // app_open.
        store.setBool("f_st", false);
        WebClient::shared().get(settings.contentServerUrl + "/api/app_install", query);
    }
    WebClient::shared().get(settings.contentServerUrl + "/api/app_open", query);
}

// Compares the app version and the archive's size with the stored ones and stores the new values
// at once, so a change is reported on one start only. The lasting record is assetLoaded, which the
// caller clears and update sets after success: if the app is closed halfway through unpacking, the
// next start finds no change here but still unpacks. Neither check returns early, so both values
// are brought up to date together.
bool SceneSplash::resourcesChanged() {
    bool changed = false;
    const std::string& version = AppSettings::get().appVersion;
    if (LumoUserData::LoadStringData("APP_VERSION", "1.0.0") != version) {
        LumoUserData::SaveBoolData("shouldAlertUpdateAtMenu", true);
        LumoUserData::SaveStringData("APP_VERSION", version);
        changed = true;
    }
    FileService& files = FileService::get();
    if (files.exists(kDataPackage)) {
        // With nothing stored yet this is 0, so an archive with any content counts as changed.
        const int stored = LumoUserData::LoadIntData("ZIP_STRING_CHECKER", 0);
        // The length of its content, told by its header: the archive itself is read only by the worker.
        const int length = static_cast<int>(files.contentSize(kDataPackage).value_or(0));
        if (length != stored) {
            LumoUserData::SaveIntData("ZIP_STRING_CHECKER", length);
            changed = true;
        }
    }
    return changed;
}

void SceneSplash::buildLogo() {
    const Rect frame = frameRect();
    const float cx = frame.midX();
    // The line where the logo is cut. With the frame's middle at 512 it stands at 347.
    const float edge = cx - 165;
    auto white = ColorLayer::create({255, 255, 255, 255}, frame.size);
    white->setPosition(frame.origin);
    addChild(white, -1);

    // The logo is cut at the divider: the left half shows what lies left of it, the right half the rest.
    auto left = ClipNode::create(Rect(frame.minX(), frame.minY(), edge - frame.minX(), frame.size.height));
    // The words start left of the cut, where this clip hides them, and slide 650 to the right,
    // ending at cx + 5 and cx + 305. They seem to come out from behind the divider, as the logo
    // does on the other side.
    auto right = ClipNode::create(Rect(edge, frame.minY(), frame.maxX() - edge, frame.size.height));
    addChild(left);
    addChild(right);

    if (auto divider = LumoRes::createSprite(_gfx + "GarisLumo.png", true)) {
        divider->setScale(1, 1.2f);
        divider->setOpacity(0);
        divider->setPosition(edge, 684);
        // Falls from 684 to 384, the height of the logo, and arrives at 0.1 + 0.25 = 0.35 s, just
        // when the logo starts to slide.
        divider->runAction(sequence({delay(0.1), together({fadeIn(0.15), easeSineOut(moveBy(0.25, {0, -300}))})}));
        addChild(divider);
    }
    if (auto logo = LumoRes::createSprite(_gfx + "LogoLumo.png", true)) {
        logo->setPosition(cx - 25, 384);
        // Ends at cx - 325, which is 160 left of the cut.
        logo->runAction(sequence({delay(0.35), easeSineOut(moveBy(0.5, {-300, 0}))}));
        left->addChild(logo);
    }
    const std::pair<const char*, float> words[] = {{"TextLumo.png", cx - 645}, {"TextStudio.png", cx - 345}};
    for (const auto& [name, x] : words) {
        if (auto word = LumoRes::createSprite(_gfx + name, true)) {
            word->setPosition(x, 384);
            word->runAction(sequence({delay(1.0), easeSineOut(moveBy(0.5, {650, 0}))}));
            right->addChild(word);
        }
    }
    // A text that fades in while rising; after is its delay in seconds.
    struct Rising {
        const char* name;
        Vec2 at;
        double after;
    };
    for (const Rising& r :
         {Rising{"TextWeb.png", {cx + 160, 124}, 1.35}, Rising{"TextSlogan.png", {cx + 165, 94}, 1.5}}) {
        if (auto text = LumoRes::createSprite(_gfx + r.name, true)) {
            // Anchored at its top edge, so the squash to 0.8 and the spring back move the bottom
            // while the top stays in place. The first text rises from 124 to 324 and comes to rest
            // at 1.35 + 0.25 + 0.1 + 0.5 = 2.2 s.
            text->setAnchorPoint({0.5f, 1});
            text->setOpacity(0);
            text->setPosition(r.at);
            text->runAction(sequence({delay(r.after), together({moveBy(0.25, {0, 200}), fadeIn(0.15)}),
                                      scaleTo(0.1, 1, 0.8f), easeBackOut(scaleTo(0.5, 1))}));
            addChild(text);
        }
    }
}

// Sends grey streaks across the screen one after another, each at a random height, and leaves in
// _linesTime the time that init's timeline waits for.
void SceneSplash::buildLines() {
    float t = 1.5f;
    for (int k = 0; k < kLines; ++k) {
        if (auto line = LumoRes::createSprite(_gfx + "GarisLumo.png", true)) {
            line->setColor(kGrey);
            line->setOpacity(155);
            line->setScale(1, 2);
            line->setRotation(90);
            const float y = static_cast<float>(GlobalVar::getRandom(184, 584));
            // Turned by 90 degrees and stretched to double, the picture is two of its heights long
            // on screen. Its centre starts that far outside the edge, so half its length still
            // leaves a gap of one height and nothing shows before the move.
            line->setPosition(leftEdge() - line->contentSize().height * 2, y);
            // The fade takes the last 0.15 s of the 0.5 s flight, so the line is gone as it
            // arrives.
            line->runAction(sequence(
                {delay(t), together({moveTo(0.5, {leftEdge() + 1500, y}), sequence({delay(0.35), fadeTo(0.15, 0)})})}));
            addChild(line, -1);
        }
        // Advances even when a picture is missing, so the timing of the start does not depend on
        // it. Each step is 0.2 to 0.4 s, and seven of them take 1.5 to between 2.9 and 4.3.
        t += 0.2f + random01() * 0.2f;
    }
    _linesTime = t;
}

// The panel and the bar are made with no height and stay unseen until loadAsset opens them. Either
// may be missing, so their pointers are tested before use, while the label is used without a test.
void SceneSplash::buildLoadingBar() {
    const Vec2 at{512, 180};
    if (auto panel = LumoRes::createSprite(_gfx + "LoadingBarPanel.png", true)) {
        panel->setPosition(at);
        panel->setScale(1, 0);
        _panel = panel.get();
        addChild(panel);
    }
    if (auto picture = LumoRes::createSprite(_gfx + "LoadingBar.png", true)) {
        auto bar = ProgressBar::create(picture);
        // Fixed at the left end and changing in width only, so the bar fills from left to right.
        bar->setMidpoint({0, 0.5f});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(0);
        bar->setPosition(at);
        bar->setScale(1, 0);
        _bar = bar.get();
        addChild(bar);
    }
    auto label =
        LumoRes::createLabelTTF("", "splash/fonts/glenbold.ttf", 20, {}, TextHAlign::Center, TextVAlign::Center);
    label->setTextColor({kGrey.r, kGrey.g, kGrey.b, 255});
    label->setPosition(512, 180);
    _label = label.get();
    addChild(label, 25);
}

// Reads _language, so init has to set that first. The notice stands near the top, clear of the
// loading bar at 180.
void SceneSplash::buildCannotSaveNotice() {
    auto notice = LumoRes::createLabelTTF(texts(_language).cannotSave, "splash/fonts/glenbold.ttf", 24, {900, 40},
                                          TextHAlign::Center, TextVAlign::Center);
    notice->setOverflow(TextOverflow::Shrink);
    notice->setTextColor({90, 90, 90, 255});
    notice->setName(kCannotSaveNotice);
    notice->setPosition(512, 728);
    notice->setOpacity(0);
    notice->runAction(fadeIn(0.3));
    _notice = notice.get();
    addChild(notice, 25);
}

// Tells whether an earlier unpacking left something to use when nothing can be stored. With a
// store that does persist the answer is no, and assetLoaded alone decides.
bool SceneSplash::earlierResourcesKept() const {
    if (KeyValueStore::get().isPersistent()) return false;
    std::string path = LumoRes::getResourcesPath();
    // A path of four characters or fewer is not used; the default folder under the writable path
    // is looked at instead.
    if (path.size() <= 4) path = FileService::get().writablePath() + LumoRes::kResourcesFolder;
    std::error_code ec;
    // The error code versions report a failure without throwing, and a missing folder ends the
    // test before its content is asked for.
    return std::filesystem::is_directory(path, ec) && !std::filesystem::is_empty(path, ec);
}

void SceneSplash::loadingDecision() {
    if (_assetLoaded) {
        // The label was made at the same place as the bar, so it moves down by 40 before the bar
        // opens there.
        _label->setPosition(_label->position() + Vec2(0, -40));
        loadAsset();
    } else {
        startUnpacking();
        // Scheduled once, here. A second attempt calls startUnpacking alone, because update is
        // still running then.
        scheduleUpdate();
    }
}

void SceneSplash::startUnpacking() {
    ++_attempts;
    // Cleared for each attempt; a value left from the failed one would make the next count as
    // failed a frame too early.
    _workerEndedLastFrame = false;
    LumoRes::unzipResources();
}

void SceneSplash::update(float) {
    _label->setString("Preparing for first use " + LumoRes::getUnzipProgress());
    // Asked before the failure test, so a success reported in the meantime wins.
    if (LumoRes::getUnzIsDone()) {
        unscheduleUpdate();
        _label->setVisible(false);
        // Stored only after the worker reports success, so an unpacking that was cut short is done
        // again on the next start.
        LumoUserData::SaveBoolData("assetLoaded", true);
        loadAsset();
        return;
    }
    // The worker clears its running flag just before it reports success, so an ended worker counts as
    // failed only when it is still not done one frame later.
    const bool ended = !LumoRes::getUnzIsRunning();
    // For example, a worker seen ended but not done in frame 10 is only noted; if frame 11 finds
    // it done, the branch above takes it, and if not, the attempt has failed.
    if (ended && _workerEndedLastFrame)
        unpackingFailed();
    else
        _workerEndedLastFrame = ended;
}

// _attempts counts the attempts started, so the first failure arrives here with 1. After the last
// one assetLoaded stays false, and the next start tries again.
void SceneSplash::unpackingFailed() {
    if (_attempts < kUnzipAttempts) {
        log(kTag, "unpacking the resources failed, trying once more");
        startUnpacking();
        return;
    }
    log(kTag, "unpacking the resources failed again; going on without them");
    // Without this, update would write its progress text over the message in the next frame and
    // report the same failure again.
    unscheduleUpdate();
    _label->setString(texts(_language).soundsFailed);
    runAction(sequence({delay(kFailureNoticeSeconds), call([this] { loadAsset(); })}));
}

void SceneSplash::loadAsset() {
    // The casts give both pointers one type, which the list in the loop needs.
    for (Node* node : {static_cast<Node*>(_panel), static_cast<Node*>(_bar)})
        if (node) node->runAction(easeSineOut(scaleTo(0.15, 1)));
    // Just longer than the 0.15 s the bar takes to open, so it is at full height when it fills.
    runAction(sequence({delay(0.16), call([this] { loadStep(0); })}));
}

void SceneSplash::loadStep(int index) {
    // The plan's only step loads nothing; it fills the bar.
    if (_bar) _bar->setPercentage(100.0f / kLoadSteps * static_cast<float>(index + 1));
    if (index + 1 != kLoadSteps) return;
    // The language is settled here, a frame ahead of the change of screen: on the first start it takes
    // three settings writes (one commit), which would otherwise share a frame with the next screen's build.
    settleLanguage();
    runAction(sequence({delay(0.2), call([this] { finish(); })}));
}

// While bLang is still true no language has been settled: the current one is kept if its code
// passes the test, and otherwise English is taken. Later starts use what GlobalVar holds.
int SceneSplash::startLanguage() {
    if (!LumoUserData::LoadBoolData("bLang", true)) return GlobalVar::getLanguage();
    const int language = PlayState::current().language;
    return GlobalVar::isEqualLanguageCode(GlobalVar::getLanguageCode(language)) ? language : LANG_EN;
}

void SceneSplash::settleLanguage() {
    KeyValueStore::Batch together(KeyValueStore::get());
    if (LumoUserData::LoadBoolData("bLang", true)) {
        // Has to be read before bLang is cleared on the next line, since startLanguage tests that
        // flag and would take its other branch.
        const int language = startLanguage();
        LumoUserData::SaveBoolData("bLang", false);
        LumoAnalytics::addParameter("new_language", language == LANG_IN ? "id" : "en");
        LumoAnalytics::addParameter("action_trigger", "first_time_launch_");
        LumoAnalytics::addParameter("current_screen", AnalyticsScreen::CURRENT_SCREEN);
        LumoAnalytics::addParameter("item_category", "action");
        LumoAnalytics::logEvent("set_language");
        GlobalVar::setLanguage(language);
    } else {
        GlobalVar::getLanguage();
    }
}

// Releases the logo sound that init loaded. When _endPlay is set it takes over from here and the
// move to the opening is not made.
void SceneSplash::finish() {
    LumoAudio::unloadEffect(kLogoSound, true);
    if (_endPlay) {
        _endPlay();
        return;
    }
    ScreenTable::go("opening", 0.25);
}

namespace {
// Adds the screen to the table as a side effect of initializing the constant.
const bool registered = ScreenTable::add("splash", [] { return SceneSplash::createScene(); });
}  // namespace
