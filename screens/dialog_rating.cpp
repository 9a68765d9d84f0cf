/*
 * Lays out five pairs of empty and filled stars and turns one tap into a rating. onTouchEnded()
 * finds the star, freezes the dialog, redraws the row and stores the number in
 * DialogFeedback::STAR_COUNT. After the delay decide() reads it from there, logs it and chooses
 * between the feedback form and the store's rating page. Nothing here lifts the freeze after a
 * tap, so the first choice stands.
 */
#include "screens/dialog_rating.h"

#include <algorithm>
#include <optional>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "screens/dialog_feedback.h"
#include "services/host_bridge.h"
#include "services/lumo_analytics.h"
#include "ui/grown_up_check.h"

using namespace engine;

namespace {
// Whether the circle around `at` reaches the box.
bool reaches(const Rect& box, Vec2 at, float radius) {
    // The point of the box nearest to `at`, which is `at` itself when it lies inside. For a box
    // from 0 to 80 both ways and `at` (86, 88) it is (80, 80), 6 and 8 away: 36 + 64 = 100, just
    // within a radius of 10.
    const float nx = std::clamp(at.x, box.origin.x, box.origin.x + box.size.width);
    const float ny = std::clamp(at.y, box.origin.y, box.origin.y + box.size.height);
    const float dx = at.x - nx, dy = at.y - ny;
    return dx * dx + dy * dy <= radius * radius;
}
}  // namespace

bool DialogRating::init() {
    if (!initDialog("rating", "dialog_rate_inside_app")) return false;
    if (auto panel = LumoRes::createSprite("PanelDialog.png")) {
        panel->setPosition(512, 383);
        addChild(panel);
    }
    if (auto text =
            LumoRes::createSprite(PlayState::current().language == LANG_IN ? "DialogRating/TextRating.png"
                                                                           : "DialogRating/EN_TextRating.png")) {
        text->setPosition(512, 492);
        addChild(text);
    }
    for (int i = 0; i < 5; ++i) {
        // Centres at x 336, 424, 512, 600 and 688, symmetrical about 512.
        const Vec2 at{336 + 88.0f * i, 383};
        auto empty = LumoRes::createSprite("DialogRating/Bintang1.png");
        auto filled = LumoRes::createSprite("DialogRating/Bintang2.png");
        // A pair is added whole or not at all, so the pointers in _stars are never null.
        if (!empty || !filled) continue;
        empty->setPosition(at);
        empty->setName("star" + std::to_string(i));
        filled->setPosition(at);
        filled->setVisible(false);
        filled->setName("filled" + std::to_string(i));
        addChild(empty);
        addChild(filled);
        _stars.push_back({filled.get(), empty.get()});
    }
    addCloseButton({897, 584});
    playOpening();
    return true;
}

void DialogRating::onTouchEnded(const Touch& touch) {
    if (_freeze || !_menu->isEnabled()) return;
    // The empty stars keep scale 1, so the radius is the same in a star's space as in the dialog's.
    auto hit = std::find_if(_stars.begin(), _stars.end(), [&](const stBintang& s) {
        const std::optional<Vec2> at = s.empty->touchPoint(touch.location);
        return at && reaches(Rect({0, 0}, s.empty->contentSize()), *at, kTapRadius);
    });
    if (hit == _stars.end()) return;
    const int k = static_cast<int>(hit - _stars.begin());
    // Blocks further taps, the back key and the close button while the decision is pending.
    _freeze = true;
    _menu->setEnabled(false);
    for (int i = 0; i < static_cast<int>(_stars.size()); ++i) {
        Sprite* star = _stars[i].filled;
        star->stopAllActions();
        if (i > k) {
            star->setScale(1);
            star->setVisible(false);
            continue;
        }
        // Stars that are already filled stay still; newly filled ones pop up from 0.9, slightly
        // past full size and back.
        if (star->isVisible()) {
            star->setScale(1);
        } else {
            star->setScale(0.9f);
            star->runAction(easeBackOut(scaleTo(0.15, 1)));
        }
        star->setVisible(true);
    }
    // k counts from 0: the third star has k = 2, stores 3 and leads to the form, while the fourth
    // stores 4 and leads to the store.
    DialogFeedback::STAR_COUNT = k + 1;
    LumoAudio::playEffect(k == 0 ? "sfx/bubble_pop2" : "sfx/bubbling");
    runAction(sequence({delay(kDecisionDelay), call([this] { decide(); })}));
}

void DialogRating::decide() {
    LumoAnalytics::addParameter("rate_star", DialogFeedback::STAR_COUNT);
    LumoAnalytics::addParameter("action_trigger", AnalyticsScreen::CURRENT_SCREEN);
    LumoAnalytics::addParameter("item_category", "action");
    LumoAnalytics::logEvent("rate_inside_app");
    if (DialogFeedback::STAR_COUNT <= 3) {
        LumoGUI::showDialog(this, "feedback");
        return;
    }
    // The rating page leaves the app: it opens after the close, once a grown-up has passed the check.
    playClosing([] { GrownUpCheck::ask(LumoGUI::runningScreen(), [] { HostBridge::get().showRate(); }); });
}

namespace {
// The name must match the one given to initDialog(), or the back key would not recognise this
// dialog as the one showing.
const bool registered =
    LumoGUI::registerDialog("rating", []() -> engine::RefPtr<engine::Layer> { return DialogRating::create(); });
}  // namespace
