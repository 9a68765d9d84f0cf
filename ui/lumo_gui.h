// The dialog manager, the star burst and the message overlay.
//
// showDialog puts a dialog layer over the running screen (the running scene's child with tag 1) in a
// holder at z-order 200, with a dim layer, the dialog sounds and (unless the dialog registered without
// it) the dialog music; one dialog opened while another is up replaces it at once, without the fade. A
// dialog opened on top of another keeps the one below, which is the current one again when it closes.
// closeDialog fades the dialog away, blocks all input for 0.5 s (a dialog shown meanwhile, such as one
// its continuation opens, ends the block: it takes its touches at once), and 0.15 s later removes it,
// brings the screen's music back and runs its continuation exactly once.
// Under calm mode (the engine's reduced motion, set for each screen by the screen table) a dialog and
// the message panel fade in and out without the zoom, and the star burst, like every particle
// emitter, gives fewer, slower stars that fade as they go.
//
// Dialogs join the table from their own files under a name of their own ("results", "feedback",
// "rating", "exit", "exit_ads", "grown_up"); showing a name that no file registered is a misuse and
// shows nothing. Which dialog is up is asked with isShowing(name) and anyDialogUp().
//
// The state (which dialogs are up, their continuations, the overlay) lives in a DialogStack: the app
// owns one and a test owns a fresh one, each made current with DialogStack::Use for its lifetime, as
// with the play state. LumoGUI's functions act on the current stack. The stack keeps plain pointers to
// the open dialogs and the overlay; they are cleared when those layers leave the stage. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/current.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/scene.h"
#include "ui/lumo_screen.h"

class LumoGUI {
public:
    using DialogFactory = std::function<engine::RefPtr<engine::Layer>()>;
    // Whether a dialog brings the dialog music while it is up (the results and the grown-up check
    // leave the screen's music alone).
    enum class DialogMusic { Theme, None };
    // How a dialog is shown. `onClosed` is what the opener wants done once the dialog has closed.
    struct Show {
        bool dim = true;
        bool onTop = false;
        std::function<void()> onClosed;
    };

    static constexpr int kHolderZ = 200;
    static constexpr uint8_t kDimOpacity = 155;

    // The dialog table: the dialog that showDialog creates for a name. Each dialog joins it from its
    // own file with a namespace-scope registration (`const bool registered = LumoGUI::registerDialog(...)`);
    // registering a name again replaces its factory. Returns true.
    static bool registerDialog(const std::string& name, DialogFactory factory, DialogMusic music = DialogMusic::Theme);
    static bool hasDialog(const std::string& name);
    // Every registered name, in name order.
    static std::vector<std::string> dialogNames();

    // Showing a name with no dialog is a misuse: nothing is shown, no sound, no music.
    static void showDialog(engine::Node* parent, const std::string& name, Show how);
    static void showDialog(engine::Node* parent, const std::string& name) { showDialog(parent, name, Show{}); }
    // Closes `dialog`; once it is gone, `then` runs, and after it the opener's onClosed.
    static void closeDialog(engine::Node* dialog, std::function<void()> then = {});
    // The dialog up now is `name` (it stays up while its closing fades, until its removal).
    static bool isShowing(const std::string& name);
    static bool anyDialogUp();
    // The name of the dialog up now; empty when none.
    static std::string shownDialog();
    // The layer of the open dialog (the one on top when there are two); null when none is open.
    static engine::Layer* openDialog();
    static void addBasicUI(engine::Node* layer, bool animate);
    // Forgets every open dialog and their continuations (dropped, not run): the results dialog calls
    // it when the whole scene is replaced under it.
    static void resetState();
    // The running screen: the running scene's child with the screen tag, or null.
    static engine::Layer* runningScreen();
    // A dialog layer calls this when it leaves the stage.
    static void dialogGone(engine::Layer* dialog);

    // A burst of stars at `position` in the parent's space.
    static void showPartikel(engine::Node* parent, engine::Vec2 position, float count, engine::Vec2 spread);

    // The message panel over the running screen for `duration` seconds (0: until tapped or the back
    // key); a second one replaces the first.
    static void showMessageOverlay(const std::string& title, const std::string& message, float duration);
    static void hideMessageOverlay();
    static bool isMessageOverlayShown();
};

// The state of the dialogs over the running screen. Its owner makes it current with Use; before anyone
// owns one, a plain default stack is current, so a tool or a bench that shows one screen needs no
// set-up. Only LumoGUI reads and changes it.
class DialogStack {
public:
    DialogStack() = default;
    DialogStack(const DialogStack&) = delete;
    DialogStack& operator=(const DialogStack&) = delete;

    // Makes a stack current for this object's lifetime (engine/base/current.h).
    using Use = engine::Current<DialogStack>::Use;

private:
    friend class LumoGUI;
    friend class MessageOverlay;
    static DialogStack& current();

    // The dialog under one opened on top becomes the current one again, or none is up.
    void backToLower();
    // Forgets a closing dialog; answers whether it was one.
    bool forgetClosing(engine::Layer* dialog);

    std::string _current;                  // the dialog up now; empty when none
    std::string _below;                    // the dialog under one opened on top
    engine::Layer* _dialog = nullptr;      // the dialog opened normally
    engine::Layer* _onTop = nullptr;       // the dialog opened on top of it
    std::function<void()> _onClosed;       // what the opener of _dialog wants after its close
    std::function<void()> _onTopClosed;    // the same for _onTop
    std::vector<engine::Layer*> _closing;  // closing, not yet removed
    int _sound = -1;                       // the last dialog open or close sound
    engine::Layer* _messageOverlay = nullptr;
};

// A dialog: a screen layer that, when it leaves the stage, is forgotten by the dialog manager.
class LumoDialog : public LumoScreen {
public:
    void onExit() override;
};

// The message panel laid over the running screen, placed on the stage; it hides itself after its
// duration (0: on a tap).
class MessageOverlay : public engine::Layer {
public:
    static engine::RefPtr<MessageOverlay> create(const std::string& title, const std::string& message, float duration);
    bool init(const std::string& title, const std::string& message);
    float duration() const { return _duration; }
    void onExit() override;

private:
    float _duration = 1.0f;
};
