// Weak stand-in for the main menu (see screens/main_menu.h): a background screen that opens the song
// again when tapped. Replaced by the main menu's own definition when that is linked in.
#include "core/lumo_res.h"
#include "engine/platform/director.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition.h"
#include "screens/main_menu.h"
#include "song/lagu8_old_mac_donald_had_a_farm.h"
#include "ui/lumo_screen.h"

namespace {

class StandInMenu : public LumoScreen {
public:
    static engine::RefPtr<StandInMenu> create() { return createScreen<StandInMenu>(); }
    bool init() {
        if (!initScreen("SceneMenu")) return false;
        if (auto background = LumoRes::createSprite("Background.png")) {
            background->setPosition(512 + _margin, 384);
            addChild(background, -1);
        }
        return true;
    }
    bool onTouchBegan(const engine::Touch&) override {
        if (_freeze) return false;
        _freeze = true;
        engine::Director::get().replaceScene(
            engine::TransitionFade::create(0.5, Lagu8OldMacDonaldHadAFarm::createScene()));
        return true;
    }
};

}  // namespace

__attribute__((weak)) engine::RefPtr<engine::Scene> createMainMenuScene() {
    return LumoScreen::createScene<StandInMenu>();
}
