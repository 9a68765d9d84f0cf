// The reference of the screen benchmarks: the frame the engine just composited, drawn again by SDL2's
// software renderer into a surface of the same size. It replays the frame's own commands (pictures
// through SDL_RenderCopyEx with their tint, opacity, flips, turn and scale; masks as tinted alpha
// pictures; solid rectangles and quads; clears) over the same damaged rectangles the engine drew, so
// both draw the same pixels of the same frame. Pictures become SDL textures once and are kept while
// they are in use. The colours are close, not exact (SDL blends straight alpha): it is the cost that
// is compared. Main thread.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/render/compositor.h"
#include "engine/render/renderer.h"

namespace bench {

class SdlReference {
public:
    SdlReference(int width, int height)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
    ~SdlReference() {
        for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture.texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    SdlReference(const SdlReference&) = delete;
    SdlReference& operator=(const SdlReference&) = delete;

    // Draws the last frame `memory` composited; answers the milliseconds it took (0 when nothing changed).
    double draw(const engine::FrameMemory& memory) {
        if (!renderer_ || memory.damage().empty()) return 0;
        auto t0 = std::chrono::steady_clock::now();
        ++frame_;
        for (const engine::PixelRect& area : memory.damage())
            for (const engine::Renderer::Command& c : memory.commands()) {
                engine::PixelRect clip = c.clip.intersect(area).intersect(c.bounds);
                if (clip.empty()) continue;
                SDL_Rect r{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
                SDL_RenderSetClipRect(renderer_, &r);
                drawCommand(c);
            }
        // Forget pictures no longer drawn, as the engine's cache lets go of them.
        std::erase_if(textures_, [&](auto& entry) {
            if (frame_ - entry.second.lastUsed < 600) return false;
            SDL_DestroyTexture(entry.second.texture);
            return true;
        });
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }

private:
    using Command = engine::Renderer::Command;
    struct Cached {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };

    static SDL_BlendMode blendOf(const Command& c) {
        return c.blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    }

    SDL_Texture* textureFor(const Command& c) {
        const void* source = c.kind == Command::Kind::Picture ? static_cast<const void*>(c.pixels) : c.mask;
        auto key = std::make_tuple(source, c.width, c.height, c.version);
        Cached& cached = textures_[key];
        cached.lastUsed = frame_;
        if (cached.texture) return cached.texture;
        std::vector<uint32_t> pixels(size_t(c.width) * size_t(c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                size_t at = size_t(y) * size_t(c.width) + size_t(x);
                if (c.kind == Command::Kind::Picture)
                    pixels[at] = c.pixels[size_t(y) * size_t(c.stride / 4) + size_t(x)];
                else
                    pixels[at] = uint32_t(c.mask[size_t(y) * size_t(c.stride) + size_t(x)]) << 24 | 0xffffffu;
            }
        cached.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, c.width, c.height);
        if (cached.texture) SDL_UpdateTexture(cached.texture, nullptr, pixels.data(), c.width * 4);
        return cached.texture;
    }

    void drawCommand(const Command& c) {
        switch (c.kind) {
            case Command::Kind::Clear:
            case Command::Kind::Fill: {
                SDL_SetRenderDrawBlendMode(renderer_, c.kind == Command::Kind::Clear ? SDL_BLENDMODE_NONE : blendOf(c));
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_Rect r{c.bounds.x0, c.bounds.y0, c.bounds.x1 - c.bounds.x0, c.bounds.y1 - c.bounds.y0};
                SDL_RenderFillRect(renderer_, &r);
                break;
            }
            case Command::Kind::FillQuad: {
                SDL_Color colour{c.color.r, c.color.g, c.color.b, c.color.a};
                SDL_Vertex v[4];
                for (int i = 0; i < 4; ++i) v[i] = {{c.quad[i].x, c.quad[i].y}, colour, {0, 0}};
                const int order[6] = {0, 1, 2, 0, 2, 3};
                SDL_RenderGeometry(renderer_, nullptr, v, 4, order, 6);
                break;
            }
            case Command::Kind::Picture:
            case Command::Kind::Mask: {
                SDL_Texture* texture = textureFor(c);
                if (!texture) return;
                SDL_SetTextureBlendMode(texture, blendOf(c));
                SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(texture, c.color.a);
                // The command maps source pixels to target pixels: a scale per axis, a turn, a flip.
                const engine::AffineTransform& m = c.forward;
                float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
                const bool flipped = m.a * m.d - m.b * m.c < 0;
                engine::Vec2 centre = m.apply(engine::Vec2{float(c.width) * 0.5f, float(c.height) * 0.5f});
                SDL_FRect dst{centre.x - float(c.width) * sx * 0.5f, centre.y - float(c.height) * sy * 0.5f,
                              float(c.width) * sx, float(c.height) * sy};
                double angle = engine::radToDeg(std::atan2(m.b, m.a));
                SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr,
                                  flipped ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
                break;
            }
        }
    }

    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::map<std::tuple<const void*, int, int, uint64_t>, Cached> textures_;
    uint64_t frame_ = 0;
};

}  // namespace bench
