/*
 * Builds the whole goodbye in advance, the day visible and the night, stars and grown-ups' buttons
 * at zero opacity, then lets timed actions change one into the other. playOpening starts the song,
 * the waving and two independent timers: one calls fallNight, the other brings in the buttons. The
 * two buttons share askGrownUp, which runs the chosen timer change after the check and then leaves
 * for the menu. The sprite pointers do not own anything; the node tree keeps the sprites.
 */
#include "screens/scene_goodbye.h"

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "ui/grown_up_check.h"
#include "ui/play_timer.h"
#include "ui/screen_table.h"

using namespace engine;

namespace {

// A std::string, unlike the constants around it, so that adding a picture name and ".png" joins
// text.
const std::string kFarm = "Lagu8OldMacDonaldHadAFarm/";
constexpr const char* kFont = "fonts/milkrun.ttf";
constexpr Color4B kInk{26, 24, 56, 255};
// The drawing layers, low to high. The night must lie above the day and the friends to cover them,
// and below the stars, the words and the buttons.
constexpr int kDayZ = 0, kFriendsZ = 1, kNightZ = 2, kStarsZ = 3, kWordsZ = 4;

struct Texts {
    const char* words;
    const char* grownUps;
    const char* moreTime;
    const char* timerOff;
};
constexpr Texts kIndonesian{"Dadah, sampai jumpa lagi!", "Untuk orang tua", "10 menit lagi", "Matikan pengatur waktu"};
constexpr Texts kEnglish{"Bye bye, see you soon!", "For grown-ups", "Ten more minutes", "Timer off"};

// The day: the song's first farm.
struct Backdrop {
    // The file name without folder and ".png"; buildDay adds both.
    const char* picture;
    Vec2 at;
};
constexpr Backdrop kDay[] = {{"Scene1Background1", {512, 384}},
                             {"Scene1Background2", {512, 260}},
                             {"Scene1Kincir", {318, 383}},
                             {"Scene1Background3", {512, 101}}};

// The friends, in drawing order: the farmer where he stands in the song, the cow to his left, the hen
// and the pig to his right.
enum class Waves { None, FarmerArm, FarmerHead, CowHead, CowTail, HenHead, HenWing, PigHead, PigTail };
// One picture of a figure. Its anchor is the point placed at `at` and also the pivot it turns
// about, so a limb is anchored at its joint: the farmer's waving arm at its top right corner (1,
// 1). The role tells buildDay which member keeps the sprite for startWaving; parts with None stand
// still.
struct Part {
    const char* picture;
    Vec2 at;
    Vec2 anchor;
    float rotation;
    Waves role;
};
constexpr Part kFriends[] = {
    {"Scene1BayanganKakek", {513, 140}, {0.5f, 0.5f}, 0, Waves::None},
    {"Scene1KakekTanganKanan", {480, 437}, {1, 1}, 0, Waves::FarmerArm},
    {"Scene1KakekTanganKiri", {545, 424}, {0, 0.75f}, -20, Waves::None},
    {"Scene1KakekBadan", {513, 294}, {0.5f, 0.5f}, 0, Waves::None},
    {"Scene1KakekKepala", {512, 517}, {0.5f, 0.5f}, 0, Waves::FarmerHead},
    {"Scene1BayanganSapi", {240, 160}, {0.5f, 0.5f}, -2, Waves::None},
    {"Scene1Sapi1Ekor", {151, 239}, {1, 1}, 0, Waves::CowTail},
    {"Scene1Sapi1Badan", {226, 229}, {0.5f, 0.5f}, 0, Waves::None},
    {"Scene1Sapi1Kepala", {264, 280}, {0.5f, 0.5f}, 0, Waves::CowHead},
    {"Scene2BayanganBabiLumpur", {880, 148}, {0.5f, 0.5f}, 0, Waves::None},
    {"Scene2BabiLumpurEkor", {935, 229}, {0, 0}, 0, Waves::PigTail},
    {"Scene2BabiLumpurBadan", {880, 203}, {0.5f, 0.5f}, 0, Waves::None},
    {"Scene2BabiLumpurKepala", {839, 175}, {0.5f, 0}, 0, Waves::PigHead},
    {"Scene2AyamBadan", {700, 120}, {0.5f, 0}, 0, Waves::None},
    {"Scene2AyamKepala", {678, 191}, {0.5f, 0.5f}, 0, Waves::HenHead},
    {"Scene2AyamSayap", {687, 158}, {0, 1}, 0, Waves::HenWing},
};

// The stars that twinkle over the night farm (stage coordinates; the wide frame shows them all), each
// with its own pace so they never blink together.
struct Twinkle {
    Vec2 at;
    float scale;
    // Seconds for one dimming and one brightening together: 2.6 means 1.3 s each way.
    double period;
};
constexpr Twinkle kTwinkles[] = {{{-180, 700}, 0.9f, 2.6}, {{90, 610}, 0.7f, 3.1},   {{330, 720}, 1.0f, 2.2},
                                 {{610, 650}, 0.8f, 3.4},  {{1100, 600}, 0.9f, 2.8}, {{1190, 610}, 0.7f, 3.0}};
constexpr Color3B kStarTint{255, 240, 170};

// Where the grown-ups' buttons stand, from the right edge.
constexpr float kButtonsInset = 200;
constexpr float kMoreTimeY = 178, kTimerOffY = 70, kCaptionY = 252;

// Runs `first`, then `forever` for good (a never-ending action cannot stand inside a sequence).
void thenForever(Node* node, RefPtr<Action> first, RefPtr<Action> forever) {
    // `forever` is made at once but held by the callback until `first` ends. Stopping the node's
    // actions before then also drops the callback, so the endless part never starts.
    node->runAction(sequence({std::move(first), call([node, forever] { node->runAction(forever); })}));
}

// The part first turns from wherever it stands to `from`, then to `to`, and so on; a full wave
// takes twice `half`. Easing at both ends slows it at each turning point.
RefPtr<Action> swing(double half, float from, float to) {
    return repeatForever(sequence({easeSineInOut(rotateTo(half, from)), easeSineInOut(rotateTo(half, to))}));
}

const Texts& texts() { return PlayState::current().isEnglish() ? kEnglish : kIndonesian; }

}  // namespace

bool SceneGoodbye::init() {
    if (!initScreen("SceneGoodbye")) return false;
    buildDay();
    buildNight();
    buildButtons();
    return true;
}

// A missing picture is skipped. Its role pointer then stays null, which startWaving checks before
// moving that part.
void SceneGoodbye::buildDay() {
    for (const Backdrop& b : kDay) {
        if (auto sprite = LumoRes::createSprite(kFarm + b.picture + ".png")) {
            sprite->setPosition(b.at);
            addChild(sprite, kDayZ);
        }
    }
    for (const Part& part : kFriends) {
        auto sprite = LumoRes::createSprite(kFarm + part.picture + ".png");
        if (!sprite) continue;
        sprite->setName(part.picture);
        sprite->setAnchorPoint(part.anchor);
        sprite->setPosition(part.at);
        sprite->setRotation(part.rotation);
        addChild(sprite, kFriendsZ);
        // Every part goes in, moving or not, shadows and bodies included, because fallNight fades
        // the whole list.
        _friends.push_back(sprite.get());
        switch (part.role) {
            case Waves::FarmerArm: _farmerArm = sprite.get(); break;
            case Waves::FarmerHead: _farmerHead = sprite.get(); break;
            case Waves::CowHead: _cowHead = sprite.get(); break;
            case Waves::CowTail: _cowTail = sprite.get(); break;
            case Waves::HenHead: _henHead = sprite.get(); break;
            case Waves::HenWing: _henWing = sprite.get(); break;
            case Waves::PigHead: _pigHead = sprite.get(); break;
            case Waves::PigTail: _pigTail = sprite.get(); break;
            case Waves::None: break;
        }
    }
    auto words = LumoRes::createLabelTTF(texts().words, kFont, 70, {900, 100}, TextHAlign::Center, TextVAlign::Center);
    words->setOverflow(TextOverflow::Shrink);
    words->setTextColor({255, 255, 255, 255});
    words->enableOutline(kInk, 5);
    words->setPosition(512, 680);
    words->setName("words");
    // Starts at nothing; playOpening pops the words up to full size.
    words->setScale(0);
    addChild(words, kWordsZ);
    _words = words.get();
}

// Night and stars are added fully transparent, so the day shows through until fallNight fades them
// in.
void SceneGoodbye::buildNight() {
    if (auto night = LumoRes::createSprite("SceneGoodbye/Malam.png")) {
        night->setPosition(512, 384);
        night->setName("night");
        night->setOpacity(0);
        addChild(night, kNightZ);
        _night = night.get();
    }
    for (const Twinkle& t : kTwinkles) {
        auto star = LumoRes::createSprite("Star.png");
        if (!star) continue;
        star->setPosition(t.at);
        star->setScale(t.scale);
        star->setColor(kStarTint);
        star->setOpacity(0);
        addChild(star, kStarsZ);
        // Kept in the order of kTwinkles, since fallNight takes the pace of star i from
        // kTwinkles[i].
        _stars.push_back(star.get());
    }
}

void SceneGoodbye::buildButtons() {
    // Lifts the buttons to the words' layer, or the night picture would be drawn over them when it
    // fades in.
    _menu->setLocalZOrder(kWordsZ);
    const Texts& t = texts();
    auto caption = LumoRes::createLabelTTF(t.grownUps, kFont, 28, {320, 40}, TextHAlign::Center, TextVAlign::Center);
    caption->setTextColor({255, 255, 255, 255});
    caption->enableOutline(kInk, 3);
    caption->setPosition(rightEdge() - kButtonsInset, kCaptionY);
    caption->setName("grown_ups");
    addChild(caption, kWordsZ);
    struct Choice {
        const char* name;
        const char* text;
        float y;
        void (SceneGoodbye::*callback)(MenuItem&);
    };
    const Choice choices[] = {{"more_time", t.moreTime, kMoreTimeY, &SceneGoodbye::ButtonMoreTimeCallback},
                              {"timer_off", t.timerOff, kTimerOffY, &SceneGoodbye::ButtonTimerOffCallback}};
    for (const Choice& c : choices) {
        // Copied out of the loop's entry so that the lambda holds the member pointer itself;
        // `choices` is gone once this method returns, long before a press.
        auto callback = c.callback;
        Button* button = addButton("SceneGoodbye/TombolOrangTua.png", c.name, {rightEdge() - kButtonsInset, c.y},
                                   [this, callback](MenuItem& b) { (this->*callback)(b); });
        if (!button) continue;
        auto label = LumoRes::createLabelTTF(c.text, kFont, 30, {230, 60}, TextHAlign::Center, TextVAlign::Center);
        label->setOverflow(TextOverflow::Shrink);
        label->setTextColor({255, 255, 255, 255});
        label->enableOutline(kInk, 2);
        GlobalVar::addChildNodeToButton(label.get(), button, false, 24, 3);
        // Disabled while it cannot be seen; playOpening enables it when its fade starts.
        button->setEnabled(false);
        _grownUps.push_back(button);
    }
    // The caption shares the list so that it fades in with the buttons, though it is not a Button;
    // playOpening allows for that.
    _grownUps.push_back(caption.get());
    // They come quietly with the night.
    for (Node* node : _grownUps) {
        // Lets a button's opacity carry over to the text placed on it, so both fade as one.
        node->setCascadeOpacityEnabled(true);
        node->setOpacity(0);
    }
}

void SceneGoodbye::onEnter() {
    LumoScreen::onEnter();
    enterStage([this] { playOpening(); });
}

// Both waits start here: night falls at 12 s and the buttons come at 12 + 3 = 15 s, when the night
// has finished covering the day.
void SceneGoodbye::playOpening() {
    // Whatever the last screen left sounding ends here.
    LumoAudio::stopBackgroundMusic(false);
    LumoAudio::stopAllEffects();
    LumoAudio::playVoice(kSong);
    _words->runAction(easeBackOut(scaleTo(0.6, 1)));
    startWaving();
    for (Node* node : _grownUps) {
        // Null for the caption, which has nothing to enable and only fades in.
        auto* button = dynamic_cast<Button*>(node);
        // The button is enabled at the start of its fade, so it can be pressed during the 0.6 s in
        // which it appears.
        node->runAction(sequence({delay(kButtonsAppear), call([button] {
                                      if (button) button->setEnabled(true);
                                  }),
                                  fadeIn(0.6)}));
    }
    runAction(sequence({delay(kNightFalls), call([this] { fallNight(); })}));
}

void SceneGoodbye::startWaving() {
    // The farmer lifts his free arm and waves it; the animals nod, flap and wag.
    if (_farmerArm) thenForever(_farmerArm, easeSineOut(rotateTo(0.5, -140)), swing(0.4, -110, -165));
    if (_farmerHead) _farmerHead->runAction(swing(0.8, -6, 6));
    // The half-swings differ from part to part, from 0.25 s for the wing to 0.8 s for the farmer's
    // head, which keeps the figures from moving in step.
    if (_cowHead) _cowHead->runAction(swing(0.6, -10, 8));
    if (_cowTail) _cowTail->runAction(swing(0.4, -18, 12));
    if (_henWing) _henWing->runAction(swing(0.25, -40, 5));
    if (_henHead) _henHead->runAction(swing(0.5, -8, 8));
    if (_pigHead) _pigHead->runAction(swing(0.55, 8, -8));
    if (_pigTail) _pigTail->runAction(swing(0.3, -20, 20));
}

void SceneGoodbye::fallNight() {
    if (_night) _night->runAction(fadeIn(kNightFade));
    // The words go in half the night's time, 1.5 s, so they are gone before the sky is fully dark.
    _words->runAction(fadeOut(kNightFade * 0.5));
    // The friends go to sleep: they stop waving and fade into the dark with the day.
    for (Sprite* part : _friends) {
        // Must come before the fade, since it would stop that as well. Without it the endless
        // swings would run on under the night.
        part->stopAllActions();
        part->runAction(fadeOut(kNightFade));
    }
    // The stars light up one after another: the first waits 3.0 s, the sixth 3 + 0.4 * 5 = 5.0 s,
    // each then taking 1 s to reach opacity 230. From there it moves between 90 and 230, so it
    // never goes out.
    for (size_t i = 0; i < _stars.size(); ++i) {
        const double period = kTwinkles[i].period;
        thenForever(
            _stars[i], sequence({delay(kNightFade + 0.4 * static_cast<double>(i)), fadeTo(1.0, 230)}),
            repeatForever(sequence({easeSineInOut(fadeTo(period / 2, 90)), easeSineInOut(fadeTo(period / 2, 230))})));
    }
}

// Takes a plain function pointer, so the lambdas passed in may capture nothing. Until the check is
// passed _leaving stays false, and the buttons can be pressed again.
void SceneGoodbye::askGrownUp(void (*choice)()) {
    if (_leaving) return;
    LumoAudio::playEffect("sfx/touch");
    GrownUpCheck::ask(this, [this, choice] {
        // Tested again because time passes between the press and the answer; the choice and the
        // change of screen must happen once only.
        if (_leaving) return;
        _leaving = true;
        // The timer is changed before the menu is opened, so the menu already finds the new play
        // time.
        choice();
        beginClosing();
        // playOpening stopped the music, so the theme is started again for the menu.
        LumoAudio::playMainTheme();
        ScreenTable::go("menu", kFadeToMenu);
    });
}

// The two callbacks differ only in what they do to the play timer; the sound, the check and the
// way out are askGrownUp's.
void SceneGoodbye::ButtonMoreTimeCallback(MenuItem&) {
    askGrownUp([] { PlayTimer::current().giveMoreTime(); });
}

void SceneGoodbye::ButtonTimerOffCallback(MenuItem&) {
    askGrownUp([] { PlayTimer::current().switchOff(); });
}

namespace {
// Initialising this constant enters "goodbye" in the screen table, so other code can open the
// screen by name.
const bool registered = ScreenTable::add("goodbye", [] { return SceneGoodbye::createScene(); });
}  // namespace
