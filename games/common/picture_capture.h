// The picture capture behind the camera button of the drawing games.
//
// A game screen owns one PictureCapture. At creation it makes the hidden overlays on the screen, which
// stands on the stage: the flash and shade layers over the whole frame, the message frame and the two
// messages (saved / not saved, in the current language) at the stage's centre, and the OK button
// (scale 0) in the screen's page menu. The screen keeps the timing and its own tables of
// controls; this object does the shared work:
//   start()    the camera press: disables the given buttons, turns touch off on the given strips, plays
//              the button sound and lights the flash layer at opacity 25 (it fades out from 0.5 s).
//   runSteps() the camera press's timing on the screen: the controls slide away at once, the picture is
//              taken 0.5 s later and the controls come back 0.5 s after that.
//   move()     slides a list of nodes by their offsets in 0.5 s (the controls leaving and coming back).
//   capture()  draws the screen layer into a picture of the frame's size and saves it as
//              "_tmpCaptured.png" in the writable directory (written whole, or not at all). When it was
//              written: "photoCounter" + 1 is stored, a white flash fades out over the screen and the
//              host is asked at once to copy the file under the game's copy name, so that leaving the
//              screen right after cannot lose the copy; and the app keeps a copy of its own on the fridge
//              (games/common/fridge_pictures.h), encoded and written on the fridge's worker. When it could not be
//              written, none of that happens and the picture counts as not saved.
//   showMessage() the shade, the frame and the message slide down, the OK button grows. The message
//              says saved only when the host answered that the picture is in the picture storage; it
//              waits for the answer (at most kAnswerWait), and says not saved when the file could not
//              be written, the host answered that the copy failed, or no answer came. Each reason is
//              logged.
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/ui/button_menu.h"

class LumoScreen;

namespace engine {
class ColorLayer;
class Node;
class Sprite;
class TableView;
}  // namespace engine

namespace drawing {

inline constexpr const char* kCaptureFile = "_tmpCaptured.png";
inline constexpr const char* kPhotoCounterKey = "photoCounter";

struct CaptureMove {
    engine::Node* node = nullptr;
    engine::Vec2 offset;
};

class PictureCapture {
public:
    struct Look {
        engine::Color4B flash;  // colour and alpha of the flash layer
        int flashZ = 3;
        std::string copyName;  // the name the host copies the picture under
    };
    static constexpr float kSlide = 200;
    static constexpr double kMove = 0.5;
    // How long the message waits for the host's answer once it is due.
    static constexpr double kAnswerWait = 5;

    // Where the frame and the messages stand, and the OK button (stage coordinates).
    static constexpr engine::Vec2 kFramePlace{512, 384}, kMessagePlace{512, 434}, kOkPlace{512, 242};

    PictureCapture() = default;
    PictureCapture(const PictureCapture&) = delete;
    PictureCapture& operator=(const PictureCapture&) = delete;

    // Makes the overlays on `screen` and the OK button in `pageMenu`.
    void create(LumoScreen& screen, engine::ButtonMenu& pageMenu, Look look, engine::MenuItem::Callback ok);

    void start(const std::vector<engine::MenuItem*>& disable, const std::vector<engine::TableView*>& strips);
    void runSteps(std::function<void()> hide, std::function<void()> take, std::function<void()> back);
    static void move(const std::vector<CaptureMove>& moves, float sign);
    // The strip move of a screen with two strips, one per mode: leaving, the strip that is shown moves;
    // coming back, the strip of the mode the screen's switch shows (`secondShown`).
    static void addStripMove(std::vector<CaptureMove>& moves, bool back, engine::TableView* first,
                             engine::TableView* second, bool secondShown);
    // Answers whether the file was written.
    bool capture();
    void showMessage();

    // The picture is in the picture storage: the host said so.
    bool saved() const { return copy_ == Copy::Saved; }
    // The host's answer has not come yet.
    bool waitingForCopy() const { return copy_ == Copy::Waiting; }
    bool started() const { return started_; }
    engine::ColorLayer* flashLayer() const { return flash_; }
    engine::ColorLayer* shadeLayer() const { return shade_; }
    engine::Sprite* frame() const { return frame_; }
    engine::Sprite* savedMessage() const { return savedText_; }
    engine::Sprite* notSavedMessage() const { return notSavedText_; }
    engine::Button* okButton() const { return ok_; }

private:
    enum class Copy { None, Waiting, Saved, NotSaved };
    void copyAnswered(bool copied, const std::string& text);
    void revealMessage();

    LumoScreen* screen_ = nullptr;
    Look look_;
    engine::ColorLayer* flash_ = nullptr;
    engine::ColorLayer* shade_ = nullptr;
    engine::Sprite* frame_ = nullptr;
    engine::Sprite* savedText_ = nullptr;
    engine::Sprite* notSavedText_ = nullptr;
    engine::Button* ok_ = nullptr;
    Copy copy_ = Copy::None;
    bool started_ = false, messageDue_ = false, shown_ = false;
    // The host's answer reaches this object only while it lives (it may come after the screen is gone).
    std::shared_ptr<PictureCapture*> self_ = std::make_shared<PictureCapture*>(this);
};

}  // namespace drawing
