/*
 * Builds a board of thumbnails, animates it in and turns a tap into a choice of picture. The
 * static entry at the end hands the game table a function that creates the scene. init fills the
 * node pointers, prepareEntrance shrinks those nodes to nothing and playOpening grows them back,
 * so the two must cover the same nodes. A missing picture leaves its pointer null, which later
 * steps check before use. Taps pass from onTouchBegan to pick, which stores the number in
 * PlayState before leaving.
 */
#include "games/coloring/scene_game_coloring_book_pilih_gambar.h"

#include <cstdio>

#include "audio/lumo_audio.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/action/actions.h"
#include "engine/action/ease.h"
#include "engine/scene/sprite.h"
#include "ui/game_table.h"
#include "ui/screen_table.h"

using namespace engine;
namespace layout = picture_picker_layout;

// n counts from 1, so it is lowered before the modulo. For n = 5 the column is 4 % 3 = 1, and 5 >
// 3 selects the lower row, which gives {512, 260}.
Vec2 SceneGameColoringBookPilihGambar::thumbnailPlace(int n) {
    const size_t column = size_t(n - 1) % layout::kColumnsX.size();
    return {layout::kColumnsX[column], n <= int(layout::kColumnsX.size()) ? layout::kUpperRowY : layout::kLowerRowY};
}

bool SceneGameColoringBookPilihGambar::init() {
    if (!initGame(GameId::Coloring, "SceneGameColoringBookPilihGambar")) return false;
    if (auto background = LumoRes::createSprite("Background.png")) {
        background->setPosition(layout::kBoardCentre);
        addChild(background, 0);
    }
    if (auto frame = LumoRes::createSprite("Box.png")) {
        frame->setPosition(layout::kBoardCentre);
        frame->setName("frame");
        _frame = frame.get();
        addChild(frame, 0);
    }
    const char* title = PlayState::current().language != 0 ? "SceneGameColoringBookPilihGambar/EN_TitleSelectImage.png"
                                                           : "SceneGameColoringBookPilihGambar/TitleSelectImage.png";
    if (auto sprite = LumoRes::createSprite(title)) {
        sprite->setPosition(layout::kTitle);
        sprite->setName("title");
        _title = sprite.get();
        addChild(sprite, 0);
    }
    for (int n = 1; n <= layout::kThumbnails; ++n) {
        char path[96];
        std::snprintf(path, sizeof path, "gfx/SceneGameColoringBookPilihGambar/Gambar%d.png", n);
        RefPtr<Sprite> thumbnail = Sprite::create(path);
        // Skipping leaves a null slot rather than moving later thumbnails up, so slot n - 1 still
        // belongs to picture n.
        if (!thumbnail) continue;
        thumbnail->setPosition(thumbnailPlace(n));
        thumbnail->setName("picture" + std::to_string(n));
        _thumbnails[size_t(n - 1)] = thumbnail.get();
        addChild(thumbnail, 0);
    }
    _close =
        addButton("ButtonClose1.png", "close", layout::kClose, [this](MenuItem& item) { ButtonCloseCallback(item); });
    return true;
}

void SceneGameColoringBookPilihGambar::prepareEntrance() {
    for (Node* node : {static_cast<Node*>(_close), static_cast<Node*>(_frame), static_cast<Node*>(_title)})
        if (node) node->setScale(0);
    for (Sprite* thumbnail : _thumbnails)
        if (thumbnail) thumbnail->setScale(0);
}

void SceneGameColoringBookPilihGambar::playOpening() {
    if (!LumoAudio::isBackgroundMusicPlaying()) LumoAudio::playMainTheme();
    LumoAudio::playEffect("sfx/title_pilih_gambar");
    _picksOpen = false;
    if (_close) _close->runAction(sequence({delay(layout::kCloseWait), easeBackOut(scaleTo(layout::kGrow, 1))}));
    if (_frame) _frame->runAction(easeBackOut(scaleTo(layout::kGrow, 1)));
    if (_title) _title->runAction(easeBackOut(scaleTo(layout::kTitleGrow, layout::kTitleScale)));
    for (size_t i = 0; i < _thumbnails.size(); ++i)
        if (_thumbnails[i])
            _thumbnails[i]->runAction(
                sequence({delay(layout::kThumbnailWaits[i]), easeBackOut(scaleTo(layout::kGrow, 1))}));
    // Thumbnail 5 waits 0.6 s and grows for 0.5 s, so picks open as it starts and it reaches full
    // size at 1.1 s.
    runAction(sequence({delay(layout::kOpening), call([this] { afterOpening(); })}));
}

void SceneGameColoringBookPilihGambar::afterOpening() { _picksOpen = true; }

bool SceneGameColoringBookPilihGambar::onTouchBegan(const Touch& touch) {
    if (_freeze || !_picksOpen) return false;
    const Vec2 at = stagePoint(touch);
    for (int n = 1; n <= layout::kThumbnails; ++n) {
        Sprite* thumbnail = _thumbnails[size_t(n - 1)];
        // The first thumbnail in number order that contains the point wins. A touch that hits none
        // is still claimed, as true is returned either way.
        if (!thumbnail || !thumbnail->boundingBox().contains(at)) continue;
        pick(n);
        break;
    }
    return true;
}

// n must name a loaded thumbnail, since its slot is used without a check; onTouchBegan ensures
// that.
void SceneGameColoringBookPilihGambar::pick(int n) {
    // Closed before the dip starts, so a second tap during its 0.2 s can't choose another picture
    // or leave twice.
    _picksOpen = false;
    PlayState::current().coloringPicture = n;
    // The press sounds at once; the book opens once the thumbnail has dipped and come back.
    _thumbnails[size_t(n - 1)]->runAction(
        sequence({scaleTo(layout::kPickStep, layout::kPickScale), scaleTo(layout::kPickStep, 1),
                  call([this] { leave("coloring", layout::kFade, Music::Stop, Sound::None); })}));
    LumoAudio::playEffect("sfx/touch");
}

void SceneGameColoringBookPilihGambar::ButtonCloseCallback(MenuItem&) { onBackPressed(); }

void SceneGameColoringBookPilihGambar::onBackPressed() { leave("chooser", layout::kFade, Music::KeepPlaying); }

namespace {
// The constant exists for its initialiser, which registers the screen during static
// initialisation.
const bool listed = GameTable::add(
    {GameId::Coloring, "coloring_pick", 1, "Buku Mewarnai", "Coloring Books", false, GameTheme::Continuing},
    [] { return SceneGameColoringBookPilihGambar::createScene(); });
}  // namespace
