#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/render/image.h"

namespace engine {
namespace {
// Tinted copies kept per texture: at least a few, more for small pictures (up to 16 MB of copies).
size_t tintsKept(size_t pixels) {
    constexpr size_t kBudgetBytes = size_t(16) << 20;
    return std::clamp<size_t>(kBudgetBytes / std::max<size_t>(1, pixels * 4), 4, 64);
}
}  // namespace

AlphaMask::AlphaMask(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), stride_((width_ + 3) & ~3),
      bytes_(size_t(stride_) * size_t(height_), 0) {}

RefPtr<AlphaMask> AlphaMask::disc(float radius) {
    int size = std::max(1, int(std::ceil(radius * 2)));
    auto mask = create(size, size);
    float c = size * 0.5f;
    // Coverage from the distance of each pixel centre to the rim, over one pixel.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            mask->pixels()[size_t(y) * size_t(mask->stride()) + size_t(x)] = uint8_t(std::lround(cover * 255));
        }
    return mask;
}

Texture::Texture(int width, int height, std::vector<uint32_t> pixels)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::move(pixels)) {
    pixels_.resize(size_t(width_) * size_t(height_), 0);
}

RefPtr<Texture> Texture::create(int width, int height) {
    return create(width, height, std::vector<uint32_t>(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0));
}

bool Texture::isOpaque() const {
    if (opaque_ < 0)
        opaque_ = std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return p >= 0xff000000u; }) ? 1 : 0;
    return opaque_ == 1;
}

void Texture::markChanged() {
    ++version_;
    opaque_ = -1;
    tints_.clear();
    alpha_ = nullptr;
}

std::shared_ptr<const std::vector<uint32_t>> Texture::tinted(Color3B tint) const {
    for (size_t i = 0; i < tints_.size(); ++i)
        if (tints_[i].tint == tint) {
            std::rotate(tints_.begin() + long(i), tints_.begin() + long(i) + 1, tints_.end());
            return tints_.back().pixels;
        }
    auto copy = std::make_shared<std::vector<uint32_t>>();
    copy->resize(pixels_.size());
    const uint32_t tr = tint.r, tg = tint.g, tb = tint.b;
    auto mul = [](uint32_t c, uint32_t t) { uint32_t v = c * t + 128; return (v + (v >> 8)) >> 8; };
    for (size_t i = 0; i < pixels_.size(); ++i) {
        uint32_t p = pixels_[i];
        (*copy)[i] = (p & 0xff000000u) | mul(p >> 16 & 255, tr) << 16 | mul(p >> 8 & 255, tg) << 8 | mul(p & 255, tb);
    }
    if (tints_.size() >= tintsKept(pixels_.size())) tints_.erase(tints_.begin());
    tints_.push_back({tint, copy});
    return copy;
}

const AlphaMask& Texture::alphaMask() const {
    if (!alpha_) {
        alpha_ = AlphaMask::create(width_, height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                alpha_->pixels()[size_t(y) * size_t(alpha_->stride()) + size_t(x)] =
                    uint8_t(pixels_[size_t(y) * size_t(width_) + size_t(x)] >> 24);
    }
    return *alpha_;
}

TextureCache& TextureCache::get() {
    static TextureCache cache;
    return cache;
}

RefPtr<Texture> TextureCache::load(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    auto bytes = FileService::get().readBytes(path);
    if (!bytes) {
        log("TextureCache", "missing picture %s", path.c_str());
        return nullptr;
    }
    auto decoded = decodePicture(*bytes, path);
    if (!decoded) return nullptr;
    auto texture = Texture::create(decoded->width, decoded->height, std::move(decoded->pixels));
    texture->setPath(path);
    textures_[path] = texture;
    return texture;
}

Texture* TextureCache::find(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::add(const std::string& path, RefPtr<Texture> texture) {
    if (texture) textures_[path] = std::move(texture);
}

void TextureCache::remove(const std::string& path) { textures_.erase(path); }
void TextureCache::removeAll() { textures_.clear(); }

}  // namespace engine
