// The goodbye screen: where play ends when the day's play time is up (ui/play_timer.h).
//
// The farm of the song by day, with the farmer, a cow, the chicken and the pig waving while the
// goodbye is sung ("sfx/lagu_dadah": "Bye bye, see you soon!" or "Dadah, sampai jumpa lagi!" in the
// language shown, with the words written at the top). Then night falls: the night farm (moon and
// stars) fades in over the day, the waving friends fade away, a few stars twinkle slowly, and that
// calm picture stays, with two buttons for grown-ups. Nothing the child does leaves it: there is no home button and the
// back key does nothing. The grown-ups' buttons, "ten more minutes" and "timer off", each behind the grown-up check,
// give play back and lead to the main menu. Times are action seconds from the opening (0.1 s
// after entering the stage). Main thread.
#pragma once

#include <vector>

#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class MenuItem;
class Scene;
class Sprite;
}  // namespace engine

class SceneGoodbye : public LumoScreen {
public:
    static constexpr const char* kSong = "sfx/lagu_dadah";
    // Night falls once the goodbye has been sung, and takes kNightFade to cover the day.
    static constexpr double kNightFalls = 12.0;
    static constexpr double kNightFade = 3.0;
    // The grown-ups' buttons come with the night, when the friends have gone.
    static constexpr double kButtonsAppear = kNightFalls + kNightFade;
    static constexpr double kFadeToMenu = 0.5;

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneGoodbye>(); }
    static engine::RefPtr<SceneGoodbye> create() { return createScreen<SceneGoodbye>(); }
    bool init();
    void onEnter() override;
    void playOpening();

    // Play has already ended here.
    void endPlayGently(std::function<void()>) override {}

    void ButtonMoreTimeCallback(engine::MenuItem& button);
    void ButtonTimerOffCallback(engine::MenuItem& button);

private:
    void buildDay();
    void buildNight();
    void buildButtons();
    void startWaving();
    void fallNight();
    // The button sound, then the grown-up check; once it is passed, `choice` and the way to the menu.
    void askGrownUp(void (*choice)());

    std::vector<engine::Sprite*> _friends;  // the waving farmer and animals, every part
    engine::Sprite *_farmerArm = nullptr, *_farmerHead = nullptr;
    engine::Sprite *_cowHead = nullptr, *_cowTail = nullptr;
    engine::Sprite *_henHead = nullptr, *_henWing = nullptr;
    engine::Sprite *_pigHead = nullptr, *_pigTail = nullptr;
    engine::Node* _words = nullptr;
    engine::Sprite* _night = nullptr;
    std::vector<engine::Sprite*> _stars;
    std::vector<engine::Node*> _grownUps;  // the two buttons and their caption
    bool _leaving = false;
};
