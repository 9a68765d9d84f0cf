/*
 * Plays an animated song in two scenes with lyrics that colour in as they are sung, then an end
 * card with buttons. init builds the pictures of both scenes, the lyrics and the end card up
 * front; playOpening turns kTimeline into one action sequence, whose elapsed time stands for the
 * position in the song. In each frame a hook first pulls the actions forward if they lag behind
 * the sound and then lights the word due. The steps call wipeLyric and the dances, the last one
 * schedules vfinish, and the buttons leave through closeTo, playClosing and afterClosing.
 */
#include "song/lagu8_old_mac_donald_had_a_farm.h"

#include <algorithm>
#include <cstdio>

#include "audio/lumo_audio.h"
#include "core/global_var.h"
#include "core/grown_up_settings.h"
#include "core/lumo_res.h"
#include "engine/action/action_manager.h"
#include "engine/action/progress_actions.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/transition.h"
#include "song/lyric_words.h"
#include "song/song_moves.h"
#include "ui/screen_table.h"

using namespace engine;
using namespace song;
using Lagu8 = Lagu8OldMacDonaldHadAFarm;

namespace {

const std::string kFolder = "Lagu8OldMacDonaldHadAFarm/";
constexpr Vec2 kLyricPlace{512, 705};
// The scene pictures lie at 0, so the order from back to front is scene, glows (2), end card (3),
// buttons (4), lyrics (5) and touch trail (10).
constexpr int kLyricZ = 5, kEndCardZ = 3, kGlowZ = 2, kMenuZ = 4, kTrailZ = 10;
const std::string kWordFile = "gfx/Lagu8OldMacDonaldHadAFarm/LirikKata.json";
const char* const kTrack = "sfx/song8_semba_oldmcdonald";
const char* const kBandTrack = "sfx/song8_semba_oldmcdonald_band";
// A sung word lifts by kWordLift and grows to kWordScale over kWordLiftTime, and its glow (the same
// letters added on top) brightens it to kWordGlow; settling takes it back over kWordSettleTime.
constexpr float kWordLift = 12, kWordScale = 1.18f;
constexpr double kWordLiftTime = 0.15, kWordSettleTime = 0.2;
constexpr uint8_t kWordGlow = 150;
// The end card's buttons: where each ends its slide in (it comes from kButtonSlide to the left of it).
constexpr Vec2 kHomeAt{342, 275}, kReplayAt{512, 275}, kSingAt{682, 275};
constexpr float kButtonSlide = 70;

// An end-card button's sway: by (dx, 0) and back, 1 s each, forever.
RefPtr<Action> sway(float dx) { return engine::repeatForever(seq({move(1, dx, 0), move(1, -dx, 0)})); }

// A picture that failed to load still gets a node (drawing nothing), so the dances run on it.
RefPtr<Sprite> orBlank(RefPtr<Sprite> sprite) { return sprite ? sprite : Sprite::create(); }

// The number is the wait after the step before, not a time in the song, so changing one shifts all
// later steps. Counted from frameIntro1, frame1A comes at 4.8 s, frame2A at 7.4 s and frame10B at
// 49.9 s. The last value is the lyric line, 1 to 10 in each verse; steps without one sing nothing.
constexpr Lagu8::TimelineStep kTimeline[] = {
    {"sweepTitle", 0, &Lagu8::sweepTitle},     {"frameIntro1", Lagu8::kTrackStart, &Lagu8::frameIntro1},
    {"frame1A", 4.8, &Lagu8::frame1A, 1},      {"frame2A", 2.6, &Lagu8::frame2A, 2},
    {"frame3A", 2.5, &Lagu8::frame3A, 3},      {"frame4A", 2.6, &Lagu8::frame4A, 4},
    {"frame5A", 2.6, &Lagu8::frame5A, 5},      {"frame6A", 1.4, &Lagu8::frame6A, 6},
    {"frame7A", 1.6, &Lagu8::frame7A, 7},      {"frame8A", 1.3, &Lagu8::frame8A, 8},
    {"frame9A", 1.4, &Lagu8::frame9A, 9},      {"frame10A", 2.6, &Lagu8::frame10A, 10},
    {"frameIntro2", 2.0, &Lagu8::frameIntro2}, {"inFrame2", 5.9, &Lagu8::inFrame2},
    {"frame1B", 0, &Lagu8::frame1B, 1},        {"frame2B", 2.6, &Lagu8::frame2B, 2},
    {"frame3B", 2.5, &Lagu8::frame3B, 3},      {"frame4B", 2.6, &Lagu8::frame4B, 4},
    {"frame5B", 2.6, &Lagu8::frame5B, 5},      {"frame6B", 1.4, &Lagu8::frame6B, 6},
    {"frame7B", 1.6, &Lagu8::frame7B, 7},      {"frame8B", 1.3, &Lagu8::frame8B, 8},
    {"frame9B", 1.4, &Lagu8::frame9B, 9},      {"frame10B", 2.6, &Lagu8::frame10B, 10},
};

// Wipe time of each line, verse 1 and verse 2 alike.
constexpr double kWipeTime[Lagu8::kLines] = {2.3, 2.0, 2.7, 2.0, 1.3, 1.1, 1.26, 1.36, 2.3, 2.0};

}  // namespace

std::span<const Lagu8::TimelineStep> Lagu8::timeline() { return kTimeline; }

// The mode is set once the screen has been made, so init cannot depend on it. That is early
// enough, because it is read when frameIntro1 picks the track. A scene that could not be made is
// passed on as null.
RefPtr<Scene> Lagu8::createScene(Mode mode) {
    RefPtr<Scene> scene = LumoScreen::createScene<Lagu8>();
    if (auto* song = scene ? dynamic_cast<Lagu8*>(scene->childByTag(kScreenTag)) : nullptr) song->_mode = mode;
    return scene;
}

// Adds up the waits of the table to get each line's start in timeline time, the same scale as
// timelineTime. Both verses are included, and line n of either takes its length from kWipeTime[n -
// 1].
std::vector<Lagu8::SungLine> Lagu8::sungLines() {
    std::vector<SungLine> lines;
    double at = 0;
    for (const TimelineStep& step : kTimeline) {
        at += step.waitBefore;
        if (step.line > 0) lines.push_back({at, at + kWipeTime[step.line - 1]});
    }
    return lines;
}

double Lagu8::lineBoundaryAfter(double t) {
    // Lines can overlap (one starts before the last's wipe has finished), so the end moves on until
    // no line is being sung there.
    const std::vector<SungLine> lines = sungLines();
    double end = t;
    for (bool moved = true; moved;) {
        moved = false;
        for (const SungLine& line : lines) {
            // A line's own end no longer belongs to it, so every move makes `end` larger and the
            // loop must finish.
            if (line.from <= end && end < line.to) {
                end = line.to;
                moved = true;
            }
        }
    }
    return end;
}

RefPtr<Lagu8> Lagu8::create() { return createScreen<Lagu8>(); }
Lagu8::~Lagu8() {
    // The hook's function holds a plain `this`, so it must not outlive the screen. onExit normally
    // removes it and clears the id; this covers a hook still in place.
    if (_followHook) Director::get().removeFrameHook(_followHook);
}

// --- creation

bool Lagu8::init() {
    if (!initScreen("Lagu8OldMacDonaldHadAFarm")) return false;
    countPlayAs("song");
    _freeze = false;
    _closingTarget = CLOSE_TO_MENU;
    // The lyric pictures sit at their own z-order above the scene, so building them first keeps the
    // drawing order of both groups.
    buildLyrics();
    buildScene1();
    buildScene2();
    buildEndCard();
    buildTouchTrail();
    // Needs the nodes of both scenes, so it comes after all the building.
    startState();
    return true;
}

// Each line of each scene gets a plain strip and, on the same spot, a coloured strip inside a
// progress bar. The bar is added second, so at the same z-order it covers the plain strip as it
// opens. Both start transparent until wipeLyric fades them in.
void Lagu8::buildLyrics() {
    auto make = [](int scene, char kind, int line) {
        char path[128], name[48];
        std::snprintf(path, sizeof path, "gfx/Lagu8OldMacDonaldHadAFarm/Scene%dLirik%c%d.png", scene, kind, line);
        std::snprintf(name, sizeof name, "Scene%dLirik%c%d", scene, kind, line);
        RefPtr<Sprite> sprite = orBlank(Sprite::create(path));
        sprite->setName(name);
        return sprite;
    };
    auto place = [this](Node* node) {
        node->setPosition(kLyricPlace);
        node->setOpacity(0);
        addChild(RefPtr<Node>(node), kLyricZ);
    };
    for (int line = 1; line <= kLines; ++line) {
        for (int scene = 1; scene <= 2; ++scene) {
            RefPtr<Sprite> plain = make(scene, 'A', line);
            RefPtr<Sprite> coloured = make(scene, 'B', line);
            RefPtr<ProgressBar> bar = ProgressBar::create(coloured);
            bar->setMidpoint({0, 0});
            // Only the width changes with the percentage, so the colour runs along the line at
            // full height.
            bar->setBarChangeRate({1, 0});
            bar->setPercentage(0);
            // buildSungWords looks up a strip's words by this name, so the bar has to carry it
            // too.
            bar->setName(coloured->name());
            // The screen owns the nodes as children from here on, which is what keeps the plain
            // pointers stored below valid.
            place(plain.get());
            place(bar.get());
            (scene == 1 ? _lirikA1 : _lirikA2)[line - 1] = plain.get();
            (scene == 1 ? _lirikB1 : _lirikB2)[line - 1] = bar.get();
        }
    }
    // Comes last because it reads the names, sizes and textures of the finished bars.
    buildSungWords();
}

// Lighting the words is all or nothing: every strip of both scenes is checked before the first
// word is built. On any mismatch the holders stay null, which wipeLyric tests for, and the song
// runs with the colour wipe alone.
void Lagu8::buildSungWords() {
    auto text = FileService::get().readText(kWordFile);
    std::string why = "it is missing";
    auto lines = text ? song::parseLyricWords(*text, why) : std::nullopt;
    // Every coloured strip must have its words, drawn on a picture of the size they were measured on.
    for (int scene = 1; scene <= 2 && lines; ++scene)
        for (Node* bar : scene == 1 ? _lirikB1 : _lirikB2) {
            auto line = lines->find(bar->name());
            // A strip whose picture failed to load has a blank sprite, so its size does not match
            // the measured one and the words stay off.
            const Size size = static_cast<ProgressBar*>(bar)->sprite()->contentSize();
            if (line == lines->end() || line->second.width != static_cast<int>(size.width) ||
                line->second.height != static_cast<int>(size.height)) {
                why = "it does not match the strip " + bar->name();
                // Emptying `lines` also ends the outer loop, whose condition tests it; the break
                // leaves only the inner one.
                lines.reset();
                break;
            }
        }
    if (!lines) {
        engine::log("Lagu8", "the sung words do not light up: %s %s", kWordFile.c_str(), why.c_str());
        return;
    }
    for (int scene = 1; scene <= 2; ++scene)
        for (int i = 0; i < kLines; ++i) {
            ProgressBar* bar = (scene == 1 ? _lirikB1 : _lirikB2)[i];
            StripWords& strip = (scene == 1 ? _kata1 : _kata2)[i];
            const song::SungLine& line = lines->at(bar->name());
            RefPtr<Node> holder = Node::create();
            holder->setName("Scene" + std::to_string(scene) + "LirikKata" + std::to_string(i + 1));
            // With the size, centre and place of the strip, the holder lets words be positioned in
            // the strip's own pixels and still fall exactly on their letters.
            holder->setContentSize(bar->sprite()->contentSize());
            holder->setAnchorPoint({0.5f, 0.5f});
            holder->setPosition(kLyricPlace);
            holder->setVisible(false);
            // Added after the strips at the same z-order, so the words are drawn over them.
            addChild(holder, kLyricZ);
            strip.holder = holder.get();
            RefPtr<Texture> picture(bar->sprite()->texture());
            for (size_t k = 0; k < line.words.size(); ++k) {
                const song::SungWord& w = line.words[k];
                // Each word is cut from the strip's texture over its full height, so only x and
                // width have to be known.
                const Rect box(w.x, 0, w.width, static_cast<float>(line.height));
                RefPtr<Sprite> word = Sprite::create(picture, box);
                RefPtr<Sprite> glow = Sprite::create(picture, box);
                word->setName(holder->name() + "_" + std::to_string(k + 1));
                word->setVisible(false);
                // The rest position is the middle of the word's box: a word at x 100, 60 wide, on
                // a strip 80 high rests at (130, 40).
                const Vec2 rest{w.x + w.width / 2, line.height / 2.0f};
                word->setPosition(rest);
                glow->setBlendMode(BlendMode::Additive);
                glow->setAnchorPoint({0, 0});
                glow->setOpacity(0);
                // As a child with its corner at the word's origin, the glow covers the word
                // exactly and follows its lift and growth.
                word->addChild(glow);
                holder->addChild(word);
                strip.words.push_back(word.get());
                strip.glows.push_back(glow.get());
                strip.rest.push_back(rest);
                // The word times count from the start of the track; adding kTrackStart turns them
                // into timeline time, which lightSungWord compares them with. The four lists grow
                // together, so one index k names the same word in all of them.
                strip.at.push_back(w.at + kTrackStart);
            }
        }
    _sungWords = true;
}

// All scene pictures share z-order 0, so the order of the calls decides what covers what: a
// picture added later is drawn in front. The returned pointer is kept alive by the screen. The
// anchor is the point of the picture that sits at `position`, and the point it turns about.
Sprite* Lagu8::addScenePicture(const std::string& picture, const std::string& name, Vec2 position, Vec2 anchor) {
    RefPtr<Sprite> sprite = orBlank(LumoRes::createSprite(kFolder + picture + ".png", false));
    sprite->setName(name);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    addChild(sprite, 0);
    return sprite.get();
}

void Lagu8::buildScene1() {
    _bg1 = addScenePicture("Scene1Background1", "Scene1Background1", {512, 384});
    _bg2 = addScenePicture("Scene1Background2", "Scene1Background2", {512, 260});
    _bg3 = addScenePicture("Scene1Background3", "Scene1Background3", {512, 101});
    _awan[0] = addScenePicture("Scene1Awan", "Scene1Awan1", {315, 649});
    // Clouds 1 and 2 stand 1664 apart (315 and -1349), the span startCloudsAndWindmill moves them
    // by, so one enters as the other leaves.
    _awan[1] = addScenePicture("Scene1Awan", "Scene1Awan2", {-1349, 549});
    _kincir = addScenePicture("Scene1Kincir", "Scene1Kincir", {318, 383});
    _bayanganGaru = addScenePicture("Scene1BayanganGaru", "Scene1BayanganGaru", {670, 150});
    _bayanganGaru->setScaleX(1.8f);
    _bayanganKakek = addScenePicture("Scene1BayanganKakek", "Scene1BayanganKakek", {513, 140});
    _kakekTanganKanan = addScenePicture("Scene1KakekTanganKanan", "Scene1KakekTanganKanan", {480, 437}, {1, 1});
    _kakekTanganKiri = addScenePicture("Scene1KakekTanganKiri", "Scene1KakekTanganKiri", {545, 424}, {0, 0.75f});
    _kakekTanganKiri->setRotation(-20);
    _kakekBadan = addScenePicture("Scene1KakekBadan", "Scene1KakekBadan", {513, 294});
    _kakekKepala = addScenePicture("Scene1KakekKepala", "Scene1KakekKepala", {512, 517});
    _bayanganSapi[0] = addScenePicture("Scene1BayanganSapi", "Scene1BayanganSapi1", {150, 160});
    _bayanganSapi[0]->setRotation(-2);
    _sapi1Ekor = addScenePicture("Scene1Sapi1Ekor", "Scene1Sapi1Ekor", {61, 239}, {1, 1});
    _sapi1Badan = addScenePicture("Scene1Sapi1Badan", "Scene1Sapi1Badan", {136, 229});
    _sapi1Kepala = addScenePicture("Scene1Sapi1Kepala", "Scene1Sapi1Kepala", {174, 280});
    _bayanganSapi[1] = addScenePicture("Scene1BayanganSapi", "Scene1BayanganSapi2", {364, 175});
    _bayanganSapi[1]->setScale(0.6f);
    _sapi2Badan = addScenePicture("Scene1Sapi2Badan", "Scene1Sapi2Badan", {362, 226});
    _sapi2Kepala = addScenePicture("Scene1Sapi2Kepala", "Scene1Sapi2Kepala", {364, 244});
    _bayanganSapi[2] = addScenePicture("Scene1BayanganSapi", "Scene1BayanganSapi3", {872, 160});
    _bayanganSapi[2]->setRotation(5);
    _sapi3Ekor = addScenePicture("Scene1Sapi3ekor", "Scene1Sapi3ekor", {954, 211}, {0, 1});
    _sapi3Badan = addScenePicture("Scene1Sapi3Badan", "Scene1Sapi3Badan", {872, 226});
    _sapi3Kepala = addScenePicture("Scene1Sapi3Kepala", "Scene1Sapi3Kepala", {814, 277});
    const Vec2 hay[5] = {{43, 17}, {210, -27}, {645, -27}, {744, -29}, {693, 56}};
    for (int i = 0; i < 5; ++i)
        _jerami1[i] = addScenePicture("Scene1Jerami", "Scene1Jerami" + std::to_string(i + 1), hay[i], {0.5f, 0});
    _semak = addScenePicture("Scene1Semak", "Scene1Semak", {81, 39});
    // Clouds 3 and 4 belong to the second scene's sky. startState makes them transparent and
    // inFrame2 fades them in, which is why scene1Nodes leaves them out. They too are 1664 apart,
    // at 430 and -1234.
    _awan[2] = addScenePicture("Scene1Awan", "Scene1Awan3", {430, 640});
    _awan[3] = addScenePicture("Scene1Awan", "Scene1Awan4", {-1234, 660});
}

void Lagu8::buildScene2() {
    _bg2Scene = addScenePicture("Scene2Background", "Scene2Background", {512, 0});
    // Raising the picture by half its own height puts its lower edge at y 0, whatever the height
    // of the file.
    _bg2Scene->setPositionY(_bg2Scene->contentSize().height / 2);
    _ayamBadan = addScenePicture("Scene2AyamBadan", "Scene2AyamBadan", {318, 517}, {0.5f, 0});
    _ayamKepala = addScenePicture("Scene2AyamKepala", "Scene2AyamKepala", {296, 588});
    _ayamSayap = addScenePicture("Scene2AyamSayap", "Scene2AyamSayap", {305, 555}, {0, 1});
    _bayanganBabiLumpur = addScenePicture("Scene2BayanganBabiLumpur", "Scene2BayanganBabiLumpur", {527, 228});
    _babiLumpurEkor = addScenePicture("Scene2BabiLumpurEkor", "Scene2BabiLumpurEkor", {582, 309}, {0, 0});
    _babiLumpurBadan = addScenePicture("Scene2BabiLumpurBadan", "Scene2BabiLumpurBadan", {527, 283});
    _babiLumpurKepala = addScenePicture("Scene2BabiLumpurKepala", "Scene2BabiLumpurKepala", {486, 255}, {0.5f, 0});
    // The trough pig is made at its place by the trough; startState sends it off the left edge.
    _bayanganBabi = addScenePicture("Scene2BayanganBabi", "Scene2BayanganBabi", {leftEdge() + 75, 269});
    _babiMakanBadan = addScenePicture("Scene2BabiMakanBadan", "Scene2BabiMakanBadan", {leftEdge() + 75, 309});
    _babiMakanKepala =
        addScenePicture("Scene2BabiMakanKepala", "Scene2BabiMakanKepala", {leftEdge() + 96, 286}, {0.5f, 0});
    _makan = addScenePicture("Scene2Makan", "Scene2Makan", {129, 239});
    const Vec2 hay[3] = {{252, 25}, {512, 26}, {712, 24}};
    for (int i = 0; i < 3; ++i)
        _jerami2[i] = addScenePicture("Scene2Jerami", "Scene2Jerami" + std::to_string(i + 1), hay[i]);
    // The two popping pigs are made below the lower edge, body and head at matching offsets, and
    // startState puts them back at these same places.
    _babiPopBadan1 = addScenePicture("Scene2BabiPopBadan1", "Scene2BabiPopBadan1", {-33, -279}, {0.5f, 0});
    _babiPopBadan2 = addScenePicture("Scene2BabiPopBadan2", "Scene2BabiPopBadan2", {1055, -278}, {0.5f, 0});
    _babiPopKepala1 = addScenePicture("Scene2BabiPopKepala1", "Scene2BabiPopKepala1", {13, -110});
    _babiPopKepala2 = addScenePicture("Scene2BabiPopKepala2", "Scene2BabiPopKepala2", {1010, -109});
    _kakek2Kepala = addScenePicture("Scene2KakekKepala", "Scene2KakekKepala", {849, 585});
    _kakek2TanganKanan = addScenePicture("Scene2KakekTanganKanan", "Scene2KakekTanganKanan", {764, 508}, {0, 1});
    _kakek2TanganKiri = addScenePicture("Scene2KakekTanganKiri", "Scene2KakekTanganKiri", {932, 507}, {1, 1});
}

// Builds the end card in advance and leaves it transparent until vfinish brings it in. The home
// button is the exception: it is shown and can be pressed during the whole song, and later moves
// into the row of the card.
void Lagu8::buildEndCard() {
    auto endCardSprite = [this](const std::string& picture, const std::string& name, Vec2 at, float scale, int z) {
        RefPtr<Sprite> sprite = orBlank(LumoRes::createSprite(picture));
        sprite->setName(name);
        sprite->setPosition(at);
        sprite->setScale(scale);
        sprite->setOpacity(0);
        addChild(sprite, z);
        return sprite.get();
    };
    _box = endCardSprite("Box.png", "Box", {512, 384}, 0.75f, kEndCardZ);
    _title = endCardSprite("Title.png", "Title", {512, 464}, 0.75f, kEndCardZ);
    _glow1 = endCardSprite("DialogResults/Glow1.png", "Glow1", {512, 384}, 1.3f, kGlowZ);
    _glow2 = endCardSprite("DialogResults/Glow2.png", "Glow2", {512, 384}, 1.3f, kGlowZ);

    auto button = [](const std::string& picture, const std::string& name, MenuItem::Callback callback) {
        RefPtr<Button> made = LumoRes::createButton(picture, std::move(callback));
        // Without its picture the button is an empty, untouchable item; the screen still works.
        if (!made) made = Button::create(Sprite::create());
        made->setName(name);
        made->setCascadeOpacityEnabled(true);  // the end card fades the button with its pictures
        return made;
    };
    RefPtr<Button> home = button("ButtonHome1.png", "ButtonHome", [this](MenuItem& b) { ButtonHomeCallback(b); });
    RefPtr<Button> replay =
        button("ButtonReplay1.png", "ButtonReplay", [this](MenuItem& b) { ButtonReplayCallback(b); });
    RefPtr<Button> sing = button("ButtonNyanyi1.png", "ButtonSing", [this](MenuItem& b) { ButtonSingCallback(b); });
    home->setPosition(leftEdge() + 65, 705);
    replay->setPosition(kReplayAt);
    sing->setPosition(kSingAt);
    for (Button* endCardOnly : {replay.get(), sing.get()}) {
        endCardOnly->setOpacity(0);
        // Being transparent does not stop a button from taking presses, so these two are also
        // switched off until they have slid in.
        endCardOnly->setEnabled(false);
    }
    _buttonHome = home.get();
    _buttonReplay = replay.get();
    _buttonSing = sing.get();
    _menu->addChild(home);
    _menu->addChild(replay);
    _menu->addChild(sing);
    _menu->setPosition(0, 0);
    // Puts the buttons in front of the box and title, which use kEndCardZ.
    _menu->setLocalZOrder(kMenuZ);
}

void Lagu8::buildTouchTrail() {
    _touchTrail = ParticleEmitter::createFlower();
    _touchTrail->setName("TouchTrail");
    if (!_touchTrail->setTexture("gfx/Star.png")) engine::log("Lagu8", "touch trail without its star picture");
    ParticleConfig& c = _touchTrail->config();
    // The emitter exists from the start but gives off nothing until a touch raises the rate.
    c.emissionRate = 0;
    c.startSpin = 180;
    c.gravity = {-10, -50};
    c.speed = 60;
    c.radialAccel = -20;
    c.additive = true;
    addChild(_touchTrail, kTrailZ);
}

// The pictures inFrame2 hides when the second scene begins; one added to the first scene must be
// listed here or it stays on show. _bg1 is left out and so remains behind the second scene.
std::vector<Node*> Lagu8::scene1Nodes() const {
    std::vector<Node*> nodes = {_bg2,          _bg3,           _awan[0],          _awan[1],         _kincir,
                                _bayanganGaru, _bayanganKakek, _kakekTanganKanan, _kakekTanganKiri, _kakekBadan,
                                _kakekKepala,  _sapi1Ekor,     _sapi1Badan,       _sapi1Kepala,     _sapi2Badan,
                                _sapi2Kepala,  _sapi3Ekor,     _sapi3Badan,       _sapi3Kepala,     _semak};
    nodes.insert(nodes.end(), _bayanganSapi.begin(), _bayanganSapi.end());
    nodes.insert(nodes.end(), _jerami1.begin(), _jerami1.end());
    return nodes;
}

// startState makes these transparent and inFrame2 fades them in. A picture missing here would be
// seen during the first verse.
std::vector<Node*> Lagu8::scene2Nodes() const {
    std::vector<Node*> nodes = {_bg2Scene,           _ayamBadan,         _ayamKepala,      _ayamSayap,
                                _bayanganBabiLumpur, _babiLumpurEkor,    _babiLumpurBadan, _babiLumpurKepala,
                                _bayanganBabi,       _babiMakanBadan,    _babiMakanKepala, _makan,
                                _babiPopBadan1,      _babiPopBadan2,     _babiPopKepala1,  _babiPopKepala2,
                                _kakek2Kepala,       _kakek2TanganKanan, _kakek2TanganKiri};
    nodes.insert(nodes.end(), _jerami2.begin(), _jerami2.end());
    return nodes;
}

// --- lifecycle

void Lagu8::onEnter() {
    LumoScreen::onEnter();
    // A frame hook runs after the sound has advanced for the frame, so the track's position is the
    // frame's own (headless it is mixed in a hook added before any screen's).
    if (!_followHook)
        _followHook = Director::get().addFrameHook([this](double) {
            // Runs before the word is chosen, so that the choice rests on the corrected timeline
            // time.
            followTrack();
            lightSungWord();
        });
    enterStage([this] { playOpening(); });
}

void Lagu8::onExit() {
    if (_followHook) Director::get().removeFrameHook(_followHook);
    // A cleared id lets a later onEnter add the hook again and keeps the destructor from removing
    // it a second time.
    _followHook = 0;
    LumoScreen::onExit();
}

double Lagu8::timelineTime() const {
    // Before playOpening there is no timeline; the cast of a null pointer gives null and the time
    // reads as 0.
    auto* timeline = dynamic_cast<const ActionInterval*>(_timeline.get());
    return timeline ? timeline->elapsed() : 0;
}

void Lagu8::followTrack() {
    Director& director = Director::get();
    const double heard = LumoAudio::playPosition(_track);
    // A negative position means there is nothing to follow, as before the track starts or after it
    // ends.
    if (heard < 0 || director.isPaused()) return;
    // The track is measured against where it stood in the first frame it played, so neither the
    // device's start-up delay nor the frame the track was started in counts as being behind.
    if (_trackZero < 0) _trackZero = timelineTime() - heard;
    // If the first position heard was 0.05 s at timeline time 2.30, _trackZero is 2.25. With 10.00
    // s heard and the timeline at 12.05, it is 2.25 + 10.00 - 12.05 = 0.20 s behind.
    const double behind = _trackZero + heard - timelineTime();
    // Only lagging is corrected. A timeline ahead of the sound gives a negative value and returns
    // here as well.
    if (behind <= kFollowTolerance) return;
    engine::log("Lagu8", "the timeline is %.3f s behind the song track; catching up", behind);
    // Frame-sized steps, so that what a step started on the way (a line's wipe, a dance) has run its
    // share too, as it would have in frames that had not stalled.
    const double frame = director.animationInterval();
    // A lag of 0.20 s at 60 frames a second becomes twelve steps. The last step takes whatever is
    // left, and the epsilon keeps a rounding remainder from causing one more.
    for (double left = behind; left > Action::kTimeEpsilon; left -= frame)
        director.actionManager().update(std::min(left, frame));
}

void Lagu8::lightSungWord() {
    // Stays null until wipeLyric reaches a line whose words were built.
    if (!_singing) return;
    // A word lights in the frame nearest its onset.
    const double now = timelineTime() + Director::get().animationInterval() / 2;
    int word = _litWord;
    // Moves on while the next onset has been reached, which relies on the onsets being in rising
    // order. From -1 the first word looked at is number 0.
    while (word + 1 < static_cast<int>(_singing->at.size()) && _singing->at[static_cast<size_t>(word) + 1] <= now)
        ++word;
    if (word == _litWord) return;
    // Words passed over at once (after a stalled frame) show at rest.
    for (int k = std::max(_litWord, 0); k < word; ++k) settleWord(*_singing, static_cast<size_t>(k));
    // At least one onset was passed to get here, so the index is 0 or more. The last word of a
    // line is not settled; it stays lifted until its holder is hidden.
    liftWord(*_singing, static_cast<size_t>(word));
    _litWord = word;
}

void Lagu8::liftWord(StripWords& strip, size_t k) {
    Sprite* word = strip.words[k];
    word->setVisible(true);
    // In calm mode the word neither rises nor grows, but it is still shown and brightened.
    if (!grown_up::calmMode())
        word->runAction(par({backOut(engine::moveTo(kWordLiftTime, strip.rest[k] + Vec2{0, kWordLift})),
                             backOut(toScale(kWordLiftTime, kWordScale))}));
    strip.glows[k]->runAction(engine::fadeTo(kWordLiftTime, kWordGlow));
}

void Lagu8::settleWord(StripWords& strip, size_t k) {
    Sprite* word = strip.words[k];
    // A lift may still be running, and left alone it would pull the word's place and size against
    // the way back. A word passed over unlit is already at rest, so for it this only makes the
    // word visible.
    word->stopAllActions();
    word->setVisible(true);
    word->runAction(par({engine::moveTo(kWordSettleTime, strip.rest[k]), toScale(kWordSettleTime, 1)}));
    strip.glows[k]->stopAllActions();
    strip.glows[k]->runAction(engine::fadeTo(kWordSettleTime, 0));
}

// Puts the song's pictures where they stand before the first step. It runs at the end of init and
// again in playOpening. Scene 2 is made transparent, not hidden, because inFrame2 brings it in by
// fading.
void Lagu8::startState() {
    for (Node* node : scene2Nodes()) node->setOpacity(0);
    _awan[2]->setOpacity(0);
    _awan[3]->setOpacity(0);
    _kakekTanganKiri->setRotation(-20);
    // The trough pig's shadow, body and head all stand 180 left of where buildScene2 made them, so
    // the three parts keep their places relative to each other.
    _bayanganBabi->setPosition(leftEdge() - 105, 269);
    _babiMakanBadan->setPosition(leftEdge() - 105, 309);
    _babiMakanKepala->setPosition(leftEdge() - 84, 286);
    _babiPopBadan1->setPosition(-33, -279);
    _babiPopKepala1->setPosition(13, -110);
    _babiPopBadan2->setPosition(1055, -278);
    _babiPopKepala2->setPosition(1010, -109);
}

void Lagu8::playOpening() {
    _freeze = true;
    startState();
    LumoAudio::stopBackgroundMusic(false);
    LumoAudio::playEffect("sfx/title");
    // The home button starts beyond the top left corner and, after half a second, drops into its
    // place for the song.
    _buttonHome->setPosition(leftEdge() - 80, 850);
    _buttonHome->runAction(seq({wait(0.5), backOut(engine::moveTo(0.5, {leftEdge() + 70, 700}))}));
    ActionList steps;
    double at = 0;
    for (const TimelineStep& step : kTimeline) {
        // Steps without a wait follow the one before directly, as frame1B does after inFrame2.
        if (step.waitBefore > 0) steps.push_back(wait(step.waitBefore));
        at += step.waitBefore;
        // The reference to the step stays valid because kTimeline is a constant table that lives
        // as long as the program.
        steps.push_back(engine::call([this, &step] {
            engine::log("Lagu8", "step %s", step.name);
            (this->*step.run)();
        }));
    }
    // Held until the end card, so that the timeline's time is the song's position all the way.
    steps.push_back(wait(kEndCardTime - at));
    // Kept in a member as well as run, since timelineTime reads its elapsed time.
    _timeline = seq(std::move(steps));
    runAction(_timeline);
    _freeze = false;
}

void Lagu8::afterOpening() { _freeze = false; }
void Lagu8::unfreeze() { _freeze = false; }

void Lagu8::sweepTitle() {
    RefPtr<ProgressBar> title = ProgressBar::create(orBlank(LumoRes::createSprite("TextLagu8.png")));
    title->setName("TextLagu8");
    title->setMidpoint({0, 0});
    title->setBarChangeRate({1, 0});
    title->setPosition(462, 660);
    title->setPercentage(0);
    addChild(title, 0);
    // The bar opens while it moves 50 to the right, from 462 to the middle at 512. It then stands
    // for 0.75 s and fades, and is hidden 3.25 s after the start.
    title->runAction(seq(
        {par({engine::progressTo(2.25, 100), move(2.25, 50, 0)}), wait(0.75), engine::fadeOut(0.25), engine::hide()}));

    RefPtr<ParticleEmitter> sparkles = ParticleEmitter::createSun();
    sparkles->setName("TitleSparkles");
    if (!LumoRes::setParticleTexture(sparkles.get(), "PartikelTitle.png", false))
        engine::log("Lagu8", "title sparkles without their picture");
    ParticleConfig& c = sparkles->config();
    c.speed = 70;
    c.angle = 180;
    // The emitter stops by itself shortly after the 2.25 s sweep.
    c.duration = 2.5f;
    c.startSpin = -50;
    c.posVar = {5, 50};
    c.life = 0.15f;
    c.tangentialAccel = -70;
    c.additive = true;
    c.startColor = {1, 1, 1, 1};
    c.startColorVar = {0, 0, 0, 1};
    c.endColor = {1, 1, 1, 1};
    c.endColorVar = {0, 0, 0, 1};
    sparkles->setScale(1.5f);
    const float w = title->contentSize().width;
    // The sparkles start where the title's left edge will end up, 462 + 50 less half the width,
    // and travel one title width in the same 2.25 s. So they reach the right edge just as the wipe
    // completes.
    sparkles->setPosition(title->position().x - w / 2 + 50, 660);
    addChild(sparkles);
    sparkles->runAction(move(2.25, w, 0));
}

void Lagu8::startCloudsAndWindmill() {
    // One cycle lasts 27.1 s. Cloud 1 goes from 315 to 1979, is hidden while it is carried back
    // 3328 to -1349, and returns to 315. Cloud 2 starts at -1349, passes 315 and makes its hidden
    // jump at the end, so the two take turns in view and each cycle ends where it began.
    const float span = 1664;
    for (int i : {0, 2})
        _awan[i]->runAction(engine::repeatForever(
            seq({move(13.5, span, 0), engine::hide(), move(0.1, -2 * span, 0), engine::show(), move(13.5, span, 0)})));
    for (int i : {1, 3})
        _awan[i]->runAction(engine::repeatForever(
            seq({move(13.5, span, 0), move(13.5, span, 0), engine::hide(), move(0.1, -2 * span, 0), engine::show()})));
    _kincir->runAction(engine::repeatForever(turn(1, -30)));
}

// Shows one line of a verse: takes away the line before, fades the plain strip in and opens the
// coloured one over it in `wipeTime` seconds. `line` counts from 1 and the arrays from 0.
void Lagu8::wipeLyric(int scene, int line, double wipeTime) {
    auto& strips = scene == 1 ? _lirikA1 : _lirikA2;
    auto& bars = scene == 1 ? _lirikB1 : _lirikB2;
    auto& words = scene == 1 ? _kata1 : _kata2;
    const int i = line - 1;
    if (line > 1) {
        strips[i - 1]->setVisible(false);
        bars[i - 1]->setVisible(false);
        if (words[i - 1].holder) words[i - 1].holder->setVisible(false);
    }
    if (words[i].holder) {
        words[i].holder->setVisible(true);
        // The last line leaves by itself, its words with it.
        if (line == kLines) words[i].holder->runAction(seq({wait(2.7), engine::hide()}));
        // From here lightSungWord works on this line's words, and -1 says that none of them is lit
        // yet. Without the reset the count would carry on from the line before.
        _singing = &words[i];
        _litWord = -1;
    }
    bars[i]->setPercentage(0);
    if (line < kLines) {
        strips[i]->runAction(engine::fadeIn(0.2));
        bars[i]->runAction(par({engine::fadeIn(0.2), engine::progressTo(wipeTime, 100)}));
    } else {
        // The last line leaves by itself.
        strips[i]->runAction(seq({engine::fadeIn(0.2), wait(2.5), engine::hide()}));
        // The inner pair lasts as long as its longer part, 2.0 s, so the coloured strip is hidden
        // after 2.5 s, slightly before the plain strip and the words, which go at 2.7 s.
        bars[i]->runAction(seq({par({engine::fadeIn(0.2), engine::progressTo(2.0, 100)}), wait(0.5), engine::hide()}));
    }
}

// --- timeline steps (the dances are in the choreography files)

void Lagu8::frameIntro1() {
    LumoAudio::playBackgroundMusic(_mode == Mode::SingAlong ? kBandTrack : kTrack, false);
    // followTrack asks for the play position by this id, so it has to be taken right after the
    // track is started.
    _track = LumoAudio::musicId();
    startCloudsAndWindmill();
    danceIntro(3, 8, 4, 4, 8);
}

void Lagu8::frame1A() {
    wipeLyric(1, 1, kWipeTime[0]);
    danceRefrain1();
}
void Lagu8::frame2A() { wipeLyric(1, 2, kWipeTime[1]); }
void Lagu8::frame3A() {
    wipeLyric(1, 3, kWipeTime[2]);
    danceRefrain1();
}
void Lagu8::frame4A() {
    wipeLyric(1, 4, kWipeTime[3]);
    runAction(seq({wait(3.2), engine::call([this] { peekCowsIn(); })}));
}
void Lagu8::frame5A() {
    wipeLyric(1, 5, kWipeTime[4]);
    danceHereAndThere1();
}
void Lagu8::frame6A() { wipeLyric(1, 6, kWipeTime[5]); }
void Lagu8::frame7A() {
    wipeLyric(1, 7, kWipeTime[6]);
    danceEverywhere1();
}
void Lagu8::frame8A() { wipeLyric(1, 8, kWipeTime[7]); }
void Lagu8::frame9A() {
    wipeLyric(1, 9, kWipeTime[8]);
    danceRefrain1();
}
void Lagu8::frame10A() { wipeLyric(1, 10, kWipeTime[9]); }
void Lagu8::frameIntro2() { danceIntro(4, 9, 5, 5, 9); }

void Lagu8::inFrame2() {
    // The first scene vanishes at once while the second fades in over 0.2 s; during that time
    // _bg1, which is not in the list, fills the back.
    for (Node* node : scene1Nodes()) node->setVisible(false);
    // Clouds 1 and 2 keep drifting and their cycle shows them again after each wrap; made transparent
    // too, they stay out of scene 2's sky.
    _awan[0]->setOpacity(0);
    _awan[1]->setOpacity(0);
    _awan[2]->runAction(engine::fadeIn(0.2));
    _awan[3]->runAction(engine::fadeIn(0.2));
    // These nodes were only transparent, never hidden, so fading is enough to show them.
    for (Node* node : scene2Nodes()) node->runAction(engine::fadeIn(0.2));
}

void Lagu8::frame1B() {
    wipeLyric(2, 1, kWipeTime[0]);
    danceRefrain2(true);
}
void Lagu8::frame2B() { wipeLyric(2, 2, kWipeTime[1]); }
void Lagu8::frame3B() {
    wipeLyric(2, 3, kWipeTime[2]);
    danceRefrain2(false);
}
void Lagu8::frame4B() { wipeLyric(2, 4, kWipeTime[3]); }
void Lagu8::frame5B() {
    wipeLyric(2, 5, kWipeTime[4]);
    bringPigsIn();
    danceHereAndThere2(true);
}
void Lagu8::frame6B() {
    wipeLyric(2, 6, kWipeTime[5]);
    danceHereAndThere2(false);
}
void Lagu8::frame7B() {
    wipeLyric(2, 7, kWipeTime[6]);
    danceEverywhere2();
}
void Lagu8::frame8B() { wipeLyric(2, 8, kWipeTime[7]); }
void Lagu8::frame9B() {
    wipeLyric(2, 9, kWipeTime[8]);
    danceFinalRefrain2();
}
void Lagu8::frame10B() {
    wipeLyric(2, 10, kWipeTime[9]);
    // The end card is started by an action beside the timeline, whose own last entry is just a
    // wait. The step is logged in the same form as those of the table.
    runAction(seq({wait(kEndCardTime - 52.15), engine::call([this] {
                       engine::log("Lagu8", "step vfinish");
                       vfinish();
                   })}));
}

// --- end card

void Lagu8::vfinish() {
    // The song and the effects are silenced first, so that the stop does not also end the main
    // theme started below.
    LumoAudio::stopBackgroundMusic(false);
    LumoAudio::stopAllEffects();
    // Ends the timeline and the delayed calls running on the screen itself. Actions on child nodes
    // are not reached by this, hence the separate stops for the clouds and the windmill.
    stopAllActions();
    LumoAudio::playMainTheme();
    for (Sprite* cloud : _awan) cloud->stopAllActions();
    _kincir->stopAllActions();

    // The box starts 200 to the right of its place and slides from 712 to 512.
    _box->setPosition(712, 384);
    // Starts 80 above its place; the hop below brings it down to 464, where buildEndCard had put
    // it.
    _title->setPosition(512, 544);
    _buttonHome->setPosition(kHomeAt - Vec2{kButtonSlide, 0});
    _buttonHome->setOpacity(0);
    _buttonReplay->setPosition(kReplayAt - Vec2{kButtonSlide, 0});
    _buttonSing->setPosition(kSingAt - Vec2{kButtonSlide, 0});

    _box->runAction(par({engine::easeSineInOut(move(0.4, -200, 0)), engine::fadeIn(0.4)}));
    _title->runAction(seq({wait(0.2), engine::call([this] { _title->setScale(0.3f); }),
                           par({engine::fadeIn(0.7), backOut(hop(0.7, 80, 0, -80)), backOut(toScale(0.7, 0.75f))})}));
    auto slideIn = [](double after) {
        return seq({wait(after), par({backOut(move(0.5, kButtonSlide, 0)), engine::fadeIn(0.5)})});
    };
    // Each slide lasts 0.5 s, so the buttons arrive one after another: home at 0.9 s, replay at
    // 1.1 s and sing at 1.3 s.
    _buttonHome->runAction(slideIn(0.4));
    _buttonReplay->runAction(seq({slideIn(0.6), engine::call([this] { animateEndCardButtons(); })}));
    // The microphone comes last and sways with the home button, against the replay button; as it
    // arrives a voice invites the child to sing the song alone.
    _buttonSing->runAction(seq({slideIn(0.8), engine::call([this] {
                                    // Pressing becomes possible only when the button has arrived,
                                    // and the sway starts then too, since both the slide and the
                                    // sway move it sideways.
                                    _buttonSing->setEnabled(true);
                                    LumoAudio::playEffect("sfx/sing_yourself");
                                    _buttonSing->runAction(sway(-15));
                                })}));
}

// Called when the replay button arrives, 1.1 s into the end card. By then the box (0.4 s), the
// title (0.9 s) and the home button (0.9 s) have finished their entrances, so the endless motions
// do not compete with them. The sing button is still sliding and starts its own sway later.
void Lagu8::animateEndCardButtons() {
    _buttonReplay->setEnabled(true);
    _glow1->setOpacity(255);
    _glow2->setOpacity(255);
    // The two glows turn in opposite directions at 90 degrees a second.
    _glow1->runAction(engine::repeatForever(turn(2, 180)));
    _glow2->runAction(engine::repeatForever(turn(2, -180)));
    // Width and height swap between 0.75 and 0.8 every second, so the pictures squash and stretch
    // instead of simply growing.
    for (Sprite* pulsing : {_box, _title})
        pulsing->runAction(engine::repeatForever(seq({toScale(1, 0.75f, 0.8f), toScale(1, 0.8f, 0.75f)})));
    _buttonHome->runAction(sway(-15));
    _buttonReplay->runAction(sway(15));
}

// --- controls

bool Lagu8::onTouchBegan(const Touch& touch) {
    // The touch arrives in another coordinate space than the trail, which is placed as a child of
    // this screen.
    _touchTrail->setPosition(convertToNodeSpace(touch.location));
    _touchTrail->setEmissionRate(15);
    return true;
}

void Lagu8::onTouchMoved(const Touch& touch) { _touchTrail->setPosition(convertToNodeSpace(touch.location)); }

// Only the giving off of new stars stops; those already in the air finish their flight.
void Lagu8::onTouchEnded(const Touch&) { _touchTrail->setEmissionRate(0); }

void Lagu8::onKeyPressed(KeyCode key) {
    // The Back key takes the same way out as the home button, including the guard against closing
    // twice.
    if (key == KeyCode::Back) ButtonHomeCallback(*_buttonHome);
}

// Presses are accepted at every moment of the song; only a second press after the screen has begun
// closing is ignored, so one press leaves once.
void Lagu8::ButtonHomeCallback(MenuItem&) { closeTo(CLOSE_TO_MENU); }
void Lagu8::ButtonReplayCallback(MenuItem&) { closeTo(CLOSE_TO_REPLAY); }
void Lagu8::ButtonSingCallback(MenuItem&) { closeTo(CLOSE_TO_SING_ALONG); }

void Lagu8::closeTo(int target) {
    // playClosing sets the flag, so of two quick presses the first decides where to go.
    if (_closing) return;
    // Must be set before playClosing, which reaches afterClosing within the same call and reads it
    // there.
    _closingTarget = target;
    playClosing();
    LumoAudio::playEffect("sfx/touch");
}

// Lets the line being sung finish, then stops the music and calls `done`. Unlike playClosing it
// opens no next screen itself; that is left to `done`. If the screen is already closing, `done` is
// not called.
void Lagu8::endPlayGently(std::function<void()> done) {
    if (_closing) return;
    const double now = timelineTime();
    const double end = lineBoundaryAfter(now);
    engine::log("Lagu8", "play ends at %.2f s, the end of the line sung at %.2f s", end, now);
    // The callback is moved into the function object, because the wait outlasts this call.
    auto stop = [this, done = std::move(done)] {
        _closing = true;
        beginClosing();
        LumoAudio::stopBackgroundMusic(false);
        done();
    };
    // Between lines, or before the timeline exists, the boundary equals the present time and play
    // ends at once. Otherwise the stop waits on the screen's own actions, and the song goes on
    // until then.
    if (end - now <= Action::kTimeEpsilon)
        stop();
    else
        runAction(seq({wait(end - now), engine::call(std::move(stop))}));
}

// Closes at once, in the middle of a line if need be, and goes straight on to the next screen.
void Lagu8::playClosing() {
    _closing = true;
    beginClosing();
    LumoAudio::stopBackgroundMusic(false);
    afterClosing();
}

void Lagu8::afterClosing() {
    RefPtr<Scene> next;
    switch (_closingTarget) {
        // A replay is a fresh scene in createScene's default mode, whatever mode this one was in.
        case CLOSE_TO_REPLAY: next = createScene(); break;
        case CLOSE_TO_SING_ALONG: next = createScene(Mode::SingAlong); break;
        case CLOSE_TO_MENU:
            // Only the way to the menu starts the main theme; the other two lead back into the
            // song, which silences the music when it opens.
            LumoAudio::playMainTheme();
            next = ScreenTable::create("menu");
            break;
        default: return;
    }
    // Without a next scene the change is skipped and the failure logged, so no null scene reaches
    // the transition.
    if (!next) {
        engine::log("Lagu8", "the next screen (target %d) could not be made", _closingTarget);
        return;
    }
    Director::get().replaceScene(TransitionFade::create(kFadeTime, next));
}

namespace {
// Initialising this constant enters the song under the name "song" while the program starts; the
// value itself is not used. The function builds a new scene on each request.
const bool registered = ScreenTable::add("song", [] { return Lagu8::createScene(); });
}  // namespace
