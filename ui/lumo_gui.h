// The dialog manager, the star burst and the message overlay.
//
// showDialog puts a dialog layer over the running screen (the running scene's child with tag 1) in a
// holder at z-order 200, with a dim layer, the dialog sounds and (except for the results dialog) the
// dialog music; one dialog opened while another is up replaces it at once, without the fade.
// closeDialog fades the dialog away, blocks all input for 0.5 s, and 0.15 s later removes it, brings
// the screen's music back and runs the continuation `_callback` exactly once. The dialog layers are
// made by the factories registered for their ids. LumoGUI keeps plain pointers to the open dialogs and
// the overlay; they are cleared when those layers leave the stage. Main thread.
#pragma once

#include <functional>
#include <string>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/scene.h"
#include "ui/lumo_screen.h"

class LumoGUI {
public:
    // A fixed underlying type: every int is a value of the type (tests and tables use ids of their own).
    enum DIALOG_ID : int {
        DIALOG_NONE = 0,
        DIALOG_FEEDBACK = 1,
        DIALOG_RATING = 2,
        DIALOG_EXIT = 7,
        DIALOG_EXIT_ADS = 8,
        DIALOG_10 = 10,
        DIALOG_RESULTS = 14,
        DIALOG_15 = 15,
        // The grown-up check (ui/grown_up_check.h); it plays no dialog music of its own.
        DIALOG_GROWN_UP = 20,
    };
    using DialogFactory = std::function<engine::RefPtr<engine::Layer>()>;

    static DIALOG_ID CURR_DIALOG;
    static DIALOG_ID PREV_DIALOG;
    static engine::Layer* _currDialog;
    static engine::Layer* _currDialogAdder;
    static std::function<void()> _callback;
    static int sDialog;
    static engine::Layer* _messageOverLay;

    static constexpr int kHolderZ = 200;
    static constexpr uint8_t kDimOpacity = 155;

    // The dialog table: the dialog that showDialog creates for an id. Each dialog joins it from its own
    // file with a namespace-scope registration (`const bool registered = LumoGUI::registerDialog(...)`);
    // a stand-in never replaces a real dialog, and a real one always replaces a stand-in. Returns true.
    static bool registerDialog(DIALOG_ID id, DialogFactory factory, bool standIn = false);
    static bool hasDialog(DIALOG_ID id);
    // Showing an id with no dialog logs an error and does nothing else (no sound, no music).
    static void showDialog(engine::Node* parent, DIALOG_ID id, bool dim = true, bool onTop = false);
    static void closeDialog(engine::Node* dialog);
    static void addBasicUI(engine::Node* layer, bool animate);
    static void resetState();
    // The running screen: the running scene's child with the screen tag, or null.
    static engine::Layer* runningScreen();
    // A dialog layer calls this when it leaves the stage.
    static void dialogGone(engine::Layer* dialog);

    // A burst of stars at `position` in the parent's space.
    static void showPartikel(engine::Node* parent, engine::Vec2 position, float count, engine::Vec2 spread);

    static void showMessageOverlay(const std::string& title, const std::string& message, float duration);
    static void hideMessageOverlay();
    static bool isMessageOverlayShown();

private:
    static bool playsNoDialogMusic(int id) {
        return id == DIALOG_10 || id == DIALOG_RESULTS || id == DIALOG_15 || id == DIALOG_GROWN_UP;
    }
};

// A dialog: a screen layer that, when it leaves the stage, is forgotten by the dialog manager.
class LumoDialog : public LumoScreen {
public:
    void onExit() override;
};

// The message panel laid over the running screen; built from the statics that showMessageOverlay sets.
class MessageOverlay : public engine::Layer {
public:
    static float duration;
    static std::string messageTitle;
    static std::string message;

    static engine::RefPtr<MessageOverlay> create();
    bool init();
    void onExit() override;
};
