/*
 * Turns picture names into sprites, buttons and particle textures. The makers resolve a name
 * through picturePath; createSprite and createButton also pass it to checkExists, whose stored
 * flag outlives the run, while initSprite and setParticleTexture load through the texture cache
 * and report failure only by their result. The resources path is cached in a static shared with
 * the unpacking code.
 */
#include "core/lumo_res.h"

#include "core/lumo_user_data.h"
#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/render/texture.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/sprite.h"

using engine::RefPtr;
using engine::Sprite;

int LumoRes::mode = 0;
bool LumoRes::USING_DOUBLE_RESOURCES = false;
std::string LumoRes::prefixLang = "IN";
std::string LumoRes::respath;

std::string LumoRes::picturePath(const std::string& name, bool isPath) { return isPath ? name : "gfx/" + name; }

// Only records the problem: both callers ignore the answer and still try to create the sprite, so
// one missing picture does not stop a screen from being built.
bool LumoRes::checkExists(const std::string& name, const std::string& path) {
    if (engine::FileService::get().exists(path)) return true;
    engine::log("LumoRes", "HILANG %s", name.c_str());
    LumoUserData::SaveBoolData("assetLoaded", false);
    return false;
}

RefPtr<Sprite> LumoRes::createSprite(const std::string& name, bool isPath) {
    std::string path = picturePath(name, isPath);
    checkExists(name, path);
    return Sprite::create(path);
}

RefPtr<engine::Button> LumoRes::createButton(const std::string& name, engine::MenuItem::Callback callback,
                                             int positionType, bool isPath) {
    std::string path = picturePath(name, isPath);
    checkExists(name, path);
    RefPtr<Sprite> normal = Sprite::create(path), pressed = Sprite::create(path), disabled = Sprite::create(path);
    // Each state needs a sprite of its own because colour and scale are set per sprite. If one
    // fails there is no button at all, so callers must check for null.
    if (!normal || !pressed || !disabled) return nullptr;
    pressed->setColor(kButtonGrey);
    pressed->setScale(kPressedScale);
    disabled->setColor(kButtonGrey);
    // Images sit from their lower-left corner; the pressed one shrinks about the button's centre.
    engine::Size s = pressed->contentSize();
    (void)positionType;  // every caller uses the centre
    pressed->setAnchorPoint({0, 0});
    // Half of the lost size goes on each side: a 200 by 100 picture shrinks to 198 by 99 and moves
    // by 1 and 0.5.
    pressed->setPosition((s.width - kPressedScale * s.width) / 2, (s.height - kPressedScale * s.height) / 2);
    return engine::Button::create(normal, pressed, disabled, std::move(callback));
}

RefPtr<engine::Button> LumoRes::createButton(const std::string& name, int positionType, bool isPath) {
    return createButton(name, nullptr, positionType, isPath);
}

// The sprite is touched only after the texture has loaded, so on failure it keeps its old picture.
bool LumoRes::initSprite(Sprite* sprite, const std::string& name, bool isPath) {
    if (!sprite) return false;
    std::string path = picturePath(name, isPath);
    RefPtr<engine::Texture> texture = engine::TextureCache::get().load(path);
    if (!texture) return false;
    sprite->setSpriteFrame(engine::SpriteFrame::create(texture));
    sprite->setPictureName(path);
    return true;
}

bool LumoRes::setParticleTexture(engine::ParticleEmitter* particles, const std::string& name, bool isPath) {
    if (!particles) return false;
    RefPtr<engine::Texture> texture = engine::TextureCache::get().load(picturePath(name, isPath));
    if (!texture) return false;
    particles->setTexture(texture);
    return true;
}

RefPtr<engine::Label> LumoRes::createLabelTTF(const std::string& text, const std::string& font, float size,
                                              engine::Size dimensions, engine::TextHAlign hAlign,
                                              engine::TextVAlign vAlign) {
    return engine::Label::create(text, font, size, dimensions, hAlign, vAlign);
}

std::string LumoRes::getResourcesPath() {
    // An empty or short stored value is returned as it is, so the store is read again on the next
    // call; a longer one is kept without another check here.
    if (respath.size() <= 4) respath = checkedResourcesPath(LumoUserData::LoadStringData("resourcespath", ""));
    return respath;
}

void LumoRes::loadTexturePack(const std::string&) {}
