/*
 * Keeps one list of saved pictures, _pictures, and shows it either as pages of magnets or as one
 * large picture. init reads the list, builds the nodes and ends with showPage, which rebuilds the
 * magnets of a page from the list. openView and closeView change _viewing before they call
 * showPage, because showPage reads it to decide whether the page arrows show. Worker results
 * arrive later, when the page or the view may have changed, so their callbacks go by the picture's
 * number and not by its place, which shifts when a picture is deleted.
 */
#include "games/kulkas/scene_kulkas.h"

#include <algorithm>
#include <string>

#include "audio/lumo_audio.h"
#include "core/lumo_res.h"
#include "core/play_state.h"
#include "engine/platform/file_service.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "games/kulkas/scene_kulkas_layout.h"
#include "ui/grown_up_check.h"
#include "ui/screen_table.h"

using namespace engine;
using namespace kulkas_layout;

namespace {
constexpr int kFridgeZ = 0, kMagnetZ = 1, kViewZ = 20;

// The scale that makes `size` fit `box`.
float fitScale(Size size, Size box) {
    // A size without area would mean dividing by zero below, so it keeps scale 1.
    if (size.width <= 0 || size.height <= 0) return 1;
    // The tighter side decides: 1024 x 768 in a box of 800 x 470 gives min(0.781, 0.612) = 0.612,
    // so the height fills the box and the width becomes about 627. A picture smaller than the box
    // is enlarged by the same rule.
    return std::min(box.width / size.width, box.height / size.height);
}
}  // namespace

// The list, the empty label and the page arrows must exist before the closing showPage(0). It
// skips null pointers, so an arrow made after it would stay visible whatever the page count.
bool SceneKulkas::init() {
    if (!initGame(GameId::None, "SceneKulkas")) return false;
    // The words in Indonesian, and in English for every other language (as the chooser's labels).
    const int english = PlayState::current().language == LANG_IN ? 0 : 1;
    // Read once for the life of the screen; deletePicture then removes entries by hand instead of
    // listing the folder again.
    _pictures = fridge::list(FileService::get().writablePath());

    if (auto background = LumoRes::createSprite("Background.png")) {
        background->setPosition(kBackground);
        addChild(background, kFridgeZ);
    }
    if (auto fridge = LumoRes::createSprite("SceneKulkas/Kulkas.png")) {
        fridge->setPosition(kFridge);
        fridge->setName("fridge");
        addChild(fridge, kFridgeZ);
    }
    if (auto ribbon = LumoRes::createSprite("SceneKulkas/PapanJudul.png")) {
        ribbon->setPosition(kTitle);
        ribbon->setName("title");
        addChild(ribbon, kFridgeZ);
    }
    auto title = Label::create(kTitleText[english], {.font = kFont,
                                                     .fontSize = kTitleSize,
                                                     .dimensions = kTitleBox,
                                                     .hAlign = TextHAlign::Center,
                                                     .vAlign = TextVAlign::Center,
                                                     .overflow = TextOverflow::Shrink,
                                                     .textColor = {255, 255, 255, 255},
                                                     .outlineWidth = 3,
                                                     .outlineColor = {61, 36, 22, 255}});
    title->setPosition(kTitle + Vec2(0, 4));
    title->setName("titleText");
    addChild(title, kFridgeZ);
    auto empty = Label::create(kEmptyText[english], {.font = kFont,
                                                     .fontSize = kEmptySize,
                                                     .dimensions = kEmptyBox,
                                                     .hAlign = TextHAlign::Center,
                                                     .vAlign = TextVAlign::Center,
                                                     .overflow = TextOverflow::Shrink,
                                                     .textColor = {61, 36, 22, 255}});
    empty->setPosition(kFridge);
    empty->setName("empty");
    _empty = empty.get();
    addChild(empty, kMagnetZ);

    _pagePrevious = addButton("SceneKulkas/ArahKiri.png", "pagePrevious", kPagePrevious, [this](MenuItem&) {
        LumoAudio::playEffect("sfx/touch");
        showPage(_page - 1);
    });
    _pageNext = addButton("SceneKulkas/ArahKanan.png", "pageNext", kPageNext, [this](MenuItem&) {
        LumoAudio::playEffect("sfx/touch");
        showPage(_page + 1);
    });
    addHomeButton();
    addBackButton();
    buildView();
    showPage(0);
    return true;
}

// Built once, hidden, and reused for every picture: openView and closeView switch its visibility,
// and showViewPicture swaps the picture inside. The buttons sit in a menu of the view's own, so
// they hide together with it.
void SceneKulkas::buildView() {
    auto view = Node::create();
    view->setName("view");
    view->setVisible(false);
    _view = view.get();
    addChild(view, kViewZ);
    auto shade = ColorLayer::create(kShade, frameRect().size);
    shade->setPosition(frameRect().origin);
    view->addChild(shade);
    // Has no size until showViewPicture fits it around a picture. onTouchBegan also uses its box
    // to tell a tap on the picture from one beside it.
    auto border = ColorLayer::create({255, 255, 255, 255}, {0, 0});
    border->setName("viewBorder");
    _viewBorder = border.get();
    view->addChild(border);
    auto menu = ButtonMenu::create();
    menu->setPosition(0, 0);
    // Order 2 keeps the buttons over the picture, which showViewPicture adds at order 1 each time
    // it is replaced.
    view->addChild(menu, 2);
    // Gives null when the button's picture does not load, so the members set from it are tested
    // before use. The returned pointer does not own the button; the menu holds it.
    auto add = [&](const char* picture, const char* name, Vec2 at, std::function<void()> pressed) -> Button* {
        auto button = LumoRes::createButton(picture, [pressed = std::move(pressed)](MenuItem&) { pressed(); });
        if (!button) return nullptr;
        button->setPosition(at);
        button->setName(name);
        menu->addChild(button);
        return button.get();
    };
    _viewPrevious = add("SceneKulkas/ArahKiri.png", "viewPrevious", kViewPrevious, [this] {
        LumoAudio::playEffect("sfx/touch");
        openView(_viewing - 1);
    });
    _viewNext = add("SceneKulkas/ArahKanan.png", "viewNext", kViewNext, [this] {
        LumoAudio::playEffect("sfx/touch");
        openView(_viewing + 1);
    });
    _delete = add("SceneKulkas/ButtonHapus.png", "delete", kDelete, [this] { ButtonDeleteCallback(); });
}

void SceneKulkas::playOpening() {
    if (!LumoAudio::isBackgroundMusicPlaying()) LumoAudio::playMainTheme();
    LumoAudio::playEffect(_pictures.empty() ? "sfx/kulkas_kosong" : "sfx/title_kulkas");
    playCornerEntrance();
}

// Rounds up, and an empty fridge still has one page, which keeps the clamp range in showPage
// valid: 0 pictures give 1, 6 give 11 / 6 = 1, 7 give 12 / 6 = 2.
int SceneKulkas::pageCount() const { return std::max(1, int(_pictures.size() + kPerPage - 1) / kPerPage); }

// Any page number may be passed, since it is clamped first; after a deletion empties the last page
// this lands on the one before. With 13 pictures page 1 covers places 6 to 11 and page 2 just
// place 12.
void SceneKulkas::showPage(int page) {
    _page = std::clamp(page, 0, pageCount() - 1);
    for (Sprite* magnet : _magnets) magnet->removeFromParent();
    _magnets.clear();
    const size_t first = size_t(_page) * kPerPage;
    for (size_t i = first; i < std::min(_pictures.size(), first + kPerPage); ++i) {
        const fridge::Picture& picture = _pictures[i];
        // Taken from the number and not from the slot, so a picture keeps its colour when
        // deletions move it: number 7 gives 1 + 7 % 3 = 2.
        const int colour = 1 + picture.number % kMagnetColours;
        auto magnet = LumoRes::createSprite("SceneKulkas/Magnet" + std::to_string(colour) + ".png");
        if (!magnet) continue;
        magnet->setPosition(kMagnets[i - first]);
        magnet->setName("magnet" + std::to_string(i - first + 1));
        // The tag is how placeThumbnail finds the magnet again when a thumbnail arrives late.
        magnet->setTag(picture.number);
        // Must precede placeThumbnail below, which searches _magnets.
        _magnets.push_back(magnet.get());
        addChild(magnet, kMagnetZ);
        // True for a null entry as well, so a picture already found damaged is not asked for
        // again.
        if (_thumbs.contains(picture.number))
            placeThumbnail(picture.number);
        else
            askThumbnail(picture);
    }
    if (_empty) _empty->setVisible(_pictures.empty());
    // While the large view is open the page arrows stay hidden, even when this runs to bring the
    // page behind it in step.
    const bool browsing = _viewing < 0;
    if (_pagePrevious) _pagePrevious->setVisible(browsing && _page > 0);
    if (_pageNext) _pageNext->setVisible(browsing && _page + 1 < pageCount());
}

void SceneKulkas::askThumbnail(const fridge::Picture& picture) {
    // A number goes to the worker once. Leaving the page and coming back before the answer queues
    // nothing new; the answer finds the rebuilt magnet by its tag.
    if (!_asked.insert(picture.number).second) return;
    ++_pending;
    fridge::FridgeWork::thumbnail(picture, _receipt, [this, number = picture.number](auto made) {
        --_pending;
        _thumbs[number] = made ? Texture::create(made->width, made->height, std::move(made->pixels)) : nullptr;
        placeThumbnail(number);
    });
}

// Does nothing when the picture's magnet is not on the page any more; the texture waits in _thumbs
// for the next showPage. The "thumb" child is looked for so that a magnet never gets two.
void SceneKulkas::placeThumbnail(int number) {
    const auto it = _thumbs.find(number);
    if (it == _thumbs.end() || !it->second) return;  // a damaged picture keeps its magnet blank
    for (Sprite* magnet : _magnets) {
        if (magnet->tag() != number || magnet->childByName("thumb")) continue;
        auto thumb = Sprite::create(it->second);
        thumb->setName("thumb");
        // Child positions count from the magnet's lower left corner, so half its size is added: on
        // a 200 x 150 magnet the thumbnail's centre goes to (100, 69).
        thumb->setPosition(Vec2(magnet->contentSize().width / 2, magnet->contentSize().height / 2) + kPaperCentre);
        magnet->addChild(thumb);
    }
}

bool SceneKulkas::onTouchBegan(const Touch& touch) {
    if (!GameScreen::onTouchBegan(touch) || hasEnded()) return false;
    const Vec2 at = stagePoint(touch);
    if (_viewing >= 0) {
        // Beside the picture the view closes; its buttons took their own touches first.
        if (_viewPicture && !_viewBorder->boundingBox().contains(at)) {
            LumoAudio::playEffect("sfx/touch");
            closeView();
        }
        // Returning here keeps the magnets under the shade from answering while a picture is open.
        return true;
    }
    for (size_t slot = 0; slot < _magnets.size(); ++slot)
        if (_magnets[slot]->boundingBox().contains(at)) {
            LumoAudio::playEffect("sfx/touch");
            openView(int(size_t(_page) * kPerPage + slot));
            // openView has just rebuilt _magnets through showPage, so the loop must not go on with
            // it.
            break;
        }
    return true;
}

// An index outside the list is ignored, so the arrows can pass _viewing - 1 or + 1 unchecked.
// _viewing is set before showPage runs at the end.
void SceneKulkas::openView(int index) {
    if (index < 0 || index >= int(_pictures.size())) return;
    _viewing = index;
    // A blank panel of the frame's shape until the worker has decoded the picture, and for good when it
    // cannot (a damaged file).
    showViewPicture(nullptr);
    ++_pending;
    const fridge::Picture& picture = _pictures[size_t(index)];
    fridge::FridgeWork::picture(picture, _receipt, [this, number = picture.number, path = picture.path](auto made) {
        --_pending;
        // By now the view may be closed or on another picture; a late answer must not replace what
        // is shown. The test for a negative _viewing has to come first, as it guards the index.
        if (_viewing < 0 || _pictures[size_t(_viewing)].number != number || !made) return;
        auto texture = Texture::create(made->width, made->height, std::move(made->pixels));
        texture->setPath(path);
        showViewPicture(texture);
    });
    _view->setVisible(true);
    if (_viewPrevious) _viewPrevious->setVisible(index > 0);
    if (_viewNext) _viewNext->setVisible(index + 1 < int(_pictures.size()));
    // Turns the fridge behind to the page of the picture: going from place 5 to 6 moves it from
    // page 0 to page 1.
    showPage(index / kPerPage);
}

void SceneKulkas::showViewPicture(RefPtr<Texture> texture) {
    if (_viewPicture) _viewPicture->removeFromParent();
    RefPtr<Sprite> picture = texture ? Sprite::create(texture) : Sprite::create();
    const Size size = texture ? texture->size() : frameRect().size;
    const float scale = fitScale(size, kViewBox);
    picture->setScale(scale);
    picture->setPosition(kViewCentre);
    picture->setName("viewPicture");
    _viewPicture = picture.get();
    _view->addChild(picture, 1);
    // The border adds 10 on each side and is placed by its lower left corner. A 400 x 200 texture
    // is scaled by 2 to 800 x 400, so the border is 820 x 420 with its corner at (102, 200).
    const Size shown{size.width * scale + 2 * kViewBorder, size.height * scale + 2 * kViewBorder};
    _viewBorder->setContentSize(shown);
    _viewBorder->setPosition(kViewCentre - Vec2(shown.width / 2, shown.height / 2));
}

// The page is worked out before _viewing is reset, and showPage comes after the reset so that the
// page arrows can return. The pointer to the removed picture is cleared because showViewPicture
// and onTouchBegan test it.
void SceneKulkas::closeView() {
    if (_viewing < 0) return;
    const int page = _viewing / kPerPage;
    _viewing = -1;
    if (_viewPicture) _viewPicture->removeFromParent();
    _viewPicture = nullptr;
    _view->setVisible(false);
    showPage(page);
}

void SceneKulkas::ButtonDeleteCallback() {
    if (_viewing < 0) return;
    LumoAudio::playEffect("sfx/touch");
    const int number = _pictures[size_t(_viewing)].number;
    // The number is handed on and not the place, and deletePicture looks it up afresh once the
    // check has passed.
    GrownUpCheck::ask(this, [this, number] { deletePicture(number); });
}

void SceneKulkas::deletePicture(int number) {
    const auto it = std::find_if(_pictures.begin(), _pictures.end(),
                                 [number](const fridge::Picture& p) { return p.number == number; });
    if (it == _pictures.end()) return;
    // Must come before the erase, which makes the iterator invalid.
    fridge::FridgeWork::remove(*it);
    const int index = int(it - _pictures.begin());
    _pictures.erase(it);
    _thumbs.erase(number);
    if (_pictures.empty()) {
        closeView();
        return;
    }
    // The next older picture has moved into the freed place and is opened. Deleting the last of
    // five, place 4, leaves four, so min(4, 3) opens place 3.
    openView(std::min(index, int(_pictures.size()) - 1));
}

// With a picture open, back just closes it; the screen is left on a further press.
void SceneKulkas::onBackPressed() {
    if (_viewing >= 0) {
        LumoAudio::playEffect("sfx/touch");
        closeView();
        return;
    }
    leave("chooser", kFade, Music::KeepPlaying);
}

void SceneKulkas::onHomePressed() { leave("menu", kFade, Music::KeepPlaying); }

namespace {
// The initialiser adds the screen to the table as the program starts; the scene itself is made
// when the table calls the function.
const bool registered = ScreenTable::add("fridge", [] { return SceneKulkas::createScene(); });
}  // namespace
