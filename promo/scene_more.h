// The more-apps page: the maker's brand page listing its other apps, full screen inside the app.
// A link followed on the loaded page opens outside the app and the page is built again, so coming
// back shows the brand page; the maker's exit link and the back key leave. Main thread.
#pragma once

#include "promo/promo_page.h"

namespace engine {
class Scene;
}

class SceneMore : public PromoPage {
public:
    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneMore>(); }
    static engine::RefPtr<SceneMore> create() { return createScreen<SceneMore>(); }
    bool init();

    void onKeyReleased(engine::KeyCode key) override;

    // The brand page in the current language.
    static std::string address();

protected:
    std::string pageAddress() const override { return address(); }
    bool returnsToMenu() const override;
    bool shouldStartLoading(const std::string& url) override;
    void didFinishLoading(const std::string& url) override;
};
