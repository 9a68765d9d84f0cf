// The exit dialog with promotion (dialog 8): a large picture of another app of the maker in its frame,
// a download button that opens that app's store page (behind the grown-up check), a button that leaves
// the app and a close button. The picture answers a tap like a button: pressed while the finger is on
// it, the download action when the finger lifts on it.
//
// LumoCrossAdsDialog holds the test the main menu asks before it shows the dialog: whether the exit
// unit's picture can be shown (a picture from an earlier run is enough). Main thread.
#pragma once

#include <string>

#include "ui/lumo_gui.h"

namespace engine {
class Button;
class MenuItem;
class Sprite;
}  // namespace engine

class LumoCrossAdsDialog {
public:
    static bool isExitAdsShown;
    static bool isShowingExitAds() { return isExitAdsShown; }
    // Whether the exit unit's picture is there: "exit_ads_en" for English, "exit_ads_id" otherwise.
    static bool isExitAdsLoaded();
    // The unit the dialog shows: "exit_ads_id" for Indonesian, "exit_ads_en" for every other language.
    static std::string dialogUnitName();
};

class DialogExitAds : public LumoDialog {
public:
    static constexpr int kPictureTag = 1;
    static constexpr int kPicturePressedTag = 99;
    static constexpr float kPictureWidth = 778;

    static engine::RefPtr<DialogExitAds> create() { return createScreen<DialogExitAds>(); }
    bool init();

    void playOpening();
    void afterOpening() { _freeze = false; }
    void playClosing();
    void afterClosing();

    void ButtonDownloadCallback(engine::MenuItem& button);
    void ButtonLeaveCallback(engine::MenuItem& button);
    void ButtonCloseCallback(engine::MenuItem& button);

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onKeyReleased(engine::KeyCode key) override;

    engine::Sprite* picture() const { return _picture; }
    float promotionScale() const { return _scale; }
    const std::string& unitName() const { return _unitName; }

private:
    bool insidePicture(const engine::Touch& touch) const;
    void pressPicture(bool pressed);

    std::string _unitName;
    float _scale = 1;
    engine::Sprite* _picture = nullptr;
    engine::Button* _buttonClose = nullptr;
    engine::Button* _buttonDownload = nullptr;
    engine::Button* _buttonLeave = nullptr;
};
