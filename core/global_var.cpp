/*
 * Keeps the language index in step between the store, the current PlayState and the picture
 * prefix, and works out positions for nodes that join a parent or a button. initLanguage sets the
 * device language, which getLanguage falls back on while the store holds no choice, so it belongs
 * before the first getLanguage. The placement helpers read a child's position before attaching it
 * and turn it into one measured from the parent's corner. Both addChildNodeToButton overloads
 * share putOnImages and differ only in how they copy the node.
 */
#include "core/global_var.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "config/settings.h"
#include "core/lumo_res.h"
#include "core/lumo_user_data.h"
#include "engine/audio/audio_player.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/random.h"
#include "engine/scene/label.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button_menu.h"
#include "services/host_bridge.h"

using engine::Node;
using engine::Vec2;

namespace {
// The position in this table is the language id saved under USER_LANG, so reordering the codes
// would change the meaning of choices already stored.
constexpr std::array<const char*, 14> kCodes = {"IN", "EN", "PT", "VI", "ES", "FR",     "KO",
                                                "JA", "RU", "AR", "MS", "TH", "ZH_rHK", "ZH_rTW"};
}

int GlobalVar::getLanguage() {
    PlayState& play = PlayState::current();
    play.language = LumoUserData::LoadIntData("USER_LANG", play.deviceLanguage);
    LumoRes::prefixLang = getLanguageCode(play.language);
    return play.language;
}

std::string GlobalVar::getLanguageCode(int id) {
    if (id == -1) id = getLanguage();
    if (id < 0 || id >= static_cast<int>(kCodes.size())) return "EN";
    return kCodes[static_cast<size_t>(id)];
}

bool GlobalVar::isEqualLanguageCode(const std::string& code) { return HostBridge::get().isEqualLanguageCode(code); }

// The picture prefix stays as it was until the next getLanguage, which reads the saved id back and
// refreshes it.
void GlobalVar::setLanguage(int id) {
    LumoUserData::SaveBoolData("SET_LANG", true);
    LumoUserData::SaveIntData("USER_LANG", id);
    PlayState::current().language = id;
}

// The first code the host accepts wins; with no match both ids keep their earlier values. Nothing
// is saved, so a stored choice still takes precedence in getLanguage.
void GlobalVar::initLanguage() {
    for (size_t i = 0; i < kCodes.size(); ++i) {
        if (isEqualLanguageCode(kCodes[i])) {
            PlayState::current().language = PlayState::current().deviceLanguage = static_cast<int>(i);
            break;
        }
    }
    LumoRes::prefixLang = getLanguageCode(PlayState::current().language);
}

void GlobalVar::setAnchor(Node* node, Vec2 anchor) {
    if (!node) return;
    Vec2 old = node->anchorPoint();
    engine::Size s = node->contentSize();
    // The drawn size is content size times scale: going from anchor 0 to 0.5 on a node 200 wide at
    // scale 0.5 shifts x by 50.
    node->setPosition(node->position().x + (anchor.x - old.x) * s.width * node->scaleX(),
                      node->position().y + (anchor.y - old.y) * s.height * node->scaleY());
    node->setAnchorPoint(anchor);
}

void GlobalVar::addChildFromParent(Node* child, Node* parent, bool centred) {
    if (!child || !parent) return;
    engine::Size s = parent->contentSize();
    Vec2 half{s.width * 0.5f, s.height * 0.5f};
    // Centred takes the child's position as an offset from the parent's middle. Otherwise both
    // positions are in the same space: a parent 400 wide at x 500 and a child at 560 give 560 -
    // 500 + 200 = 260, 60 right of the middle.
    if (centred)
        child->setPosition(child->position() + half);
    else
        child->setPosition(child->position() - parent->position() + half);
    parent->addChild(child);
}

void GlobalVar::addChildFromParent(Node* child, Node* parent, int zOrder) {
    addChildFromParent(child, parent, true);
    if (child && parent) child->setLocalZOrder(zOrder);
}

void GlobalVar::addChildFromParent(Node* child, Node* parent, float dx, float dy) {
    if (!child || !parent) return;
    engine::Size s = parent->contentSize();
    child->setPosition(s.width * 0.5f + child->position().x + dx, s.height * 0.5f + child->position().y + dy);
    parent->addChild(child);
}

namespace {
// Puts one copy of a node on each image of a button, the original on the normal image.
template <class Copy>
void putOnImages(Node* original, engine::Button* button, bool centred, float dx, float dy, Copy copy) {
    if (!original || !button) return;
    engine::Size s = button->contentSize();
    // Worked out once, before the loop moves the original, so that the copies land on the same
    // spot. A button 200 wide at x 300 with a label at 320 gives 320 + 100 - 300 = 120.
    Vec2 at = centred ? original->position() + Vec2(s.width * 0.5f, s.height * 0.5f) - button->position()
                      : Vec2(s.width * 0.5f + dx, s.height * 0.5f + dy);
    Node* images[] = {button->normalImage(), button->pressedImage(), button->disabledImage()};
    for (Node* image : images) {
        if (!image) continue;
        engine::RefPtr<Node> node = image == images[0] ? engine::RefPtr<Node>(original) : copy();
        if (!node) continue;
        node->setPosition(at);
        image->setCascadeColorEnabled(true);
        image->setCascadeOpacityEnabled(true);
        // The local reference keeps the original alive between leaving its old parent and joining
        // the image.
        if (node->parent()) node->removeFromParent(false);
        image->addChild(node, node->localZOrder());
    }
}

// Position is left out because putOnImages sets it on the original and the copies alike.
void copyLook(const Node& from, Node& to) {
    to.setName(from.name());
    to.setTag(from.tag());
    to.setVisible(from.isVisible());
    to.setScale(from.scaleX(), from.scaleY());
    to.setAnchorPoint(from.anchorPoint());
    to.setColor(from.color());
    to.setOpacity(from.opacity());
    to.setRotation(from.rotation());
    to.setLocalZOrder(from.localZOrder());
}
}  // namespace

void GlobalVar::addChildNodeToButton(engine::Label* label, engine::Button* button, bool centred, float dx, float dy) {
    putOnImages(label, button, centred, dx, dy, [label] {
        auto copy = engine::Label::create(label->string(), label->style());
        copyLook(*label, *copy);
        return engine::RefPtr<Node>(copy);
    });
}

void GlobalVar::addChildNodeToButton(engine::Sprite* sprite, engine::Button* button, bool centred, float dx, float dy) {
    putOnImages(sprite, button, centred, dx, dy, [sprite] {
        // An empty copy is skipped by putOnImages, so a sprite without a frame ends up on the
        // normal image only.
        if (!sprite->spriteFrame()) return engine::RefPtr<Node>();
        auto copy = engine::Sprite::createWithFrame(sprite->spriteFrame());
        copyLook(*sprite, *copy);
        return engine::RefPtr<Node>(copy);
    });
}

void GlobalVar::addLabelAds(Node* node, Vec2 anchor, bool outside) {
    if (!node) return;
    auto marker = engine::Sprite::create("internal/AdColor.png");
    if (!marker) {
        engine::log("GlobalVar", "HILANG internal/AdColor.png");
        return;
    }
    marker->setAnchorPoint(anchor);
    marker->setScale(0.7f);
    engine::Size box = node->boundingBox().size;
    float w = box.width, h = box.height;
    engine::Size ms = marker->contentSize();
    float mw = ms.width * 0.5f, mh = ms.height * 0.5f;
    struct Place {
        Vec2 anchor, at, out;
    };
    // Matched by exact anchor; one not listed, such as the middle (0.5, 0.5), leaves the marker at
    // (0, 0). With a 200 x 100 box and a 40 x 40 picture, anchor (1, 1) gives (200, 100), or (220,
    // 120) when outside; the shift uses the size before the 0.7 scale.
    const Place places[] = {
        {{0, 0}, {0, 0}, {-mw, 0}},        {{0.5f, 0}, {w / 2, 0}, {0, -mh}}, {{1, 0}, {w, 0}, {mw, mh}},
        {{1, 0.5f}, {w, h / 2}, {mw, mh}}, {{1, 1}, {w, h}, {mw, mh}},        {{0.5f, 1}, {w / 2, h}, {0, mh}},
        {{0, 1}, {0, h}, {-mw, 0}},        {{0, 0.5f}, {0, h / 2}, {-mw, 0}},
    };
    Vec2 at{0, 0};
    for (const Place& p : places) {
        if (p.anchor == anchor) {
            at = outside ? p.at + p.out : p.at;
            break;
        }
    }
    marker->setPosition(at);
    node->addChild(marker);
}

void GlobalVar::layerCleanup(Node* layer) {
    if (!layer) return;
    layer->stopAllActions();
    layer->unscheduleAllCallbacks();
}

int GlobalVar::getRandom(int a, int b) { return engine::randomInt(a, b); }

std::string GlobalVar::screenshotName(const std::string& name, const std::tm& local) {
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d.png", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return name + stamp;
}

void GlobalVar::jniCopyScreenshot(const std::string& name, HostBridge::CopyAnswer answer) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Only the path is handed over, so the capture has to be written there before this call.
    HostBridge::get().copyPicture(engine::FileService::get().writablePath() + "_tmpCaptured.png",
                                  screenshotName(name, local), std::move(answer));
}

void GlobalVar::jniShowUrl(const std::string& url) {
    if (!engine::LinkOpener::open(url)) engine::log("GlobalVar", "cannot open %s", url.c_str());
}

void GlobalVar::jniShowFB() { jniShowUrl(std::string(semba::settings::kMakerSocialPageUrl)); }

void GlobalVar::jniExitApp() {
    // The sound ends with the app; the audio manager's ids die with the player.
    engine::AudioPlayer::get().end();
    engine::Director::get().end();
}
