// RenderTexture: a picture that nodes are drawn into, shown like a sprite, readable and savable.
//
// Drawing into it: begin() (or beginWithClear), then drawNode() for each node, then end(), which
// composites what was drawn into the texture's pixels. A node drawn into it is placed in the
// texture's own space: design units = pixels, origin at the bottom-left, y up (the node's parent is
// ignored). The node itself shows the texture at its content size (the texture's size), anchored at
// the centre, with its displayed colour and opacity.
// saveToFile writes a PNG with alpha into the writable directory (to a temporary name, then renamed)
// and calls `done` before it returns. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {

class RenderTexture : public Node {
public:
    // Starts filled with `fill` (transparent unless told), in one pass over the new pixels.
    RenderTexture(int width, int height, Color4B fill = {0, 0, 0, 0});
    ~RenderTexture() override;
    static RefPtr<RenderTexture> create(int width, int height, Color4B fill = {0, 0, 0, 0}) {
        return make<RenderTexture>(width, height, fill);
    }

    // Fills the whole texture with a colour now.
    void clear(Color4B color);
    void begin();
    void beginWithClear(Color4B color);
    void drawNode(Node& node);
    void end();

    Texture* texture() const { return texture_.get(); }
    // Premultiplied ARGB32 pixel at (x, y), top-left origin.
    uint32_t pixel(int x, int y) const;

    using SaveCallback = std::function<void(bool ok, const std::string& fullPath)>;
    // `fileName` is relative to the writable directory.
    [[nodiscard]] bool saveToFile(const std::string& fileName, const SaveCallback& done = {});

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* kindName() const override { return "RenderTexture"; }

private:
    RenderTarget target() const;

    RefPtr<Texture> texture_;
    std::unique_ptr<Renderer> drawing_;
};

}  // namespace engine
