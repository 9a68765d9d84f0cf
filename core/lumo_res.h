// The resource factory: turns asset names into sprites, three-state buttons, particle textures and
// labels, and hands out the language prefix and the resources path.
//
// Picture names are relative to the picture folder "gfx/" unless isPath says the name is a path of its
// own (for example in the writable directory). A missing picture gives no sprite, the log line
// "HILANG name" and a stored "assetLoaded" = false, so the splash screen repairs the unpacked resources
// on the next start; the screen is built on without it. Main thread.
#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/label.h"
#include "engine/ui/button_menu.h"

namespace engine {
class ParticleEmitter;
class Sprite;
}  // namespace engine

class LumoRes {
public:
    // 0: every picture is an image file of its own (the only mode used).
    static int mode;
    static bool USING_DOUBLE_RESOURCES;
    // Language code put before language-dependent picture names ("IN", "EN", ...).
    static std::string prefixLang;
    // The folder the resource archive was unpacked into (cached from "resourcespath").
    static std::string respath;

    static constexpr engine::Color3B kButtonGrey{166, 166, 166};
    static constexpr float kPressedScale = 0.99f;

    static engine::RefPtr<engine::Sprite> createSprite(const std::string& name, bool isPath = false);
    static engine::RefPtr<engine::Button> createButton(const std::string& name, engine::MenuItem::Callback callback,
                                                       int positionType = 0, bool isPath = false);
    static engine::RefPtr<engine::Button> createButton(const std::string& name, int positionType = 0,
                                                       bool isPath = false);
    // Gives an existing sprite the picture (no existence check); false when it cannot be loaded.
    static bool initSprite(engine::Sprite* sprite, const std::string& name, bool isPath = false);
    static bool setParticleTexture(engine::ParticleEmitter* particles, const std::string& name, bool isPath = false);
    static engine::RefPtr<engine::Label> createLabelTTF(const std::string& text, const std::string& font, float size,
                                                        engine::Size dimensions, engine::TextHAlign hAlign,
                                                        engine::TextVAlign vAlign);

    // The resources path: loaded from the store while the cached value is 4 characters or fewer.
    static std::string getResourcesPath();
    // Texture packs are not used while mode is 0.
    static void loadTexturePack(const std::string& name);

    // The file path of a picture name.
    static std::string picturePath(const std::string& name, bool isPath);

private:
    // Logs and records a missing picture; answers whether it exists.
    static bool checkExists(const std::string& name, const std::string& path);
};
