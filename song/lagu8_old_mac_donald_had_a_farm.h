// The song screen: the animated music video of "Old MacDonald Had a Farm".
//
// A title sweep, then the song track once, with a fixed timeline of 24 timed steps run as one action
// sequence on the screen layer: each step colours in one lyric line (a bar-type progress display over
// the plain line) and starts the dances of scene 1 (grandfather, windmill, three cows, hay bales) or,
// after the switch at 33.55 s, scene 2 (grandfather, chicken, pigs). At 60.65 s an end card offers
// replay, home and sing-it-yourself. Touches draw a trail of stars at any time.
//
// Beside the line wipe, each word of the lyric strip lifts and brightens in the frame nearest the
// moment its first syllable is sung, and settles when the next word comes (in calm mode it only
// brightens). When and where the words are comes from the word file the asset pipeline writes with
// the track and the strips (song/lyric_words.h); without a usable one, a log line and the plain wipe.
// The sing-it-yourself play (Mode::SingAlong, from the end card's microphone) is the same video over
// the band alone, the words still lighting up, and it ends on the end card too.
//
// The timeline runs on action time, which keeps pace with the music frame by frame. A frame that
// took longer than the director lets one frame advance (a stall of the frame loop) leaves action time
// behind the music, which an audio device plays on through the stall; so while the song track plays,
// every frame compares the timeline with the track's position and, when the timeline is more than
// kFollowTolerance behind, runs the actions forward by the difference, in frame-sized steps, within
// that frame. It never runs them back or holds them: while the track does not play (it could not be
// started, or it is paused) the timeline runs on action time alone, and going to the background,
// which stops both, makes no jump.
//
// The layer shifts itself right by the side margin m, so centred positions need no margin and
// left-edge elements subtract it. All pictures are made at creation; scene 2 is switched on by
// visibility and opacity only. Each timeline step writes one "Lagu8" log line ("step N name").
// Times are action seconds from the start of the timeline (0.1 s after entering the stage); angles
// are degrees clockwise. Main thread only.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/action/action.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/progress_bar.h"
#include "engine/scene/sprite.h"
#include "ui/lumo_screen.h"

namespace engine {
class ParticleEmitter;
}

class Lagu8OldMacDonaldHadAFarm : public LumoScreen {
public:
    enum CLOSING_TARGET { CLOSE_TO_MENU = 0, CLOSE_TO_REPLAY = 1, CLOSE_TO_SING_ALONG = 2 };
    // The song with its sung lead, or the band alone for the child to sing the lead.
    enum class Mode { Song, SingAlong };
    static constexpr int kLines = 10;
    static constexpr float kFadeTime = 0.35f;
    static constexpr double kEndCardTime = 60.65;
    static constexpr double kTrackStart = 2.25;  // the timeline time at which the song track starts
    // How far the timeline may fall behind the track before it catches up: above the audio device's
    // grain (the track's position moves in pulls of 1024 samples, 23 ms), below what the eye sees.
    static constexpr double kFollowTolerance = 0.08;

    static engine::RefPtr<engine::Scene> createScene(Mode mode = Mode::Song);
    static engine::RefPtr<Lagu8OldMacDonaldHadAFarm> create();
    ~Lagu8OldMacDonaldHadAFarm() override;

    bool init();
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onKeyPressed(engine::KeyCode key) override;

    virtual void ButtonHomeCallback(engine::MenuItem& button);
    virtual void ButtonReplayCallback(engine::MenuItem& button);
    virtual void ButtonSingCallback(engine::MenuItem& button);

    // Lifecycle and set-up.
    void playOpening();
    void startState();
    void sweepTitle();
    void afterOpening();
    void playClosing();
    void afterClosing();
    void unfreeze();

    // Timeline steps.
    void frameIntro1();
    void frame1A();
    void frame2A();
    void frame3A();
    void frame4A();
    void frame5A();
    void frame6A();
    void frame7A();
    void frame8A();
    void frame9A();
    void frame10A();
    void frameIntro2();
    void inFrame2();
    void frame1B();
    void frame2B();
    void frame3B();
    void frame4B();
    void frame5B();
    void frame6B();
    void frame7B();
    void frame8B();
    void frame9B();
    void frame10B();
    void vfinish();
    void animateEndCardButtons();
    void peekCowsIn();
    void bringPigsIn();

    // One step of the song timeline: the pause before it, what it does and the lyric line (1..10) it
    // wipes (0 for none).
    struct TimelineStep {
        const char* name;
        double waitBefore;
        void (Lagu8OldMacDonaldHadAFarm::*run)();
        int line = 0;
    };
    static std::span<const TimelineStep> timeline();
    // Where each lyric line is sung on the timeline: from its step to the end of its wipe.
    struct SungLine {
        double from, to;
    };
    static std::vector<SungLine> sungLines();
    // The first timeline time at or after `t` at which no line is being sung.
    static double lineBoundaryAfter(double t);

    // Play time is up: the song goes on to the end of the line being sung, then stops.
    void endPlayGently(std::function<void()> done) override;
    // Seconds of the timeline run so far (0 before it starts); it lasts until the end card.
    double timelineTime() const;
    Mode mode() const { return _mode; }
    // Whether the lyric strips' words light up (the word file was read and matches the strips).
    bool hasSungWords() const { return _sungWords; }

private:
    using SpriteP = engine::Sprite*;

    void buildLyrics();
    // The sung words of every strip from the word file; none (and a log line) when it cannot be used.
    void buildSungWords();
    void buildScene1();
    void buildScene2();
    void buildEndCard();
    void buildTouchTrail();
    // Adds a scene picture "Lagu8OldMacDonaldHadAFarm/<picture>.png" at z-order 0 under `name`.
    SpriteP addScenePicture(const std::string& picture, const std::string& name, engine::Vec2 position,
                            engine::Vec2 anchor = {0.5f, 0.5f});
    // The karaoke wipe of line n (1..10) of scene s (1 or 2) over `wipeTime` seconds.
    void wipeLyric(int scene, int line, double wipeTime);
    void startCloudsAndWindmill();
    // Once a frame, after the sound has advanced: catches the timeline up with the song track.
    void followTrack();
    // Once a frame, after followTrack: lifts the word being sung and settles the one before it.
    void lightSungWord();
    // The sung words of one strip: each word's picture (over its place on the strip) with its glow,
    // the rest place and the timeline time its first syllable is sung; `holder` stands over the strip.
    struct StripWords {
        engine::Node* holder = nullptr;
        std::vector<SpriteP> words, glows;
        std::vector<engine::Vec2> rest;
        std::vector<double> at;
    };
    void liftWord(StripWords& strip, size_t word);
    // A button's press: leaves to the target once (a second press after that is ignored).
    void closeTo(int target);
    void settleWord(StripWords& strip, size_t word);
    std::vector<engine::Node*> scene1Nodes() const;
    std::vector<engine::Node*> scene2Nodes() const;

    // Dances of scene 1 and the interlude (lagu8_scene1_dances.cpp).
    void danceIntro(unsigned fastArm, unsigned cowHeads13, unsigned cowHead2, unsigned hay14, unsigned hay5);
    void danceRefrain1();
    void danceHereAndThere1();
    void danceEverywhere1();
    // Dances of scene 2 (lagu8_scene2_dances.cpp).
    void danceRefrain2(bool first);
    void danceHereAndThere2(bool firstHalf);
    void danceEverywhere2();
    void danceFinalRefrain2();

    std::array<SpriteP, kLines> _lirikA1{}, _lirikA2{};
    std::array<engine::ProgressBar*, kLines> _lirikB1{}, _lirikB2{};
    std::array<StripWords, kLines> _kata1{}, _kata2{};
    bool _sungWords = false;
    StripWords* _singing = nullptr;  // the strip whose words are being sung
    int _litWord = -1;               // its word lit now (-1: none yet)

    // Scene 1.
    SpriteP _bg1 = nullptr, _bg2 = nullptr, _bg3 = nullptr;
    std::array<SpriteP, 4> _awan{};
    std::array<SpriteP, 5> _jerami1{};
    SpriteP _bayanganGaru = nullptr, _bayanganKakek = nullptr;
    SpriteP _kakekTanganKanan = nullptr, _kakekTanganKiri = nullptr, _kakekBadan = nullptr, _kakekKepala = nullptr;
    SpriteP _kincir = nullptr;
    std::array<SpriteP, 3> _bayanganSapi{};
    SpriteP _sapi1Ekor = nullptr, _sapi1Badan = nullptr, _sapi1Kepala = nullptr;
    SpriteP _sapi2Badan = nullptr, _sapi2Kepala = nullptr;
    SpriteP _sapi3Ekor = nullptr, _sapi3Badan = nullptr, _sapi3Kepala = nullptr;
    SpriteP _semak = nullptr;
    // Scene 2.
    SpriteP _bg2Scene = nullptr;
    SpriteP _ayamBadan = nullptr, _ayamKepala = nullptr, _ayamSayap = nullptr;
    SpriteP _bayanganBabi = nullptr, _bayanganBabiLumpur = nullptr;
    SpriteP _babiLumpurEkor = nullptr, _babiLumpurBadan = nullptr, _babiLumpurKepala = nullptr;
    SpriteP _babiMakanBadan = nullptr, _babiMakanKepala = nullptr, _makan = nullptr;
    SpriteP _babiPopBadan1 = nullptr, _babiPopKepala1 = nullptr, _babiPopBadan2 = nullptr, _babiPopKepala2 = nullptr;
    std::array<SpriteP, 3> _jerami2{};
    SpriteP _kakek2Kepala = nullptr, _kakek2TanganKanan = nullptr, _kakek2TanganKiri = nullptr;

    // End card and controls.
    SpriteP _box = nullptr, _title = nullptr, _glow1 = nullptr, _glow2 = nullptr;
    engine::Button* _buttonHome = nullptr;
    engine::Button* _buttonReplay = nullptr;
    engine::Button* _buttonSing = nullptr;
    Mode _mode = Mode::Song;
    engine::RefPtr<engine::ParticleEmitter> _touchTrail;
    bool _closing = false;  // playClosing has run: a second press must not leave twice
    engine::RefPtr<engine::Action> _timeline;
    int _track = -1;         // the song track's sound id
    double _trackZero = -1;  // the timeline time of the track's position 0 (once it has played)
    int _followHook = 0;     // the director's frame hook that runs followTrack
};
