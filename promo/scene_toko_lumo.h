// The store page: the maker's store page for this app under a header, with a close button and a
// reload button that keep wobbling. Links to the maker's own domain stay inside the page once it has
// loaded; all other links open outside the app. The back key walks back through the pages opened
// inside it, then leaves. Main thread.
#pragma once

#include "promo/promo_page.h"

namespace engine {
class Button;
class MenuItem;
class Scene;
}  // namespace engine

class SceneTokoLumo : public PromoPage {
public:
    static constexpr float kWebViewHeight = 643;
    static constexpr int kMenuZ = 5;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneTokoLumo>(); }
    static engine::RefPtr<SceneTokoLumo> create() { return createScreen<SceneTokoLumo>(); }
    bool init();

    void ButtonCloseCallback(engine::MenuItem& button);
    void ButtonReloadCallback(engine::MenuItem& button);
    void onKeyReleased(engine::KeyCode key) override;

    bool firstPageLoading() const { return _firstPageLoading; }
    // The store page of this app in the current language.
    static std::string address();

protected:
    std::string pageAddress() const override { return address(); }
    bool returnsToMenu() const override;
    bool shouldStartLoading(const std::string& url) override;
    void didFinishLoading(const std::string& url) override;

private:
    bool _firstPageLoading = true;
    engine::Button* _buttonClose = nullptr;
    engine::Button* _buttonReload = nullptr;
};
