/*
 * Takes the picture of a drawing screen, hands copies on, and tells the child whether it was kept.
 * create() must come first, since it stores the screen and hangs the hidden overlays on it. After
 * that the screen drives the order: start(), runSteps() with capture() in the middle, then
 * showMessage(). The shared state is copy_: capture() sets it to waiting or not saved, and the
 * host's answer or the time limit settles it. The message and the answer can come in either order,
 * and revealMessage() runs once both are known.
 */
#include "games/common/picture_capture.h"

#include <cmath>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/render/texture.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/ui/table_view.h"
#include "games/common/fridge_pictures.h"
#include "ui/lumo_screen.h"

using namespace engine;

namespace drawing {

namespace {
// The messages stand one above the shade and the frame, and the white flash lies over them all.
constexpr int kOverlayZ = 10, kMessageZ = 11, kWhiteFlashZ = 100;
constexpr float kMessageDrop = 500;

// Returns null when the picture is missing, so each user of these pointers tests them. The local
// reference ends on return; the plain pointer stays good as long as the screen keeps the child.
Sprite* addHidden(LumoScreen& screen, const std::string& name, Vec2 at, int z, const char* nodeName) {
    auto sprite = LumoRes::createSprite(name);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    sprite->setVisible(false);
    sprite->setName(nodeName);
    screen.addChild(sprite, z);
    return sprite.get();
}

// A colour layer over the whole frame.
RefPtr<ColorLayer> frameLayer(const LumoScreen& screen, Color4B color) {
    const Rect frame = screen.frameRect();
    auto layer = ColorLayer::create(color, frame.size);
    layer->setPosition(frame.origin);
    return layer;
}

ColorLayer* addLayer(LumoScreen& screen, Color4B color, int z, const char* name) {
    auto layer = frameLayer(screen, color);
    // Opacity 0 hides the layer whatever alpha the colour carries; start() and revealMessage() set
    // the strength they want later.
    layer->setOpacity(0);
    layer->setName(name);
    screen.addChild(layer, z);
    return layer.get();
}
}  // namespace

// The screen is kept by pointer and must outlive its use here. The language is read once, so a
// later change of language does not reach the two messages.
void PictureCapture::create(LumoScreen& screen, ButtonMenu& pageMenu, Look look, MenuItem::Callback ok) {
    screen_ = &screen;
    look_ = std::move(look);
    const bool english = PlayState::current().language == LANG_EN;
    flash_ = addLayer(screen, look_.flash, look_.flashZ, "captureFlash");
    shade_ = addLayer(screen, {0, 0, 0, 150}, kOverlayZ, "captureShade");
    frame_ = addHidden(screen, "Box.png", kFramePlace, kOverlayZ, "captureFrame");
    if (frame_) frame_->setScale(0.9f);
    savedText_ = addHidden(screen, english ? "EN_TextSavedPicture.png" : "TextSavedPicture.png", kMessagePlace,
                           kMessageZ, "captureSaved");
    notSavedText_ = addHidden(screen, english ? "EN_TextPictureNotSaved.png" : "TextPictureNotSaved.png", kMessagePlace,
                              kMessageZ, "captureNotSaved");
    if (auto button = LumoRes::createButton("ButtonOk1.png", std::move(ok))) {
        button->setPosition(kOkPlace);
        button->setScale(0);
        button->setName("ok");
        ok_ = button.get();
        pageMenu.addChild(button);
    }
}

// Nothing here enables the buttons or strips again; that is left to the caller. Null entries in
// the lists are skipped.
void PictureCapture::start(const std::vector<MenuItem*>& disable, const std::vector<TableView*>& strips) {
    started_ = true;
    for (MenuItem* item : disable)
        if (item) item->setEnabled(false);
    for (TableView* strip : strips)
        if (strip) strip->setTouchEnabled(false);
    LumoAudio::playEffect("sfx/touch");
    if (flash_) {
        flash_->setOpacity(25);
        flash_->runAction(sequence({delay(0.5), fadeOut(0.5)}));
    }
}

// The steps run as an action of the screen, so stopping the screen's actions drops the steps still
// to come. The pause before `take` is the same kMove that move() uses, so the controls have
// finished sliding when the picture is drawn.
void PictureCapture::runSteps(std::function<void()> hide, std::function<void()> take, std::function<void()> back) {
    if (!screen_) return;
    screen_->runAction(
        sequence({call(std::move(hide)), delay(kMove), call(std::move(take)), delay(kMove), call(std::move(back))}));
}

void PictureCapture::addStripMove(std::vector<CaptureMove>& moves, bool back, TableView* first, TableView* second,
                                  bool secondShown) {
    for (TableView* strip : {first, second}) {
        if (!strip) continue;
        // Coming back, exactly one of two strips matches: with secondShown true, `second` gives
        // true == true and `first` gives false == true. Visibility cannot decide this, because the
        // mode's switch is what counts then.
        const bool moving = back ? (strip == second) == secondShown : strip->isVisible();
        if (moving) moves.push_back({strip, {0, -kSlide}});
    }
}

// The same list serves both ways: with sign 1 a strip's offset of -200 moves it down 200, and with
// -1 it moves up 200 again.
void PictureCapture::move(const std::vector<CaptureMove>& moves, float sign) {
    for (const CaptureMove& m : moves)
        if (m.node) m.node->runAction(moveBy(kMove, m.offset * sign));
}

bool PictureCapture::capture() {
    if (!screen_) return false;
    const Size frame = screen_->frameRect().size;
    auto picture = RenderTexture::create(static_cast<int>(frame.width), static_cast<int>(frame.height));
    picture->begin();
    // Drawn before the white flash is added below, so the flash is not in the picture.
    picture->drawNode(*screen_);
    picture->end();
    const int counter = LumoUserData::LoadIntData(kPhotoCounterKey, 1);
    const std::string path = FileService::get().writablePath() + kCaptureFile;
    // Each capture reuses one file name, so a texture cached under this path would go on showing
    // the previous picture.
    TextureCache::get().remove(path);
    const bool written = picture->saveToFile(kCaptureFile);
    if (written) {
        LumoUserData::SaveIntData(kPhotoCounterKey, counter + 1);
        // The app's own copy, for the fridge: encoded and written on its worker.
        const Texture& pixels = *picture->texture();
        // The pixels are copied into a vector because the render texture ends with this function,
        // while the worker may still be encoding. Width and height are widened before multiplying;
        // 1024 by 768 gives 786432 pixels of four bytes, about 3 MB.
        fridge::FridgeWork::keep(
            FileService::get().writablePath(), look_.copyName,
            {pixels.width(), pixels.height(),
             std::vector<uint32_t>(pixels.pixels(),
                                   pixels.pixels() + size_t(pixels.width()) * size_t(pixels.height()))});
        auto white = frameLayer(*screen_, {255, 255, 255, 255});
        white->setName("captureWhite");
        white->runAction(sequence({fadeOut(0.5), removeSelf()}));
        screen_->addChild(white, kWhiteFlashZ);
        // Asked at once, not from an action of the screen: leaving the screen now does not lose the copy.
        copy_ = Copy::Waiting;
        // copy_ is already Waiting here, so even an answer given during this call is accepted. The
        // callback holds a weak pointer to self_, which expires with this object, and a later
        // answer then finds nothing to call.
        GlobalVar::jniCopyScreenshot(
            look_.copyName, [alive = std::weak_ptr<PictureCapture*>(self_)](bool copied, const std::string& text) {
                if (auto self = alive.lock()) (*self)->copyAnswered(copied, text);
            });
    } else {
        copy_ = Copy::NotSaved;
        log("capture", "the picture could not be saved; the child is told so");
    }
    LumoAudio::playEffect("sfx/photo");
    return written;
}

void PictureCapture::copyAnswered(bool copied, const std::string& text) {
    if (copy_ != Copy::Waiting) return;  // the capture stopped waiting; the late answer changes nothing
    copy_ = copied ? Copy::Saved : Copy::NotSaved;
    if (!copied) log("capture", "the picture is not in the picture storage (%s); the child is told so", text.c_str());
    // An answer that comes before the message is due is just stored; showMessage() then finds it
    // and reveals at once.
    if (messageDue_) revealMessage();
}

void PictureCapture::showMessage() {
    messageDue_ = true;
    // A capture that failed, or none at all, also takes this path and shows the "not saved"
    // message.
    if (copy_ != Copy::Waiting) {
        revealMessage();
        return;
    }
    // Until the host answers, or the wait ends: a host that reports no failures sends nothing for one.
    if (screen_)
        screen_->runAction(sequence({delay(kAnswerWait), call([this] {
                                         if (copy_ != Copy::Waiting) return;
                                         log("capture",
                                             "the host did not answer the copy in %.0f s; "
                                             "the child is told it is not saved",
                                             kAnswerWait);
                                         // Set before revealing, because saved() picks the
                                         // message, and so that copyAnswered() ignores an answer
                                         // that comes after this.
                                         copy_ = Copy::NotSaved;
                                         revealMessage();
                                     })}));
}

void PictureCapture::revealMessage() {
    // The answer, the time limit and showMessage() can all lead here; a second run would start the
    // slide again from above.
    if (shown_) return;
    shown_ = true;
    if (shade_) shade_->setOpacity(100);
    for (Sprite* sprite : {frame_, saved() ? savedText_ : notSavedText_}) {
        if (!sprite) continue;
        sprite->setVisible(true);
        // Lifted first, then moved back by the same distance: the frame jumps from y 384 to 884
        // and comes to rest on 384 again.
        sprite->setPosition(sprite->position() + Vec2(0, kMessageDrop));
        sprite->runAction(easeBackOut(moveBy(0.5, {0, -kMessageDrop})));
    }
    if (ok_) {
        ok_->setScale(0);
        ok_->runAction(sequence({delay(0.5), easeBackOut(scaleTo(0.5, 1))}));
    }
}

}  // namespace drawing
