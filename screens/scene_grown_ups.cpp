/*
 * Builds the grown-ups' page and keeps it hidden and disabled until the grown-up check is passed.
 * The settings live in grown_up, not in the page: each control writes there and is then drawn from
 * the value it holds. The sliders are dragged through the screen's own touch methods, one finger
 * at a time, while the toggles and the clear button sit in a second menu that unlock() enables.
 * The back button stays outside all this and works before the check is passed.
 */
#include "screens/scene_grown_ups.h"

#include <algorithm>
#include <cmath>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/platform/director.h"
#include "engine/scene/label.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "screens/play_chart.h"
#include "services/lumo_analytics.h"
#include "ui/grown_up_check.h"
#include "ui/lumo_gui.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {
constexpr const char* kFont = "fonts/milkrun.ttf";
constexpr Color4B kInk{61, 36, 22, 255};
constexpr const char* kFolder = "SceneGrownUps/";

constexpr float kColumnLeft = 290;   // the centre of the sliders, the play time and calm mode
constexpr float kColumnRight = 750;  // the centre of the play summary
constexpr float kSliderLabelRise = 58;
constexpr float kPlayTimeY = 262, kPlayTimeLabelY = 318, kPlayTimeStep = 78;
constexpr float kCalmY = 150;
constexpr float kChartY = 392;

// One language's wording. The entries of `volumes` follow the order of the slider rows, because
// buildSliders picks them by the same index.
struct Texts {
    const char* title;
    const char* volumes[3];
    const char* playTime;
    const char* off;
    const char* calm;
    const char* summary;
    const char* privacy;
    const char* clear;
};
constexpr Texts kIndonesian{
    "Untuk Orang Tua", {"Musik", "Suara", "Efek suara"},  "Waktu bermain sehari (menit)",     "Mati",
    "Mode tenang",     "Bermain 7 hari terakhir (menit)", "Hanya tersimpan di perangkat ini", "Hapus"};
constexpr Texts kEnglish{"For grown-ups", {"Music", "Voices", "Sound effects"}, "Play time a day (minutes)", "Off",
                         "Calm mode",     "Play in the last 7 days (minutes)",  "Kept on this device only",  "Clear"};

// The pictures and names of the three sliders, in the order of kSliderRows.
struct SliderLook {
    grown_up::Volume volume;
    const char* name;  // "music": nodes "track_music", "knob_music"
    // Part of two file names: "Music" gives "SliderFillMusic.png" and "KnobMusic.png".
    const char* picture;
};
// Entry i goes with kSliderRows[i], volumes[i] and _sliders[i]; a change of order or number has to
// be made in all of them.
constexpr SliderLook kSliderLooks[] = {{grown_up::Volume::Music, "music", "Music"},
                                       {grown_up::Volume::Voices, "voices", "Voices"},
                                       {grown_up::Volume::Effects, "effects", "Effects"}};

// Any language other than English gets the Indonesian text.
const Texts& texts() { return PlayState::current().language == LANG_EN ? kEnglish : kIndonesian; }

// Text too long for its box is shrunk to fit, so a longer translation cannot run into its
// neighbours. Callers that put the label on a coloured picture replace the ink colour afterwards.
RefPtr<Label> pageLabel(const std::string& text, float size, Size box, TextHAlign align = TextHAlign::Center) {
    auto label = LumoRes::createLabelTTF(text, kFont, size, box, align, TextVAlign::Center);
    label->setOverflow(TextOverflow::Shrink);
    label->setTextColor(kInk);
    return label;
}

// Places 0 at the left end of the track, 100 at the right end and 25 a quarter of the way along.
// dragSliderTo does the reverse, so the two must use the same ends.
float knobX(int percent) {
    return SceneGrownUps::kSliderLeft +
           (SceneGrownUps::kSliderRight - SceneGrownUps::kSliderLeft) * static_cast<float>(percent) / 100.0f;
}
}  // namespace

bool SceneGrownUps::init() {
    if (!initScreen("scn_grown_ups")) return false;
    build();
    return true;
}

void SceneGrownUps::build() {
    if (auto background = LumoRes::createSprite(std::string(kFolder) + "BGSceneGrownUps.png")) {
        background->setPosition(512, 384);
        addChild(background);
    }
    auto title = pageLabel(texts().title, 40, {600, 44});
    title->setPosition(512, 678);
    title->setName("title");
    addChild(title, 1);
    // Added to the screen's own menu rather than to `controls`, so the page can be left while the
    // rest is still locked.
    addButton("ButtonBack1.png", "back", {leftEdge() + 61, 713}, [this](MenuItem& b) { ButtonBackCallback(b); });

    auto content = Node::create();
    content->setName("content");
    // Everything the check protects hangs under this node, so one call in unlock() shows it all.
    content->setVisible(false);
    _content = content.get();
    addChild(content, 2);
    // A menu of its own, because disabling the screen's menu would also disable the back button.
    auto controls = ButtonMenu::create();
    controls->setName("controls");
    controls->setEnabled(false);
    _controls = controls.get();
    content->addChild(controls, 1);

    buildSliders();
    buildPlayTime();

    auto calmLabel = pageLabel(texts().calm, 32, {260, 40}, TextHAlign::Left);
    calmLabel->setAnchorPoint({0, 0.5f});
    calmLabel->setPosition(kSliderLeft - 40, kCalmY);
    _content->addChild(calmLabel);
    auto calmOff = LumoRes::createButton(std::string(kFolder) + "SwitchOff.png");
    auto calmOn = LumoRes::createButton(std::string(kFolder) + "SwitchOn.png");
    // The toggle needs both pictures; without them the label stands alone, and ButtonCalmCallback,
    // which uses _calm, is never called.
    if (calmOff && calmOn) {
        auto toggle = Toggle::create({calmOff, calmOn}, [this](MenuItem& t) { ButtonCalmCallback(t); });
        toggle->setPosition(kSliderRight - 40, kCalmY);
        toggle->setName("calm");
        // Look 1 is "on", matching the test in ButtonCalmCallback, so the switch opens showing the
        // stored mode.
        if (grown_up::calmMode()) toggle->setSelectedIndex(1);
        _calm = toggle.get();
        controls->addChild(toggle);
    }

    auto summary = pageLabel(texts().summary, 28, {440, 36});
    summary->setPosition(kColumnRight, 626);
    _content->addChild(summary);
    auto privacy = pageLabel(texts().privacy, 20, {440, 26});
    privacy->setPosition(kColumnRight, 602);
    privacy->setName("privacy");
    _content->addChild(privacy);
    if (auto panel = LumoRes::createSprite(std::string(kFolder) + "PanelChart.png")) {
        panel->setPosition(kColumnRight, kChartY);
        _content->addChild(panel);
    }
    showChart();
    if (auto clear = LumoRes::createButton(std::string(kFolder) + "ButtonClear.png",
                                           [this](MenuItem& b) { ButtonClearCallback(b); })) {
        clear->setPosition(kColumnRight, 140);
        clear->setName("clear");
        auto text = pageLabel(texts().clear, 32, {120, 44});
        text->setTextColor({255, 255, 255, 255});
        text->enableOutline(kInk, 2);
        GlobalVar::addChildNodeToButton(text.get(), clear.get(), false, 24, 3);
        controls->addChild(clear);
    }
}

// The sliders are filled in place in _sliders, since showSlider works out the row from the
// element's address. A missing picture leaves its pointer null and that part undrawn.
void SceneGrownUps::buildSliders() {
    for (size_t i = 0; i < _sliders.size(); ++i) {
        const SliderLook& look = kSliderLooks[i];
        const float y = kSliderRows[i];
        Slider& slider = _sliders[i];
        slider.volume = look.volume;
        auto label = pageLabel(texts().volumes[i], 30, {kSliderRight - kSliderLeft, 34}, TextHAlign::Left);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(kSliderLeft - 40, y + kSliderLabelRise);
        _content->addChild(label);
        if (auto track = LumoRes::createSprite(std::string(kFolder) + "SliderTrack.png")) {
            track->setPosition(kColumnLeft, y);
            track->setName(std::string("track_") + look.name);
            _content->addChild(track);
        }
        if (auto picture = LumoRes::createSprite(std::string(kFolder) + "SliderFill" + look.picture + ".png")) {
            auto fill = ProgressBar::create(picture);
            // Anchors the fill at its left end and lets only its width change, so it grows to the
            // right with the percentage at full height.
            fill->setMidpoint({0, 0});
            fill->setBarChangeRate({1, 0});
            fill->setPosition(kColumnLeft, y);
            slider.fill = fill.get();
            _content->addChild(fill);
        }
        if (auto knob = LumoRes::createSprite(std::string(kFolder) + "Knob" + look.picture + ".png")) {
            knob->setName(std::string("knob_") + look.name);
            slider.knob = knob.get();
            _content->addChild(knob, 1);
        }
        // Gives the knob its first position and the fill its first length, from the stored volume.
        showSlider(slider, grown_up::volume(look.volume));
    }
}

// Each choice is a two-look toggle, but together they act as one group: choosePlayTime stores the
// value and showPlayTime lights the one that matches.
void SceneGrownUps::buildPlayTime() {
    auto header = pageLabel(texts().playTime, 28, {480, 36});
    header->setPosition(kColumnLeft, kPlayTimeLabelY);
    _content->addChild(header);
    // Centres the row on the column: five choices, for instance, would start at 290 - 78 * 4 / 2 =
    // 134 and end at 446.
    const float first = kColumnLeft - kPlayTimeStep * static_cast<float>(_choices.size() - 1) / 2;
    for (size_t i = 0; i < _choices.size(); ++i) {
        const int minutes = grown_up::kPlayTimeChoices[i];
        // Zero minutes stands for no limit and is shown as the word for "off".
        const std::string text = minutes == 0 ? texts().off : std::to_string(minutes);
        std::vector<RefPtr<Button>> looks;
        for (const char* picture : {"Choice0.png", "Choice1.png"}) {
            auto button = LumoRes::createButton(std::string(kFolder) + picture);
            if (!button) return;
            auto label = pageLabel(text, 28, {64, 36});
            // True while the second look, the chosen one, is being made; its text is white with an
            // outline instead of ink.
            if (looks.size() == 1) {
                label->setTextColor({255, 255, 255, 255});
                label->enableOutline(kInk, 2);
            }
            GlobalVar::addChildNodeToButton(label.get(), button.get(), false, 0, 2);
            looks.push_back(button);
        }
        auto choice = Toggle::create(looks, [this, minutes](MenuItem&) { choosePlayTime(minutes); });
        choice->setPosition(first + kPlayTimeStep * static_cast<float>(i), kPlayTimeY);
        choice->setName("time" + std::to_string(minutes));
        _choices[i] = choice.get();
        _controls->addChild(choice);
    }
    showPlayTime();
}

// Builds a new chart each time instead of updating the old one, which is taken off the page first;
// on the first call there is none.
void SceneGrownUps::showChart() {
    if (_chart) _chart->removeFromParent();
    auto chart = PlayChart::create(LumoAnalytics::nowMs(), PlayState::current().language);
    chart->setPosition(kColumnRight, kChartY);
    chart->setName("chart");
    _chart = chart.get();
    _content->addChild(chart, 1);
}

void SceneGrownUps::onEnter() {
    LumoScreen::onEnter();
    // Runs when the stage has been entered: only then are touches let through and the _freeze
    // tests in the callbacks passed.
    enterStage([this] {
        _freeze = false;
        Director::get().eventDispatcher().setEnabled(true);
    });
    // The question is put once in the life of the page, even if the page is entered again.
    if (_asked) return;
    _asked = true;
    // A recent pass opens the page at once, so the grown-up is not asked a second time.
    if (GrownUpCheck::takeRecentPass()) {
        unlock();
        return;
    }
    // The check sits on this page, so its action must not hold the page; it acts only while the page
    // is the running screen.
    SceneGrownUps* self = this;
    GrownUpCheck::ask(this, [self] {
        // The pointer is compared with the running screen before it is followed, so an answer that
        // comes after the page has been left does nothing.
        if (LumoGUI::runningScreen() == self) self->unlock();
    });
}

// The flag is needed besides the menu: the sliders are not menu items, and onTouchBegan looks at
// _unlocked for them.
void SceneGrownUps::unlock() {
    _unlocked = true;
    _content->setVisible(true);
    _controls->setEnabled(true);
}

void SceneGrownUps::showSlider(const Slider& slider, int percent) {
    if (slider.fill) slider.fill->setPercentage(static_cast<float>(percent));
    // The row is the element's distance from the start of _sliders, so the slider passed in must
    // be an element of that array and never a copy.
    if (slider.knob) slider.knob->setPosition(knobX(percent), kSliderRows[&slider - _sliders.data()]);
}

// Returns false only while the page is frozen. A touch on the locked page, or a second finger
// during a drag, is taken but moves nothing.
bool SceneGrownUps::onTouchBegan(const Touch& touch) {
    if (_freeze || !_unlocked || _dragging != -1) return !_freeze;
    const Vec2 at = stagePoint(touch);
    for (size_t i = 0; i < _sliders.size(); ++i) {
        // A touch counts within kSliderReach above or below a row, and as far beyond either end,
        // so a knob at 0 or 100 can be caught from its outer side.
        if (std::fabs(at.y - kSliderRows[i]) > kSliderReach) continue;
        if (at.x < kSliderLeft - kSliderReach || at.x > kSliderRight + kSliderReach) continue;
        _dragging = static_cast<int>(i);
        // Remembered so that the moves and the release of other fingers are ignored during the
        // drag.
        _draggingTouch = touch.id;
        // The knob jumps to the finger at once, so a tap on the track sets the volume without any
        // movement.
        dragSliderTo(at.x);
        break;
    }
    return true;
}

void SceneGrownUps::onTouchMoved(const Touch& touch) {
    // Only x is used, so the finger may stray from the row without losing the knob.
    if (_dragging != -1 && touch.id == _draggingTouch) dragSliderTo(stagePoint(touch).x);
}

void SceneGrownUps::onTouchEnded(const Touch& touch) {
    if (_dragging == -1 || touch.id != _draggingTouch) return;
    const int released = _dragging;
    dragSliderTo(stagePoint(touch).x);
    // Cleared after the last dragSliderTo, which finds its slider through _dragging; the index is
    // saved beforehand for the sample.
    _dragging = -1;
    // The sample waits for the release, when the new volume is already applied; during the drag it
    // would start again and again.
    playSample(_sliders[static_cast<size_t>(released)].volume);
}

// May be called only during a drag: _dragging is used as an index, and -1 would fall outside the
// array.
void SceneGrownUps::dragSliderTo(float x) {
    Slider& slider = _sliders[static_cast<size_t>(_dragging)];
    const float share = (x - kSliderLeft) / (kSliderRight - kSliderLeft);
    // A finger past either end counts as 0 or 100. Between them the share is rounded to a whole
    // percent: 0.504 gives 50 and 0.506 gives 51.
    const int percent = static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * 100));
    showSlider(slider, percent);
    // Small movements often give the same percent; those are neither stored nor applied again.
    if (percent == grown_up::volume(slider.volume)) return;
    grown_up::setVolume(slider.volume, percent);
    LumoAudio::applyVolumes();
}

void SceneGrownUps::playSample(grown_up::Volume which) {
    switch (which) {
        case grown_up::Volume::Music:
            // Music that is already playing serves as its own sample, so the theme is started only
            // in silence.
            if (!LumoAudio::isBackgroundMusicPlaying()) LumoAudio::playMainTheme();
            break;
        case grown_up::Volume::Voices: LumoAudio::playNarration("sfx/title_sub1"); break;
        case grown_up::Volume::Effects: LumoAudio::playEffect("sfx/bubble_pop2"); break;
    }
}

void SceneGrownUps::choosePlayTime(int minutes) {
    // The pressed toggle has already changed its look, so even a refused press has to draw the row
    // again from the stored value.
    if (_freeze) return showPlayTime();
    LumoAudio::playEffect("sfx/touch");
    grown_up::setPlayTimeMinutes(minutes);
    // Also turns the previous choice off, and lights the current one again if that was the one
    // pressed.
    showPlayTime();
}

// If the stored time matches none of the choices, no button is lit.
void SceneGrownUps::showPlayTime() {
    const int chosen = grown_up::playTimeMinutes();
    for (size_t i = 0; i < _choices.size(); ++i)
        if (_choices[i]) _choices[i]->setSelectedIndex(grown_up::kPlayTimeChoices[i] == chosen ? 1 : 0);
}

void SceneGrownUps::ButtonCalmCallback(MenuItem&) {
    if (_freeze) {
        // The toggle switched itself before this call; put it back to the stored mode, since the
        // press is not accepted.
        _calm->setSelectedIndex(grown_up::calmMode() ? 1 : 0);
        return;
    }
    LumoAudio::playEffect("sfx/touch");
    // The toggle's index is already the new state here, so it is stored as it stands and not
    // inverted.
    grown_up::setCalmMode(_calm->selectedIndex() == 1);
    engine::Director::get().setReducedMotion(grown_up::calmMode());  // from this page on, not the next
    LumoAudio::applyVolumes();
}

void SceneGrownUps::ButtonClearCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    // Cleared before showChart, so the chart that replaces the old one is made after the record
    // has been emptied.
    LumoAnalytics::clearPlayRecord();
    showChart();
}

// Tests only _freeze and not _unlocked, so leaving needs no passed check.
void SceneGrownUps::ButtonBackCallback(MenuItem&) {
    if (_freeze) return;
    beginClosing();
    LumoAudio::playEffect("sfx/touch");
    ScreenTable::go("settings", 0);
}

void SceneGrownUps::onKeyReleased(KeyCode key) {
    // While a dialog or a message is up the key is not for this page; otherwise one press could
    // also leave the page underneath.
    if (key != KeyCode::Back || _freeze || LumoGUI::anyDialogUp() || LumoGUI::isMessageOverlayShown()) return;
    // Activates the button itself, so the key takes the same path as a press, sound included. If
    // the button was not built, nothing happens.
    if (auto* back = dynamic_cast<MenuItem*>(_menu->childByName("back"))) back->activate();
}

namespace {
// Initialising this constant enters "grown_ups" in the screen table, where the page is opened by
// name.
const bool registered = ScreenTable::add("grown_ups", [] { return SceneGrownUps::createScene(); });
}  // namespace
