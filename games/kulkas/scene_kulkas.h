// The fridge: every picture the child saved in the coloring and sticker books, as magnets on a fridge,
// newest first, six to a page, with page arrows while there are more. A tap on a magnet shows the
// picture large over a shade; arrows there move to the newer and older pictures, a tap beside the picture,
// the back button or the back key return to the fridge on that picture's page. Deleting the picture on
// show asks the grown-up check first (ui/grown_up_check.h). Home goes to the menu, back to the chooser,
// the main theme playing on.
//
// The pictures are the app's own copies in the data folder (games/common/fridge_pictures.h). Their
// thumbnails are made, or read, on the fridge's worker; a magnet shows its paper blank until its
// thumbnail comes, and stays blank when the picture is damaged. The large view's picture is decoded on the
// same worker: a blank panel of the frame's shape stands in until it comes, and stays when it cannot.
// Layout: scene_kulkas_layout.h. Main thread.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/texture.h"
#include "games/common/fridge_pictures.h"
#include "games/common/game_screen.h"

namespace engine {
class ButtonMenu;
class ColorLayer;
class Label;
class Node;
class Scene;
class Sprite;
}  // namespace engine

class SceneKulkas : public GameScreen {
public:
    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneKulkas>(); }
    static engine::RefPtr<SceneKulkas> create() { return createScreen<SceneKulkas>(); }
    bool init();
    void playOpening() override;
    bool onTouchBegan(const engine::Touch& touch) override;

    const std::vector<fridge::Picture>& pictures() const { return _pictures; }
    int page() const { return _page; }
    int pageCount() const;
    // The picture on show in the large view (its place in pictures()), or -1.
    int viewing() const { return _viewing; }
    // Thumbnails and pictures asked of the worker that have not come back yet.
    int pendingWork() const { return _pending; }

    void showPage(int page);
    void openView(int index);
    void closeView();

private:
    void onBackPressed() override;
    void onHomePressed() override;
    void buildView();
    void placeThumbnail(int number);
    // The picture of the large view, or a blank panel of the frame's shape for none.
    void showViewPicture(engine::RefPtr<engine::Texture> texture);
    void askThumbnail(const fridge::Picture& picture);
    void deletePicture(int number);
    void ButtonDeleteCallback();

    std::vector<fridge::Picture> _pictures;
    int _page = 0, _viewing = -1, _pending = 0;
    // Thumbnails by picture number; a null one is a picture found damaged (a blank magnet).
    std::map<int, engine::RefPtr<engine::Texture>> _thumbs;
    std::set<int> _asked;  // numbers whose thumbnail was asked for
    fridge::FridgeWork::Receipt _receipt = fridge::FridgeWork::receipt();

    std::vector<engine::Sprite*> _magnets;  // of the page on show, by slot
    engine::Label* _empty = nullptr;
    engine::Button* _pagePrevious = nullptr;
    engine::Button* _pageNext = nullptr;
    engine::Node* _view = nullptr;
    engine::ColorLayer* _viewBorder = nullptr;
    engine::Sprite* _viewPicture = nullptr;
    engine::Button* _viewPrevious = nullptr;
    engine::Button* _viewNext = nullptr;
    engine::Button* _delete = nullptr;
};
