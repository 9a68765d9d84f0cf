#include "ui/grown_up_check.h"

#include <string>
#include <utility>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "ui/lumo_gui.h"

using namespace engine;

namespace {
constexpr const char* kTag = "GrownUpCheck";
constexpr const char* kDialogName = "grown_up";
constexpr const char* kFont = "fonts/milkrun.ttf";
constexpr Color4B kInk{61, 36, 22, 255};

constexpr const char* kWordsId[] = {"", "satu", "dua", "tiga", "empat", "lima", "enam", "tujuh", "delapan", "sembilan"};
constexpr const char* kWordsEn[] = {"", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// The action of the check being shown, handed from ask() to the dialog the table makes.
std::function<void()> gPassed;

// When the last check was passed (action time), for takeRecentPass.
double gPassedAt = -1e9;
constexpr double kRecentPassSeconds = 3;

class GrownUpCheckDialog : public LumoDialog {
public:
    bool init() {
        if (!initScreen("dialog_grown_up_check")) return false;
        _passed = std::move(gPassed);
        gPassed = nullptr;
        _first = GlobalVar::getRandom(3, 9);
        _second = GlobalVar::getRandom(10 - _first, 9);
        build();
        return true;
    }

    // The check takes every touch: nothing under it may be reached while it is up.
    bool onTouchBegan(const Touch&) override { return true; }
    void onKeyReleased(KeyCode key) override {
        if (key != KeyCode::Back || _freeze || !LumoGUI::isShowing(kDialogName)) return;
        finish(false, "dismissed");
    }

private:
    void build() {
        const bool english = PlayState::current().language != LANG_IN;
        if (auto panel = LumoRes::createSprite("PanelDialog.png")) {
            panel->setPosition(512, 384);
            panel->setScale(0.9f, 1.3f);
            addChild(panel);
        }
        auto label = [&](const std::string& text, float size, Size box, Vec2 at, const char* name) {
            auto l = LumoRes::createLabelTTF(text, kFont, size, box, TextHAlign::Center, TextVAlign::Center);
            l->setOverflow(TextOverflow::Shrink);
            l->setTextColor(kInk);
            l->setPosition(at);
            l->setName(name);
            addChild(l, 2);
            return l.get();
        };
        label(english ? "For grown-ups" : "Khusus orang tua", 44, {560, 56}, {512, 596}, "checkTitle");
        const char* const* words = english ? kWordsEn : kWordsId;
        const std::string prompt = std::string(english ? "Tap the answer to:\n" : "Ketuk jawaban dari:\n") +
                                   words[_first] + (english ? " plus " : " tambah ") + words[_second];
        label(prompt, 38, {600, 100}, {512, 518}, "prompt");
        _shown = label("_ _", 48, {200, 56}, {512, 436}, "typed");
        for (int digit = 0; digit < 10; ++digit) {
            auto button =
                LumoRes::createButton("GrownUpCheck/ButtonAngka.png", [this, digit](MenuItem&) { type(digit); });
            if (!button) continue;
            const int row = digit < 5 ? 0 : 1, col = digit % 5;
            button->setPosition(512 + (col - 2) * 104.0f, 345 - row * 100.0f);
            button->setName("digit" + std::to_string(digit));
            LabelStyle style{.font = kFont,
                             .fontSize = 54,
                             .dimensions = {80, 70},
                             .hAlign = TextHAlign::Center,
                             .vAlign = TextVAlign::Center,
                             .textColor = {255, 255, 255, 255},
                             .outlineWidth = 3,
                             .outlineColor = kInk};
            auto face = Label::create(std::to_string(digit), style);
            GlobalVar::addChildNodeToButton(face.get(), button.get(), false, 0, 3);
            _menu->addChild(button);
        }
        if (auto close = LumoRes::createButton("ButtonClose1.png", [this](MenuItem&) {
                if (!_freeze) finish(false, "dismissed");
            })) {
            close->setPosition(512 + 322, 384 + 268);
            close->setName("grownUpClose");
            _menu->addChild(close);
        }
    }

    void type(int digit) {
        if (_freeze) return;
        LumoAudio::playEffect("sfx/touch");
        _typed += static_cast<char>('0' + digit);
        _shown->setString(_typed.size() == 1 ? _typed + " _" : _typed);
        const std::string answer = std::to_string(_first + _second);
        if (_typed.size() < answer.size()) return;
        const bool right = _typed == answer;
        finish(right, right ? "passed" : "failed");
    }

    // Closes the check; the action runs after the close only when it was passed.
    void finish(bool passed, const char* how) {
        _freeze = true;
        engine::log(kTag, "check %s", how);
        auto run = passed ? std::move(_passed) : std::function<void()>();
        if (passed) gPassedAt = engine::Director::get().totalTime();
        LumoGUI::closeDialog(this, std::move(run));
    }

    int _first = 0, _second = 0;
    std::string _typed;
    Label* _shown = nullptr;
    std::function<void()> _passed;
};

const bool registered = LumoGUI::registerDialog(
    kDialogName, []() -> RefPtr<Layer> { return LumoScreen::createScreen<GrownUpCheckDialog>(); },
    LumoGUI::DialogMusic::None);
}  // namespace

void GrownUpCheck::notePassed() { gPassedAt = engine::Director::get().totalTime(); }

bool GrownUpCheck::takeRecentPass() {
    const double at = std::exchange(gPassedAt, -1e9), now = engine::Director::get().totalTime();
    return now >= at && now - at <= kRecentPassSeconds;
}

void GrownUpCheck::ask(Node* parent, std::function<void()> passed) {
    if (LumoGUI::isShowing(kDialogName)) {
        engine::log(kTag, "a check is already shown");
        return;
    }
    if (!parent) parent = LumoGUI::runningScreen();
    if (!parent) {
        engine::log(kTag, "nothing to show the check over; nothing is done");
        return;
    }
    gPassed = std::move(passed);
    LumoGUI::showDialog(parent, kDialogName, {.onTop = LumoGUI::anyDialogUp()});
    // Whatever kept the dialog from being made, the action must not survive to a later check.
    gPassed = nullptr;
}
