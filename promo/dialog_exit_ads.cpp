/*
 * Builds a dialog around one promotion picture, with buttons to close it, open the promoted unit
 * or leave the app. init creates the nodes and ends by starting the entry animation; after that,
 * touches on the picture and the back key lead into the same callbacks as the buttons. _freeze is
 * the shared gate: while it is set, new touches, the back key and the button callbacks do nothing.
 * The picture's tag carries the pressed state from one touch event to the next.
 */
#include "promo/dialog_exit_ads.h"

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/scene/nine_slice_sprite.h"
#include "engine/scene/sprite.h"
#include "promo/lumo_cross_ads.h"
#include "services/lumo_analytics.h"
#include "ui/grown_up_check.h"

using namespace engine;

bool LumoCrossAdsDialog::isExitAdsShown = false;

bool LumoCrossAdsDialog::isExitAdsLoaded() {
    return LumoCrossAds::isLoaded(PlayState::current().language == LANG_EN ? "exit_ads_en" : "exit_ads_id");
}

std::string LumoCrossAdsDialog::dialogUnitName() {
    return PlayState::current().language != LANG_IN ? "exit_ads_en" : "exit_ads_id";
}

namespace {
constexpr Color3B kWhite{255, 255, 255};
constexpr double kEntryTime = 0.25;

// After `wait`, fades in while moving by `by` with a back-out ease.
RefPtr<Action> slideIn(double wait, Vec2 by) {
    return sequence({delay(wait), together({fadeIn(kEntryTime), easeBackOut(moveBy(kEntryTime, by))})});
}
}  // namespace

bool DialogExitAds::init() {
    if (!initScreen("dialog_exit_ads")) return false;
    // Chosen once and kept, so the impression, the picture and the download button all refer to
    // the same unit.
    _unitName = LumoCrossAdsDialog::dialogUnitName();
    LumoCrossAds::registerImpression(_unitName);

    if (auto picture = LumoCrossAds::getSprite(_unitName)) {
        const Size size = picture->contentSize();
        // Fits the picture to kPictureWidth: one twice that wide gets 0.5, starts at 0.65 and
        // eases down to 0.5. A zero width falls back to 1 to avoid dividing by it.
        _scale = size.width > 0 ? kPictureWidth / size.width : 1;
        picture->setPosition(512, 385);
        picture->setTag(kPictureTag);
        picture->setName("picture");
        picture->setCascadeOpacityEnabled(true);
        picture->setOpacity(0);
        picture->setScale(1.3f * _scale);
        if (auto frame = NineSliceSprite::create("internal/PanelIconAds.png")) {
            // The frame is a child, so it is measured in the picture's unscaled units: 7 larger
            // and centred, it stands out 3.5 on each side.
            frame->setContentSize({size.width + 7, size.height + 7});
            frame->setPosition(size.width / 2, size.height / 2);
            frame->setName("frame");
            picture->addChild(frame, -1);
        }
        _picture = picture.get();
        addChild(picture);
        picture->runAction(
            sequence({delay(0.22), together({fadeIn(kEntryTime), easeBackOut(scaleTo(kEntryTime, _scale))})}));
    }

    struct Item {
        std::string picture;
        const char* name;
        Vec2 at;
        void (DialogExitAds::*callback)(MenuItem&);
        // Address of the member that receives the button; playOpening and the handlers reach the
        // button through it.
        Button** slot;
    };
    const Item items[] = {
        {"ButtonClose1.png", "close", {1098, 815}, &DialogExitAds::ButtonCloseCallback, &_buttonClose},
        {"SceneDialogExit/ButtonDownload.png",
         "download",
         {812, 223},
         &DialogExitAds::ButtonDownloadCallback,
         &_buttonDownload},
        {PlayState::current().language == LANG_IN ? "SceneDialogExit/ButtonTidak.png"
                                                  : "SceneDialogExit/EN_ButtonTidak.png",
         "leave",
         {212, 223},
         &DialogExitAds::ButtonLeaveCallback,
         &_buttonLeave},
    };
    for (const Item& item : items) {
        // Copied out so that the lambda holds its own value; items is a local array and is gone
        // when a button is pressed.
        auto callback = item.callback;
        auto button = LumoRes::createButton(item.picture, [this, callback](MenuItem& b) { (this->*callback)(b); });
        // The slot is then left unfilled, which is why later uses of the button members test for
        // null.
        if (!button) continue;
        button->setPosition(item.at);
        button->setName(item.name);
        button->setCascadeOpacityEnabled(true);
        button->setOpacity(0);
        *item.slot = button.get();
        _menu->addChild(button);
    }
    // The download button carries the unit it opens.
    if (_buttonDownload) _buttonDownload->setName(_unitName);
    playOpening();
    return true;
}

// The positions set in init are starting points, not resting places: the close button goes from
// (1098, 815) to (898, 615), download from x 812 to 612, leave from x 212 to 412. The last slide
// ends at 0.25 + 0.25 = 0.5 seconds, just when afterOpening is called.
void DialogExitAds::playOpening() {
    _freeze = true;
    if (_buttonClose) _buttonClose->runAction(slideIn(0.22, {-200, -200}));
    if (_buttonDownload) _buttonDownload->runAction(slideIn(0.23, {-200, 0}));
    if (_buttonLeave) _buttonLeave->runAction(slideIn(0.25, {200, 0}));
    runAction(sequence({delay(0.5), call([this] { afterOpening(); })}));
}

bool DialogExitAds::insidePicture(const Touch& touch) const {
    return _picture && _picture->takesTouchAt(touch.location);
}

// Needs a picture; callers check for one first, onTouchBegan through insidePicture.
void DialogExitAds::pressPicture(bool pressed) {
    _picture->setTag(pressed ? kPicturePressedTag : kPictureTag);
    _picture->setColor(pressed ? LumoRes::kButtonGrey : kWhite);
}

bool DialogExitAds::onTouchBegan(const Touch& touch) {
    // A tag other than kPictureTag means a press is already under way, so a second touch is turned
    // away.
    if (_freeze || (_picture && _picture->tag() != kPictureTag)) return false;
    if (insidePicture(touch)) pressPicture(true);
    // Accepted outside the picture too, so a finger that slides onto it later still presses it.
    return true;
}

void DialogExitAds::onTouchMoved(const Touch& touch) {
    if (_picture) pressPicture(insidePicture(touch));
}

void DialogExitAds::onTouchEnded(const Touch& touch) {
    if (!_picture) return;
    // The finger was last seen off the picture, so no press is left to complete.
    if (_picture->tag() != kPicturePressedTag) {
        _picture->setColor(kWhite);
        return;
    }
    _picture->setTag(kPictureTag);
    if (insidePicture(touch)) {
        // Blocks further input during the 0.15 second tint. The flag must be cleared before
        // ButtonDownloadCallback, which returns at once while it is set.
        _freeze = true;
        _picture->runAction(sequence({tintTo(0.15, kWhite), call([this] {
                                          _freeze = false;
                                          if (_buttonDownload) ButtonDownloadCallback(*_buttonDownload);
                                      })}));
    } else {
        _picture->setColor(kWhite);
    }
    LumoAudio::playEffect("sfx/touch");
}

void DialogExitAds::ButtonDownloadCallback(MenuItem& button) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    // Copied into the lambda by value, so the answer to the check does not depend on the button.
    const std::string unit = button.name();
    GrownUpCheck::ask(this, [unit] {
        LumoCrossAds::open(unit);
        LumoAnalytics::addParameter("action_trigger", "dialog_exit_ads");
        LumoAnalytics::logEvent("clicked_exit_ad");
    });
}

void DialogExitAds::ButtonLeaveCallback(MenuItem&) {
    if (_freeze) return;
    LumoAudio::playEffect("sfx/touch");
    GlobalVar::jniExitApp();
}

void DialogExitAds::ButtonCloseCallback(MenuItem&) {
    if (_freeze) return;
    _freeze = true;
    _closingTarget = 0;
    afterClosing();
    LumoAudio::playEffect("sfx/touch");
}

void DialogExitAds::playClosing() {
    _freeze = true;
    afterClosing();
}

void DialogExitAds::afterClosing() {
    // Also cancels the delayed afterOpening call if it is still waiting on this dialog.
    stopAllActions();
    if (_closingTarget == 0) LumoGUI::closeDialog(this);
}

void DialogExitAds::onKeyReleased(KeyCode key) {
    // Only while this dialog is the one up: a check opened over it answers the key itself.
    if (key != KeyCode::Back || _freeze || !LumoGUI::isShowing("exit_ads")) return;
    // Back takes the close button's path and so closes the dialog without leaving the app; with no
    // close button it does nothing.
    if (_buttonClose) _buttonClose->activate();
}

namespace {
// The constant exists for its initializer, which registers the dialog at program start. The name
// must stay the one onKeyReleased passes to isShowing.
const bool registered = LumoGUI::registerDialog("exit_ads", []() -> RefPtr<Layer> { return DialogExitAds::create(); });
}  // namespace
