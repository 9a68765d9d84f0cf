/*
 * Lets nodes be drawn into a texture's pixels by pointing a software renderer at them, then shows
 * that texture as a node. An open drawing is a non-null drawing_: begin creates the renderer,
 * drawNode sends nodes through it, and end flushes it and drops it. The texture has to be told of
 * every change to its pixels, so clear and end both finish with markChanged.
 */
#include "engine/scene/render_texture.h"

#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/render/image.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, Color4B fill)
    : texture_(Texture::create(width, height, premultiply(fill.r, fill.g, fill.b, fill.a))) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(texture_->size());
}

RenderTexture::~RenderTexture() = default;

RenderTarget RenderTexture::target() const {
    return {texture_->pixels(), texture_->width(), texture_->height(), texture_->width()};
}

void RenderTexture::clear(Color4B color) {
    Renderer r(target(), Renderer::flipRoot(float(texture_->height())));
    r.clear(color);
    r.flush();
    texture_->markChanged();
}

// A begin while a drawing is open keeps the renderer it has, so nothing drawn so far is lost.
void RenderTexture::begin() {
    if (drawing_) return;
    drawing_ = std::make_unique<Renderer>(target(), Renderer::flipRoot(float(texture_->height())));
}

void RenderTexture::beginWithClear(Color4B color) {
    begin();
    drawing_->clear(color);
}

void RenderTexture::drawNode(Node& node) {
    if (!drawing_) {
        log("RenderTexture", "drawNode outside begin/end ignored");
        return;
    }
    node.visit(*drawing_, drawing_->rootTransform());
}

void RenderTexture::end() {
    if (!drawing_) return;
    // The bounds describe what is still pending, so they are read before the flush; only that area
    // is then marked as changed.
    const PixelRect drawn = drawing_->pendingBounds();
    drawing_->flush();
    drawing_.reset();
    texture_->markChanged(drawn);
}

uint32_t RenderTexture::pixel(int x, int y) const {
    // Outside the texture the answer is 0, the same as a fully transparent pixel. Inside, rows lie
    // end to end: in a texture 4 wide, (1, 2) reads element 2 * 4 + 1 = 9.
    if (x < 0 || y < 0 || x >= texture_->width() || y >= texture_->height()) return 0;
    return texture_->pixels()[size_t(y) * size_t(texture_->width()) + size_t(x)];
}

bool RenderTexture::saveToFile(const std::string& fileName, const SaveCallback& done) {
    std::string path = FileService::get().writablePath() + fileName;
    auto png = encodePng(texture_->pixels(), texture_->width(), texture_->height(), texture_->width());
    bool ok = png && FileService::get().writeBytes(path, *png);
    if (!ok) log("RenderTexture", "cannot save %s", path.c_str());
    if (done) done(ok, path);
    return ok;
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& transform) {
    PictureDraw p;
    p.texture = texture_.get();
    p.transform = Renderer::stretched(transform, texture_->size(), contentSize());
    p.tint = displayedColor();
    p.opacity = displayedOpacity();
    renderer.drawPicture(p);
}

}  // namespace engine
