/*
 * Turns a string and a style into measured lines, then into a cached pixel picture, then into a
 * textured draw. Changes that affect measurements run relayout() at once, so sizes and line bounds
 * are current when the setter returns; the pixels wait for render(), which draw() and bitmap()
 * call while pixelsDirty_ is set. Labels with the same path share one font object, whose size,
 * style and outline may have been left by another label, so relayout() and render() each set them
 * before use. render() drops the texture and the next draw() makes a new one.
 */
#include "engine/scene/label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Open fonts by path. The bytes stay alive beside the font that reads from them.
struct OpenFont {
    std::vector<uint8_t> bytes;
    TTF_Font* font = nullptr;
    // The body runs before bytes is destroyed, so the font is closed while its memory still
    // exists.
    ~OpenFont() {
        if (font) TTF_CloseFont(font);
    }
};

std::unordered_map<std::string, std::unique_ptr<OpenFont>>& openFonts() {
    static std::unordered_map<std::string, std::unique_ptr<OpenFont>> fonts;
    return fonts;
}

TTF_Font* openFont(const std::string& path) {
    auto& fonts = openFonts();
    // A null entry marks a path that failed before, be it the library start, the read or the open;
    // it answers nullptr without another try until clearFontCache() empties the map.
    if (auto it = fonts.find(path); it != fonts.end()) return it->second ? it->second->font : nullptr;
    auto& slot = fonts[path];  // a failure is remembered, so it is logged once
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("Label", "cannot start the font library: %s", TTF_GetError());
        return nullptr;
    }
    auto bytes = FileService::get().readBytes(path);
    if (!bytes || bytes->empty()) {
        log("Label", "font %s missing", path.c_str());
        return nullptr;
    }
    auto entry = std::make_unique<OpenFont>();
    entry->bytes = std::move(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(entry->bytes.data(), static_cast<int>(entry->bytes.size()));
    // The 1 hands rw over to SDL_ttf, which frees it with the font or when opening fails. The 24
    // is only a starting size; relayout() and render() set their own.
    entry->font = rw ? TTF_OpenFontRW(rw, 1, 24) : nullptr;
    if (!entry->font) {
        log("Label", "font %s unreadable: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    slot = std::move(entry);
    return slot->font;
}

size_t utf8Length(std::string_view s) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are not counted: a two-byte C3 A9 adds 1, for
    // C3.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Byte offset of the character after the first `chars` characters.
size_t byteOffset(std::string_view s, size_t chars) {
    // Stops at the end when the string has fewer characters. For the bytes 61 C3 A9 62 and chars =
    // 2 it steps over 61, then over C3 A9, and returns 3.
    size_t i = 0;
    for (; i < s.size() && chars > 0; --chars) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

struct Layout {
    std::vector<std::string> lines;
    // Set when Word mode found no usable space and cut inside a word; Shrink takes such a layout
    // as not fitting.
    bool brokeWord = false;
};

// Greedy wrapping of one text at maxWidth (0 = no wrapping).
Layout wrap(TTF_Font* font, const std::string& text, int maxWidth, LineBreak mode) {
    Layout out;
    size_t start = 0;
    while (true) {
        // Each pass takes the text up to one line break. An empty stretch still gives a line, so
        // "a\n" becomes "a" and "", and an empty text becomes one empty line.
        size_t nl = text.find('\n', start);
        std::string rest = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        while (true) {
            if (maxWidth <= 0 || rest.empty()) {
                out.lines.push_back(rest);
                break;
            }
            int extent = 0, count = 0;
            // count is in characters, not bytes, so it goes through byteOffset() before it cuts
            // the string. A failed measurement counts as nothing fitting.
            if (TTF_MeasureUTF8(font, rest.c_str(), maxWidth, &extent, &count) != 0) count = 0;
            size_t chars = utf8Length(rest);
            if (static_cast<size_t>(count) >= chars) {
                out.lines.push_back(rest);
                break;
            }
            size_t cut = byteOffset(rest, static_cast<size_t>(std::max(count, 0)));
            size_t lineEnd = cut, nextStart = cut;
            if (mode == LineBreak::Word) {
                // The search includes position cut itself, so a space right after the last fitting
                // character counts. In "hello world foo", 11 fitting characters give "hello
                // world"; 7 give "hello", with "world foo" left over.
                size_t space = rest.rfind(' ', cut);
                if (space != std::string::npos && space > 0) {
                    lineEnd = space;
                    // The run of spaces at the break is dropped. If nothing else follows, this is
                    // npos and the paragraph ends without an extra empty line.
                    nextStart = rest.find_first_not_of(' ', space);
                } else {
                    out.brokeWord = true;
                }
            }
            // Without this, a width too small for even one character would leave rest unchanged
            // and the loop would never end.
            if (lineEnd == 0) lineEnd = nextStart = byteOffset(rest, 1);  // at least one character
            out.lines.push_back(rest.substr(0, lineEnd));
            rest = nextStart == std::string::npos ? std::string() : rest.substr(nextStart);
            if (rest.empty()) break;
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// Composites a straight-alpha ARGB surface in `color` over premultiplied pixels at (x, y).
void blend(const SDL_Surface* s, Color4B color, Label::Bitmap& into, int x, int y) {
    for (int row = 0; row < s->h; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= into.height) continue;
        auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + row * s->pitch);
        for (int col = 0; col < s->w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= into.width) continue;
            // Only the surface's alpha is used, as glyph coverage; the colour comes from the
            // argument. Coverage 128 with colour alpha 128 gives (16384 + 127) / 255 = 64.
            uint32_t a = ((src[col] >> 24) * color.a + 127) / 255;
            if (a == 0) continue;
            uint32_t& d = into.pixels[size_t(ty) * size_t(into.width) + size_t(tx)];
            uint32_t inv = 255 - a;
            // Source-over on premultiplied values: the new part is at most a and the kept part at
            // most 255 - a, so a channel never exceeds 255 and spills into its neighbour. Passing
            // 255 as the source channel yields the alpha itself.
            auto mix = [&](uint32_t srcChannel, int shift) {
                uint32_t premul = (srcChannel * a + 127) / 255;
                return (premul + (((d >> shift) & 0xFF) * inv + 127) / 255) << shift;
            };
            d = mix(255, 24) | mix(color.r, 16) | mix(color.g, 8) | mix(color.b, 0);
        }
    }
}

}  // namespace

// Labels hold no font pointers, only paths, so closing the fonts leaves none of them dangling; the
// next layout or render looks the font up again.
void Label::clearFontCache() { openFonts().clear(); }

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }
Label::~Label() = default;

RefPtr<Label> Label::create(std::string text, LabelStyle style) {
    auto label = make<Label>();
    // Stored directly instead of through setString(), so that setStyle() does the only layout.
    label->text_ = std::move(text);
    label->setStyle(std::move(style));
    return label;
}

RefPtr<Label> Label::create(std::string text, std::string font, float fontSize, Size dimensions, TextHAlign hAlign,
                            TextVAlign vAlign) {
    LabelStyle style;
    style.font = std::move(font);
    style.fontSize = fontSize;
    style.dimensions = dimensions;
    style.hAlign = hAlign;
    style.vAlign = vAlign;
    return create(std::move(text), std::move(style));
}

void Label::setString(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    relayout();
}

void Label::setStyle(LabelStyle style) {
    style_ = std::move(style);
    relayout();
}

void Label::setFont(std::string path) {
    style_.font = std::move(path);
    relayout();
}
void Label::setFontSize(float size) {
    style_.fontSize = size;
    relayout();
}
void Label::setDimensions(Size box) {
    style_.dimensions = box;
    relayout();
}
void Label::setHorizontalAlignment(TextHAlign align) {
    style_.hAlign = align;
    relayout();
}
void Label::setVerticalAlignment(TextVAlign align) {
    style_.vAlign = align;
    relayout();
}
void Label::setOverflow(TextOverflow overflow) {
    style_.overflow = overflow;
    relayout();
}
void Label::setLineBreak(LineBreak mode) {
    style_.lineBreak = mode;
    relayout();
}
void Label::setBold(bool on) {
    style_.bold = on;
    relayout();
}
void Label::setTextColor(Color4B color) {
    style_.textColor = color;
    // A colour changes no measurements, so the lines stay and only the picture is made again.
    pixelsDirty_ = true;
}
void Label::enableOutline(Color4B color, int width) {
    style_.outlineColor = color;
    style_.outlineWidth = std::max(width, 0);
    relayout();
}
void Label::disableOutline() { enableOutline(style_.outlineColor, 0); }

void Label::relayout() {
    pixelsDirty_ = true;
    lines_.clear();
    lineWidths_.clear();
    textSize_ = {};
    TTF_Font* font = style_.font.empty() ? nullptr : openFont(style_.font);
    hasFont_ = font != nullptr;
    Size box = style_.dimensions;
    int outline = style_.outlineWidth;
    int requested = std::max(1, static_cast<int>(std::lround(style_.fontSize)));
    shownSize_ = static_cast<float>(requested);
    if (font) {
        TTF_SetFontStyle(font, style_.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontOutline(font, 0);
        // The outline needs room on both sides: a box 200 wide with outline 2 wraps at 196. The
        // lower limit of 1 matters because 0 would turn wrapping off.
        int wrapWidth = box.width > 0 ? std::max(1, static_cast<int>(box.width) - 2 * outline) : 0;
        auto layoutAt = [&](int size) {
            TTF_SetFontSize(font, size);
            return wrap(font, text_, wrapWidth, style_.lineBreak);
        };
        auto heightAt = [&](const Layout& l) {
            // The line skip is that of the size set last, so this holds only for the layout that
            // layoutAt() returned most recently.
            return static_cast<int>(l.lines.size()) * TTF_FontLineSkip(font) + 2 * outline;
        };
        Layout layout = layoutAt(requested);
        if (style_.overflow == TextOverflow::Shrink && box.width > 0) {
            auto fits = [&](const Layout& l) { return !l.brokeWord && (box.height <= 0 || heightAt(l) <= box.height); };
            if (!fits(layout)) {
                // The largest size that fits, found by halving.
                int lo = 1, hi = requested - 1;
                // The requested size is known not to fit, so the search stays below it. Rounding
                // mid up keeps lo = mid moving when two sizes are left. From 1 to 23 the first try
                // is 12, leaving 12 to 23 if it fits and 1 to 11 if not. Size 1 is used even if it
                // does not fit.
                while (lo < hi) {
                    int mid = (lo + hi + 1) / 2;
                    if (fits(layoutAt(mid)))
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                shownSize_ = static_cast<float>(lo);
                // The last size tried may not be lo. Laying out again also puts the shared font
                // back to lo, which the line skip and widths below depend on.
                layout = layoutAt(lo);
            }
        }
        lines_ = std::move(layout.lines);
        lineSkip_ = TTF_FontLineSkip(font);
        int widest = 0;
        for (auto& line : lines_) {
            lineWidths_.push_back(textWidth(font, line) + 2 * outline);
            widest = std::max(widest, lineWidths_.back());
        }
        // Empty text still has one empty line in lines_, but must take up no space.
        bool blank = text_.empty();
        textSize_ = blank ? Size{} : Size(static_cast<float>(widest), static_cast<float>(heightAt({lines_, false})));
    }
    Size content = textSize_;
    if (box.width > 0) content.width = box.width;
    if (box.height > 0) {
        content.height = box.height;
        if (style_.overflow == TextOverflow::ResizeHeight) content.height = std::max(box.height, textSize_.height);
    }
    setContentSize(content);
    // Whole units, so an unturned label lands on whole pixels.
    float x = 0, yTop = 0;
    // Both are negative when the text is larger than the box; centred text then sticks out on both
    // sides and draw() cuts it.
    float freeX = content.width - textSize_.width, freeY = content.height - textSize_.height;
    if (style_.hAlign == TextHAlign::Center) x = std::floor(freeX / 2);
    if (style_.hAlign == TextHAlign::Right) x = freeX;
    if (style_.vAlign == TextVAlign::Center) yTop = std::floor(freeY / 2);
    if (style_.vAlign == TextVAlign::Bottom) yTop = freeY;
    // Node space counts y upwards and the lines run downwards, so the distance from the top is
    // turned round: content height 100, text height 30 and Top give a lower edge at 100 - 0 - 30 =
    // 70.
    bitmapOrigin_ = {x, content.height - yTop - textSize_.height};
}

void Label::render() {
    pixelsDirty_ = false;
    bitmap_.width = static_cast<int>(textSize_.width);
    bitmap_.height = static_cast<int>(textSize_.height);
    bitmap_.pixels.assign(size_t(bitmap_.width) * size_t(bitmap_.height), 0);
    texture_ = nullptr;
    // Looked up again rather than kept, since the font cache may have been cleared after the
    // layout.
    TTF_Font* font = hasFont_ ? openFont(style_.font) : nullptr;
    if (!font || bitmap_.pixels.empty()) return;
    TTF_SetFontSize(font, static_cast<int>(shownSize_));
    TTF_SetFontStyle(font, style_.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    int outline = style_.outlineWidth;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].empty()) continue;
        // Never negative, because the bitmap is as wide as the widest line.
        int free = bitmap_.width - lineWidths_[i];
        int x = style_.hAlign == TextHAlign::Left ? 0 : style_.hAlign == TextHAlign::Center ? free / 2 : free;
        int y = static_cast<int>(i) * lineSkip_;
        auto draw = [&](int width, Color4B color, int dx) {
            TTF_SetFontOutline(font, width);
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, lines_[i].c_str(), white);
            if (!s) return;
            SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                    ? s
                                    : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) blend(argb, color, bitmap_, x + dx, y + dx);
            // When no conversion was needed, argb is s itself, and freeing both would free it
            // twice.
            if (argb && argb != s) SDL_FreeSurface(argb);
            SDL_FreeSurface(s);
        };
        // The outline goes first so that the text covers its middle. The text moves right and down
        // by the outline width, into the room that 2 * outline added to the sizes.
        if (outline > 0) draw(outline, style_.outlineColor, 0);
        draw(0, style_.textColor, outline);
    }
    TTF_SetFontOutline(font, 0);
}

Rect Label::lineBounds(size_t index) const {
    if (index >= lines_.size()) return {};
    float w = static_cast<float>(lineWidths_[index]);
    float free = textSize_.width - w;
    float x = style_.hAlign == TextHAlign::Left ? 0 : style_.hAlign == TextHAlign::Center ? std::floor(free / 2) : free;
    float skip = static_cast<float>(lineSkip_);
    float top = bitmapOrigin_.y + textSize_.height - static_cast<float>(style_.outlineWidth);
    return {bitmapOrigin_.x + x, top - skip * static_cast<float>(index + 1), w, skip};
}

const Label::Bitmap& Label::bitmap() {
    if (pixelsDirty_) render();
    return bitmap_;
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    if (pixelsDirty_) render();
    if (bitmap_.pixels.empty()) return;
    if (!texture_) texture_ = Texture::create(bitmap_.width, bitmap_.height, bitmap_.pixels);
    // Only the part inside the content rectangle shows (the box cuts off what overflows it).
    Size box = contentSize();
    float w = static_cast<float>(bitmap_.width), h = static_cast<float>(bitmap_.height);
    float x0 = std::max(bitmapOrigin_.x, 0.0f), x1 = std::min(bitmapOrigin_.x + w, box.width);
    float y0 = std::max(bitmapOrigin_.y, 0.0f), y1 = std::min(bitmapOrigin_.y + h, box.height);
    if (x1 <= x0 || y1 <= y0) return;
    PictureDraw p;
    p.texture = texture_.get();
    // Source rows count from the top of the bitmap. Text 80 high at the top of a box 50 high has
    // its origin at -30, so y0 = 0 and y1 = 50, and the source starts at -30 + 80 - 50 = 0: the
    // first 50 rows show.
    p.source = Rect(x0 - bitmapOrigin_.x, bitmapOrigin_.y + h - y1, x1 - x0, y1 - y0);
    p.transform = transform * AffineTransform::translation(x0, y0);
    p.tint = displayedColor();
    p.opacity = displayedOpacity();
    renderer.drawPicture(p);
}

}  // namespace engine
