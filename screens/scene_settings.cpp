/*
 * Builds a menu of buttons over a background and turns each press into a move to another screen, a
 * dialog, an outside page or a stored switch. A press reaches its callback, which does nothing but
 * restore the music switch while _freeze is set. Moves end in leave: it stores _closingTarget and
 * runs playClosing, then afterClosing, where the target becomes a screen name. Presses that need
 * the grown-up check hand their action to guarded first. Texts and pictures are chosen once, in
 * build, so a new language shows only after the screen is made again.
 */
#include "screens/scene_settings.h"

#include "audio/lumo_audio.h"
#include "config/settings.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/platform/director.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "services/app_settings.h"
#include "services/host_bridge.h"
#include "services/lumo_analytics.h"
#include "ui/grown_up_check.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {
constexpr const char* kFont = "fonts/milkrun.ttf";
constexpr Color4B kInk{61, 36, 22, 255};

// The strings that depend on the language. A new field needs a value in both constants below, in
// the same place, since they are filled by position.
struct Texts {
    const char* title;
    const char* description;
    const char* feedback;
};
constexpr Texts kIndonesian{
    "Terima kasih telah menggunakan Semba",
    "Jika Anda memiliki keluhan, pertanyaan ataupun saran yang bisa membantu kami mengembangkan aplikasi ini agar "
    "lebih baik lagi, jangan ragu untuk menghubungi kami",
    "Kirim Feedback"};
constexpr Texts kEnglish{"Thank you for playing Semba",
                         "If you have critics, question or suggestion to help us developing this app, don't "
                         "hesitate to contact us",
                         "Give a Feedback"};

// Acts on the dispatcher the whole app shares, not on this screen alone.
void enableInput() { Director::get().eventDispatcher().setEnabled(true); }
}  // namespace

bool SceneSettings::init() {
    if (!initScreen("scn_settings")) return false;
    // Cleared before either page can be opened from here, so a value left over from before is not
    // carried on.
    PlayState::current().moreFromMenu = false;
    PlayState::current().storeFromMenu = false;
    auto tilt = AccelerationListener::create();
    tilt->onAcceleration = [](const Acceleration&) {};
    Director::get().eventDispatcher().addListener(tilt, this);
    build();
    _freeze = false;
    enableInput();
    return true;
}

void SceneSettings::build() {
    const Texts& texts = PlayState::current().language == LANG_EN ? kEnglish : kIndonesian;
    // Keeps the buttons above the background, added at the default order, and the labels, added at
    // order 1.
    _menu->setLocalZOrder(100);

    if (auto background = LumoRes::createSprite("SceneSettings/BGSceneSetting.png")) {
        background->setPosition(512, 384);
        addChild(background);
    }
    // Text too long for its box is made smaller instead of running out of it. The two languages
    // need this, as their strings differ in length but share the same boxes.
    auto label = [&](const std::string& text, float size, Size box) {
        auto l = LumoRes::createLabelTTF(text, kFont, size, box, TextHAlign::Center, TextVAlign::Center);
        l->setOverflow(TextOverflow::Shrink);
        return l;
    };
    auto title = label(texts.title, 50, {800, 50});
    title->setTextColor(kInk);
    title->setPosition(512, 683);
    title->setName("title");
    addChild(title, 1);
    auto description = label(texts.description, 50, {800, 120});
    description->setTextColor({0, 0, 0, 255});
    description->setPosition(520, 572);
    description->setName("description");
    addChild(description, 1);

    struct Item {
        const char* picture;
        const char* name;
        Vec2 at;
        void (SceneSettings::*callback)(MenuItem&);
        bool marked;  // links to outside content carry the ad marker
    };
    // The close button keeps 61 from the left edge, while the others stand at fixed places. The
    // middle row is spaced by 150: 137, then a gap at 287 that the music switch fills below, then
    // 437, 587, 737 and 887. The language button shows the language now in use, not the one a
    // press would choose.
    const Item items[] = {
        {"ButtonClose1.png", "close", {leftEdge() + 61, 713}, &SceneSettings::ButtonCloseCallback, false},
        {"SceneSettings/ButtonFeedback.png", "feedback", {512, 422}, &SceneSettings::ButtonFeedbackCallback, false},
        {"SceneSettings/ButtonInfo.png", "info", {137, 280}, &SceneSettings::ButtonInfoCallback, false},
        {"SceneSettings/ButtonFB.png", "social", {437, 280}, &SceneSettings::ButtonFBCallback, true},
        {"SceneSettings/ButtonYoutube.png", "video", {587, 280}, &SceneSettings::ButtonYoutubeCallback, true},
        {"SceneSettings/ButtonMore.png", "more", {737, 280}, &SceneSettings::ButtonMoreCallback, true},
        {"SceneSettings/ButtonMerch.png", "merch", {887, 280}, &SceneSettings::ButtonMerchCallback, true},
        {PlayState::current().language != LANG_IN ? "SceneSettings/ButtonEN.png" : "SceneSettings/ButtonID.png",
         "language",
         {512, 140},
         &SceneSettings::ButtonLanguageCallback,
         false},
        {"SceneSettings/ButtonGrownUps.png", "grown_ups", {887, 140}, &SceneSettings::ButtonGrownUpsCallback, false},
    };
    for (const Item& item : items) {
        // Copied out so that the lambda holds the method pointer itself. The table is local to
        // build, and a reference into it would dangle by the time of a press.
        auto callback = item.callback;
        Button* button =
            addButton(item.picture, item.name, item.at, [this, callback](MenuItem& b) { (this->*callback)(b); });
        // A button that could not be made is left out and the rest still appear; if it is the
        // close button, _buttonClose stays null, which onKeyReleased allows for.
        if (!button) continue;
        if (item.marked) GlobalVar::addLabelAds(button, {0.5f, 0}, false);
        if (item.callback == &SceneSettings::ButtonCloseCallback) _buttonClose = button;
        if (item.callback == &SceneSettings::ButtonFeedbackCallback) {
            auto text = label(texts.feedback, 38, {242, 58});
            text->setTextColor({255, 255, 255, 255});
            text->enableOutline(kInk, 2);
            GlobalVar::addChildNodeToButton(text.get(), button, false, 0, 36);
        }
    }

    auto musicOn = LumoRes::createButton("SceneSettings/ButtonMusic0.png");
    auto musicOff = LumoRes::createButton("SceneSettings/ButtonMusic1.png");
    // The toggle needs both faces. Index 0 is music on and index 1 is music off;
    // ButtonMusicCallback relies on this order.
    if (musicOn && musicOff) {
        auto toggle = Toggle::create({musicOn, musicOff}, [this](MenuItem& t) { ButtonMusicCallback(t); });
        toggle->setPosition(287, 280);
        toggle->setName("music");
        // Index 0 is the starting state, so only switched-off music needs the toggle moved.
        if (!LumoAudio::isMusicEnabled()) toggle->setSelectedIndex(1);
        _musicToggle = toggle.get();
        _menu->addChild(toggle);
    }

    LabelStyle versionStyle{.font = kFont,
                            .fontSize = 25,
                            .bold = true,
                            .textColor = {255, 255, 255, 255},
                            .outlineWidth = 2,
                            .outlineColor = {0, 0, 0, 255}};
    auto version = Label::create("v" + AppSettings::get().appVersion, versionStyle);
    const Size vs = version->contentSize();
    // The centre stands half the width plus half the height from the right edge. For a text 80
    // wide and 30 high that is 40 + 15 = 55, which leaves a gap of 15 beside it.
    version->setPosition(rightEdge() - vs.width / 2 - vs.height / 2, vs.height / 2);
    version->setName("version");
    addChild(version, 1);
}

void SceneSettings::onEnter() {
    LumoScreen::onEnter();
    enterStage([this] { playOpening(); });
}

// There is nothing to animate, so opening means only lifting the freeze and switching input on, as
// init has already done once.
void SceneSettings::playOpening() {
    _freeze = false;
    enableInput();
}

void SceneSettings::afterOpening() {
    _freeze = false;
    enableInput();
}

// The target has to be stored before playClosing, which runs afterClosing within the same call and
// reads it there.
void SceneSettings::leave(int target) {
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

// The whole effect of a press belongs inside the action; code placed after a call to guarded would
// not wait for the check. The freeze is tested by the callback at the press and not again when the
// action runs.
void SceneSettings::guarded(std::function<void()> action) {
    LumoAudio::playEffect("sfx/touch");
    GrownUpCheck::ask(this, std::move(action));
}

void SceneSettings::ButtonCloseCallback(MenuItem&) {
    if (_freeze) return;
    leave(TARGET_MENU);
}

// The dialog goes over this screen, so there is no leave and no closing target.
void SceneSettings::ButtonFeedbackCallback(MenuItem&) {
    if (_freeze) return;
    LumoGUI::showDialog(this, "rating");
    LumoAudio::playEffect("sfx/touch");
}

void SceneSettings::ButtonInfoCallback(MenuItem&) {
    if (_freeze) return;
    guarded([] { GlobalVar::jniShowUrl(std::string(semba::settings::kMakerWebPageUrl)); });
}

void SceneSettings::ButtonFBCallback(MenuItem&) {
    if (_freeze) return;
    guarded([] { GlobalVar::jniShowFB(); });
}

void SceneSettings::ButtonYoutubeCallback(MenuItem&) {
    if (_freeze) return;
    guarded([] { GlobalVar::jniShowUrl(std::string(semba::settings::kMakerVideoChannelUrl)); });
}

void SceneSettings::ButtonMoreCallback(MenuItem&) {
    if (_freeze) return;
    guarded([this] { leave(TARGET_MORE); });
}

void SceneSettings::ButtonMerchCallback(MenuItem&) {
    if (_freeze) return;
    // Without a connection the button only rebuilds the screen, which needs no check.
    if (!HostBridge::get().hasInternetAccess()) {
        leave(TARGET_RELOAD);
        return;
    }
    guarded([this] { leave(TARGET_STORE); });
}

void SceneSettings::ButtonGrownUpsCallback(MenuItem&) {
    if (_freeze) return;
    guarded([this] { leave(TARGET_GROWN_UPS); });
}

void SceneSettings::ButtonMusicCallback(MenuItem&) {
    if (_freeze) {
        // The toggle has already moved on; a frozen screen keeps the switch as it was.
        if (_musicToggle) _musicToggle->setSelectedIndex(LumoAudio::isMusicEnabled() ? 0 : 1);
        return;
    }
    LumoAudio::playEffect("sfx/touch");
    // The index is already the new state: a press while music is on (0) arrives here as 1, so
    // music is switched off and stopped.
    if (_musicToggle && _musicToggle->selectedIndex() == 1) {
        LumoAudio::setMusicEnabled(false);
        if (LumoAudio::isBackgroundMusicPlaying()) LumoAudio::stopBackgroundMusic(false);
    } else {
        LumoAudio::setMusicEnabled(true);
        // A tune that is already playing goes on instead of starting over.
        if (!LumoAudio::isBackgroundMusicPlaying()) LumoAudio::playMainTheme();
    }
}

void SceneSettings::ButtonLanguageCallback(MenuItem&) {
    if (_freeze) return;
    // Any language other than LANG_IN switches to LANG_IN, so the button moves between two values.
    const int language = PlayState::current().language == LANG_IN ? LANG_EN : LANG_IN;
    // Has to come before the reload below, because build picks its texts and pictures from the
    // current language.
    GlobalVar::setLanguage(language);
    LumoAnalytics::addParameter("new_language", language != LANG_IN ? "en" : "id");
    LumoAnalytics::addParameter("action_trigger", "button_language");
    LumoAnalytics::addParameter("current_screen", AnalyticsScreen::CURRENT_SCREEN);
    LumoAnalytics::addParameter("item_category", "action");
    LumoAnalytics::logEvent("set_language");
    leave(TARGET_RELOAD);
}

// With no closing animation to wait for, the change of screen follows at once.
void SceneSettings::playClosing() {
    beginClosing();
    afterClosing();
}

void SceneSettings::afterClosing() {
    switch (_closingTarget) {
        case TARGET_MENU: ScreenTable::go("menu", 0); break;
        case TARGET_RELOAD: ScreenTable::go("settings", 0); break;
        case TARGET_STORE: ScreenTable::go("store", 0); break;
        case TARGET_MORE: ScreenTable::go("more", 0); break;
        case TARGET_GROWN_UPS: ScreenTable::go("grown_ups", 0); break;
        default: break;
    }
}

// Back presses the close button instead of leaving directly, so it gets the same freeze test and
// sound. It is ignored while a dialog or message overlay is up, or while the menu is disabled.
void SceneSettings::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back || _freeze || LumoGUI::anyDialogUp() || LumoGUI::isMessageOverlayShown()) return;
    if (_menu->isEnabled() && _buttonClose) _buttonClose->activate();
}

namespace {
// The constant exists for its initializer, which adds the screen under the name that TARGET_RELOAD
// goes to.
const bool registered = ScreenTable::add("settings", [] { return SceneSettings::createScene(); });
}  // namespace
