// Label: text drawn with a TrueType font (SDL2_ttf), laid out in an optional box.
//
// The font file is read once per path through engine::FileService (so encrypted fonts work) and kept
// in memory for as long as the process runs; sizes are in design units (one per pixel at 1:1). With a
// box (dimensions) the text wraps at its width, at spaces (a word too long for a line breaks between
// characters) or, with LineBreak::Character, anywhere; explicit "\n" always breaks. Overflow:
// Clip cuts what does not fit the box; Shrink lowers the font size until the text fits the box without
// breaking a word; ResizeHeight keeps the width and grows the height to the text when it needs more.
// Without a box the label is as big as its text. The content size is the box (or the text's size);
// the anchor starts at the centre. Alignment places the lines in the box.
//
// The text colour (with its alpha) and the outline are part of the rendered picture; the node's
// colour and opacity tint it further when drawn. The picture is rendered when first drawn after a
// change and cached until the next change. A missing font logs one line per path and draws nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/node.h"

namespace engine {

class Texture;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };
enum class TextOverflow { Clip, Shrink, ResizeHeight };
enum class LineBreak { Word, Character };

struct LabelStyle {
    std::string font;  // path for the file service
    float fontSize = 24;
    Size dimensions;  // 0 x 0: no box; width only: wraps, height follows the text
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
    TextOverflow overflow = TextOverflow::Clip;
    LineBreak lineBreak = LineBreak::Word;
    bool bold = false;
    Color4B textColor{255, 255, 255, 255};
    int outlineWidth = 0;  // 0 = none
    Color4B outlineColor{0, 0, 0, 255};
};

class Label : public Node {
public:
    Label();
    ~Label() override;
    static RefPtr<Label> create(std::string text, LabelStyle style);
    // Forgets every opened font (and every remembered missing one); labels open them again when drawn.
    static void clearFontCache();
    static RefPtr<Label> create(std::string text, std::string font, float fontSize, Size dimensions = {},
                                TextHAlign hAlign = TextHAlign::Left, TextVAlign vAlign = TextVAlign::Top);

    void setString(std::string text);
    const std::string& string() const { return text_; }
    void setStyle(LabelStyle style);
    const LabelStyle& style() const { return style_; }

    void setFont(std::string path);
    void setFontSize(float size);
    void setDimensions(Size box);
    Size dimensions() const { return style_.dimensions; }
    void setHorizontalAlignment(TextHAlign align);
    void setVerticalAlignment(TextVAlign align);
    void setOverflow(TextOverflow overflow);
    void setLineBreak(LineBreak mode);
    void setBold(bool on);
    void setTextColor(Color4B color);
    void enableOutline(Color4B color, int width);
    void disableOutline();

    // False when the font could not be read or opened.
    bool hasFont() const { return hasFont_; }
    // The size the text is set in: the font size, or less when shrunk into the box.
    float shownFontSize() const { return shownSize_; }
    // The laid-out lines, top to bottom.
    const std::vector<std::string>& lines() const { return lines_; }
    // The size of the laid-out text itself (may differ from the content size).
    Size textSize() const { return textSize_; }
    // Where line `index` sits in node space (its inked width and its line height).
    Rect lineBounds(size_t index) const;

    // The rendered text: premultiplied ARGB32, rows top to bottom, textSize() pixels (rendered now if
    // it changed).
    struct Bitmap {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
    };
    const Bitmap& bitmap();
    // Where the bitmap's lower-left corner sits in node space.
    Vec2 bitmapOrigin() const { return bitmapOrigin_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* kindName() const override { return "Label"; }

private:
    void relayout();
    void render();

    std::string text_;
    LabelStyle style_;
    bool hasFont_ = false;
    float shownSize_ = 0;
    std::vector<std::string> lines_;
    std::vector<int> lineWidths_;
    int lineSkip_ = 0;
    Size textSize_;
    Vec2 bitmapOrigin_;
    Bitmap bitmap_;
    bool pixelsDirty_ = true;
    RefPtr<Texture> texture_;
};

}  // namespace engine
