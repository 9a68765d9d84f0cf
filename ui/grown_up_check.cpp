/*
 * Shows a dialog that asks sums and runs the caller's action once they are answered. ask() parks
 * the action in gPassed, and the dialog, made by the registered factory during showDialog, moves
 * it into itself in init(). Each digit button leads to type(), where the step GrownUpCheckRules
 * returns decides between redrawing, the next sum, the lock and finish(). The time of a pass is
 * kept apart, in gPassedAt, until takeRecentPass() uses it up.
 */
#include "ui/grown_up_check.h"

#include <string>
#include <utility>
#include <vector>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "ui/grown_up_check_rules.h"
#include "ui/lumo_gui.h"

using namespace engine;

namespace {
constexpr const char* kTag = "GrownUpCheck";
constexpr const char* kDialogName = "grown_up";
constexpr const char* kFont = "fonts/milkrun.ttf";
constexpr Color4B kInk{61, 36, 22, 255};

// The action of the check being shown, handed from ask() to the dialog the table makes.
std::function<void()> gPassed;

// When the last check was passed (action time), for takeRecentPass.
double gPassedAt = -1e9;
constexpr double kRecentPassSeconds = 3;

// Only the view and the pending action live here; the sums, the typed digits and the lock belong
// to _rules, which the dialog asks after every tap.
class GrownUpCheckDialog : public LumoDialog {
public:
    bool init() {
        if (!initScreen("dialog_grown_up_check")) return false;
        _passed = std::move(gPassed);
        // Emptied by hand, because a moved-from std::function is not guaranteed to be empty.
        gPassed = nullptr;
        build();
        // build() has to come first: this call and showQuestion() use the labels and digit buttons
        // it creates.
        setLocked(false);
        showQuestion();
        // A lock can outlast the dialog in which it began, so a newly opened one may have to cover
        // its question at once.
        if (_rules.isLocked(now())) showLock();
        return true;
    }

    // The check takes every touch: nothing under it may be reached while it is up.
    bool onTouchBegan(const Touch&) override { return true; }
    void onKeyReleased(KeyCode key) override {
        // _freeze is set once finish() has begun, so the back key cannot close the dialog a second
        // time.
        if (key != KeyCode::Back || _freeze || !LumoGUI::isShowing(kDialogName)) return;
        finish(false, "dismissed");
    }

private:
    static double now() { return engine::Director::get().totalTime(); }
    bool english() const { return PlayState::current().language != LANG_IN; }

    void build() {
        const bool english = this->english();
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
        _prompt = label("", 38, {640, 110}, {512, 518}, "prompt");
        _shown = label("", 48, {200, 56}, {512, 436}, "typed");
        _lockMessage = label(english ? "Please ask a grown-up" : "Minta bantuan orang tua", 44, {600, 200}, {512, 420},
                             "lockMessage");
        for (int digit = 0; digit < 10; ++digit) {
            auto button =
                LumoRes::createButton("GrownUpCheck/ButtonAngka.png", [this, digit](MenuItem&) { type(digit); });
            if (!button) continue;
            const int row = digit < 5 ? 0 : 1, col = digit % 5;
            // Digits 0 to 4 form the upper row and 5 to 9 the lower: 7 has column 2 and row 1,
            // which puts it at x 512, y 245.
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
            // Remembered so that setLocked() can hide the digits together with the question.
            _digits.push_back(button.get());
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

    // The sum asked now, and the digits typed for it.
    void showQuestion() {
        _prompt->setString(std::string(english() ? "Tap the answer to:\n" : "Ketuk jawaban dari:\n") +
                           GrownUpCheckRules::inWords(_rules.asked(), english()));
        showTyped();
    }

    void showTyped() {
        const std::string& typed = _rules.typed();
        _shown->setString(typed.empty() ? "_ _" : typed.size() == 1 ? typed + " _" : typed);
    }

    // The lock's message in place of the question and the digits, until the lock ends; then new sums.
    void showLock() {
        setLocked(true);
        engine::log(kTag, "check locked");
        // Drops an unlock still waiting from an earlier call, so that only one is pending.
        stopAllActions();
        // Waits for what is left of the lock, not its full length: reopened 45 s into a 60 s lock,
        // the dialog unlocks after 15 s. restart() must precede showQuestion(), which reads the
        // sum from the rules.
        runAction(engine::sequence({engine::delay(_rules.lockLeft(now())), engine::call([this] {
                                        _rules.restart();
                                        setLocked(false);
                                        showQuestion();
                                    })}));
    }

    void setLocked(bool locked) {
        _lockMessage->setVisible(locked);
        _prompt->setVisible(!locked);
        _shown->setVisible(!locked);
        for (Node* digit : _digits) digit->setVisible(!locked);
    }

    void type(int digit) {
        // A tap that arrives while the dialog is closing must not reach the rules, or finish()
        // could run twice.
        if (_freeze) return;
        LumoAudio::playEffect("sfx/touch");
        // The time goes in with the digit because a wrong answer may start a lock. Typing changes
        // only the digits shown, while NextSum needs the prompt redrawn too.
        switch (_rules.type(digit, now())) {
            case GrownUpCheckRules::Step::Typing: showTyped(); break;
            case GrownUpCheckRules::Step::NextSum: showQuestion(); break;
            case GrownUpCheckRules::Step::Passed: finish(true, "passed"); break;
            case GrownUpCheckRules::Step::Wrong: finish(false, "failed"); break;
            case GrownUpCheckRules::Step::Locked: showLock(); break;
        }
    }

    // Closes the check; the action runs after the close only when it was passed.
    void finish(bool passed, const char* how) {
        _freeze = true;
        engine::log(kTag, "check %s", how);
        // Without a pass closeDialog gets an empty function, and the caller's action stays in the
        // dialog and is destroyed with it, unrun.
        auto run = passed ? std::move(_passed) : std::function<void()>();
        // Stamped before the close, so the action that runs after it can already find the pass
        // through takeRecentPass().
        if (passed) gPassedAt = engine::Director::get().totalTime();
        LumoGUI::closeDialog(this, std::move(run));
    }

    // Built on the play state's grownUpCheck rather than on fresh values, which is how a lock
    // carries over from one dialog to the next.
    GrownUpCheckRules _rules{PlayState::current().grownUpCheck};
    Label* _prompt = nullptr;
    Label* _shown = nullptr;
    Label* _lockMessage = nullptr;
    std::vector<Node*> _digits;
    std::function<void()> _passed;
};

// The factory takes no arguments, so the action has to reach the dialog through gPassed.
const bool registered = LumoGUI::registerDialog(
    kDialogName, []() -> RefPtr<Layer> { return LumoScreen::createScreen<GrownUpCheckDialog>(); },
    LumoGUI::DialogMusic::None);
}  // namespace

void GrownUpCheck::notePassed() { gPassedAt = engine::Director::get().totalTime(); }

bool GrownUpCheck::takeRecentPass() {
    // The exchange forgets the pass whether or not it is still recent, so one pass serves one
    // call. A pass at 100 s counts up to 103 s; the -1e9 mark is far too old to count, and a time
    // later than the present clock is refused.
    const double at = std::exchange(gPassedAt, -1e9), now = engine::Director::get().totalTime();
    return now >= at && now - at <= kRecentPassSeconds;
}

void GrownUpCheck::ask(Node* parent, std::function<void()> passed) {
    // The new action is dropped here; the check on show keeps the one it was opened with.
    if (LumoGUI::isShowing(kDialogName)) {
        engine::log(kTag, "a check is already shown");
        return;
    }
    if (!parent) parent = LumoGUI::runningScreen();
    if (!parent) {
        engine::log(kTag, "nothing to show the check over; nothing is done");
        return;
    }
    // Set only after the early returns, right before the call in which init() collects it.
    gPassed = std::move(passed);
    LumoGUI::showDialog(parent, kDialogName, {.onTop = LumoGUI::anyDialogUp()});
    // Whatever kept the dialog from being made, the action must not survive to a later check.
    gPassed = nullptr;
}
