// Label: wrapping, shrinking into the box, growing in height, alignment, outline, colours, and fonts
// read through the file service.
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/log.h"
#include "engine/platform/file_service.h"
#include "engine/scene/label.h"
#include "engine/testing/driver.h"

using namespace engine;

namespace {

// Full path to a real font among the fixtures, so the sizes measured below come from actual
// glyphs.
const std::string kFont = std::string(SEMBA_FIXTURE_DIR) + "/fonts/ComicNeue-Bold.otf";

// The default box is 0 by 0, which means no box: the label takes the size of its text. A height of
// 0 alone leaves only the height free.
LabelStyle style(float size, Size box = {}) {
    LabelStyle s;
    s.font = kFont;
    s.fontSize = size;
    s.dimensions = box;
    return s;
}

// Counts covered pixels whose colour is close to (r, g, b).
int pixelsNear(const Label::Bitmap& b, uint8_t r, uint8_t g, uint8_t bl) {
    int n = 0;
    for (uint32_t p : b.pixels) {
        // The top byte is the alpha. Skipping pixels below 250 leaves out the empty background and
        // the soft edges of the glyphs, whose colours are blends.
        if ((p >> 24) < 250) continue;
        // Accepts 40 either way. The 40 is added on both sides instead of subtracted, because
        // these values are unsigned and v - 40 would wrap for a small v.
        auto near = [](uint32_t v, uint8_t want) { return v + 40 >= want && v <= want + 40u; };
        if (near((p >> 16) & 0xFF, r) && near((p >> 8) & 0xFF, g) && near(p & 0xFF, bl)) ++n;
    }
    return n;
}

TEST(Label, WithoutABoxItIsAsBigAsItsText) {
    Driver driver;
    auto label = Label::create("Hello", style(40));
    ASSERT_TRUE(label->hasFont());
    EXPECT_EQ(label->lines(), std::vector<std::string>{"Hello"});
    EXPECT_GT(label->textSize().width, 60);
    EXPECT_LT(label->textSize().width, 200);
    EXPECT_GE(label->textSize().height, 40);
    EXPECT_EQ(label->contentSize(), label->textSize());
    EXPECT_EQ(label->anchorPoint(), Vec2(0.5f, 0.5f));
    auto two = Label::create("Hello\nthere", style(40));
    EXPECT_EQ(two->lines().size(), 2u);
    // Twice the height of one line, with 1 to spare for rounding.
    EXPECT_NEAR(two->textSize().height, 2 * label->textSize().height, 1);
}

TEST(Label, WrapsAtSpacesOrAnywhereWithinTheBoxWidth) {
    Driver driver;
    struct Case {
        std::string text;
        LineBreak mode;
        size_t minLines;
    } cases[] = {
        {"the cow jumps over the big red barn", LineBreak::Word, 3},
        {"Silahkanisikansarananda-tanpaspasi", LineBreak::Character, 3},
        {"Silahkanisikansarananda-tanpaspasi", LineBreak::Word, 3},  // a long word still breaks
    };
    for (const Case& c : cases) {
        // Width 160 and no height, so lines wrap at the width and the label grows downwards as far
        // as needed.
        LabelStyle s = style(30, {160, 0});
        s.lineBreak = c.mode;
        auto label = Label::create(c.text, s);
        EXPECT_GE(label->lines().size(), c.minLines) << c.text;
        std::string joined;
        for (auto& line : label->lines()) {
            joined += line;
            // Each line is laid out again without a box, which gives its real width; the wrapped
            // label would report only the size of the whole text.
            auto one = Label::create(line, style(30));
            EXPECT_LE(one->textSize().width, 160) << "line '" << line << "' overflows";
        }
        // A break at a space drops that space, so the first line plus a space must be how the text
        // begins. "the cow" passes, while a cut inside the word, "the co", fails because a w
        // follows and not a space.
        if (c.mode == LineBreak::Word && c.text.find(' ') != std::string::npos) {
            const std::string& first = label->lines().front();
            EXPECT_EQ(c.text.compare(0, first.size() + 1, first + " "), 0) << "breaks fall between words";
        } else {
            // Also taken for the long word in Word mode: without spaces to break at, it is cut
            // between characters, and the joined lines must give back the text.
            EXPECT_EQ(joined, c.text) << "character breaks lose nothing";
        }
        EXPECT_EQ(label->contentSize().width, 160);
        EXPECT_EQ(label->contentSize().height, label->textSize().height) << "no box height: follows the text";
    }
}

TEST(Label, ShrinksIntoItsBoxOnlyWhenTheTextDoesNotFit) {
    Driver driver;
    LabelStyle s = style(60, {300, 60});
    s.overflow = TextOverflow::Shrink;
    s.hAlign = TextHAlign::Center;
    s.vAlign = TextVAlign::Center;
    s.bold = true;
    auto big = Label::create("Selamat Datang Teman", s);
    EXPECT_LT(big->shownFontSize(), 60);
    EXPECT_GT(big->shownFontSize(), 10);
    EXPECT_LE(big->textSize().width, 300);
    EXPECT_LE(big->textSize().height, 60);
    EXPECT_EQ(big->contentSize(), Size(300, 60));
    // One point larger would not fit: the largest fitting size is chosen.
    LabelStyle larger = s;
    larger.fontSize = big->shownFontSize() + 1;
    larger.overflow = TextOverflow::Clip;
    auto check = Label::create("Selamat Datang Teman", larger);
    EXPECT_TRUE(check->textSize().width > 300 || check->textSize().height > 60 || check->lines().size() > 1);

    LabelStyle tall = s;
    // The same 60-point style in a box 100 high: the short text fits, so the size must stay as
    // asked.
    tall.dimensions = {300, 100};
    auto small = Label::create("Hi", tall);
    EXPECT_EQ(small->shownFontSize(), 60);
    // Kept before setString, which changes the size shown by the same label.
    float before = big->shownFontSize();
    big->setString("Hi");
    EXPECT_GT(big->shownFontSize(), before) << "a change of text lays out again";
    EXPECT_LT(big->shownFontSize(), 60) << "60-unit type needs more than 60 units of line height";
}

TEST(Label, GrowsInHeightWhenTheTextNeedsIt) {
    Driver driver;
    LabelStyle s = style(26, {176, 80});
    s.overflow = TextOverflow::ResizeHeight;
    s.hAlign = TextHAlign::Center;
    auto label = Label::create("Mewarnai", s);
    // One word at size 26 fits, so the box keeps its 80: the given height is a minimum that
    // ResizeHeight only exceeds when needed.
    EXPECT_EQ(label->contentSize(), Size(176, 80));
    label->setString("Rawat hewan lucu di peternakan kami");
    EXPECT_GT(label->lines().size(), 2u);
    EXPECT_EQ(label->contentSize().width, 176);
    EXPECT_GT(label->contentSize().height, 80);
    EXPECT_EQ(label->contentSize().height, label->textSize().height);
}

TEST(Label, AlignmentPlacesTheTextInTheBox) {
    Driver driver;
    struct Case {
        TextHAlign h;
        TextVAlign v;
    } cases[] = {{TextHAlign::Left, TextVAlign::Top},
                 {TextHAlign::Center, TextVAlign::Center},
                 {TextHAlign::Right, TextVAlign::Bottom}};
    for (const Case& c : cases) {
        LabelStyle s = style(20, {100, 30});
        s.hAlign = c.h;
        s.vAlign = c.v;
        auto label = Label::create("0/999", s);
        Size t = label->textSize();
        // The origin is the lower left corner of the text picture within the box, with y pointing
        // up, so text at the top starts at 30 minus its height.
        Vec2 o = label->bitmapOrigin();
        // Halves are rounded down so that the picture starts on a whole unit: a text 43 wide
        // leaves 57, and 28.5 becomes 28.
        float wantX = c.h == TextHAlign::Left     ? 0
                      : c.h == TextHAlign::Center ? std::floor((100 - t.width) / 2)
                                                  : 100 - t.width;
        // Here the gap above the text is rounded down, so an odd unit ends up below it: a text 25
        // high leaves 5, which gives 2 above and an origin of 30 - 2 - 25 = 3.
        float wantY = c.v == TextVAlign::Top      ? 30 - t.height
                      : c.v == TextVAlign::Center ? 30 - std::floor((30 - t.height) / 2) - t.height
                                                  : 0;
        EXPECT_EQ(o.x, wantX);
        EXPECT_EQ(o.y, wantY);
    }
}

TEST(Label, RendersInItsTextColourWithAnOutlineAround) {
    Driver driver;
    LabelStyle s = style(40);
    s.textColor = {255, 0, 0, 255};
    auto plain = Label::create("Moo", s);
    const Label::Bitmap& b = plain->bitmap();
    // The picture has one pixel per unit of text width. Asserted first, since the pixel counts
    // below mean little for a picture of the wrong size.
    ASSERT_EQ(b.width, static_cast<int>(plain->textSize().width));
    EXPECT_GT(pixelsNear(b, 255, 0, 0), 100);
    // Transparent pixels do not count as black here, because pixelsNear skips them by their alpha.
    EXPECT_EQ(pixelsNear(b, 0, 0, 0), 0);

    s.outlineWidth = 2;
    s.outlineColor = {0, 0, 0, 255};
    auto outlined = Label::create("Moo", s);
    // An outline of 2 adds 2 on the left and 2 on the right.
    EXPECT_EQ(outlined->textSize().width, plain->textSize().width + 4);
    EXPECT_GT(pixelsNear(outlined->bitmap(), 0, 0, 0), 100);
    EXPECT_GT(pixelsNear(outlined->bitmap(), 255, 0, 0), 100);

    plain->setTextColor({0, 0, 255, 255});
    EXPECT_EQ(pixelsNear(plain->bitmap(), 255, 0, 0), 0) << "the cached picture is remade after a change";
    EXPECT_GT(pixelsNear(plain->bitmap(), 0, 0, 255), 100);
}

// Serves one font under a name no other test uses (fonts stay open for the whole run), from memory,
// as a decrypting service would.
class MemoryFonts : public FileService {
public:
    // Counts requests for unknown names too. The one known name is read from the real font file by
    // the base class, and any other gives nullopt, as a missing file would.
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name) override {
        ++reads;
        if (name == "fonts/served_from_memory.ttf") return FileService::readBytes(kFont);
        return std::nullopt;
    }
    // Static, because the service object itself is handed over to FileService::install and the
    // test keeps no pointer to it.
    static inline int reads = 0;
};

TEST(Label, FontsComeThroughTheFileServiceAndAMissingOneIsLoggedOnce) {
    Driver driver;
    MemoryFonts::reads = 0;
    FileService::install(std::make_unique<MemoryFonts>());
    auto label = Label::create("Terima kasih", "fonts/served_from_memory.ttf", 30);
    // The second label uses the same font name, so it must be served from the font already loaded;
    // the count stays at 1.
    auto again = Label::create("Thank You", "fonts/served_from_memory.ttf", 30);
    EXPECT_TRUE(label->hasFont());
    EXPECT_EQ(MemoryFonts::reads, 1) << "one read per font file";

    auto missing = Label::create("x", "fonts/none.ttf", 30, {100, 40});
    // Changing the text lays the label out again and needs the font a second time, yet the missing
    // file may be logged only once.
    missing->setString("y");
    EXPECT_FALSE(missing->hasFont());
    // Without a font there is no text to measure, so the label keeps the box it was given and its
    // picture stays empty.
    EXPECT_EQ(missing->contentSize(), Size(100, 40));
    EXPECT_TRUE(missing->bitmap().pixels.empty());
    int lines = 0;
    for (auto& l : driver.logLines()) lines += l.text.find("fonts/none.ttf") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // The file service is global; the plain one goes back in so that later tests can read files
    // again.
    FileService::install(std::make_unique<FileService>());
}

}  // namespace

#include "render_test_support.h"

namespace {

TEST(LabelGolden, ShrunkIntoItsBoxCentredWithOutline) {
    Driver driver;
    auto root = Node::create();
    LabelStyle s = style(60, {300, 60});
    s.overflow = TextOverflow::Shrink;
    s.hAlign = TextHAlign::Center;
    s.vAlign = TextVAlign::Center;
    s.bold = true;
    s.textColor = {255, 220, 40, 255};
    s.outlineWidth = 2;
    s.outlineColor = {0, 0, 0, 255};
    auto label = Label::create("Selamat Datang Teman", s);
    // Centred here, the 300 by 60 box covers x 20 to 320 and y 20 to 80. The second label covers y
    // 95 to 125, so the two do not overlap in the frame.
    label->setPosition(170, 50);
    root->addChild(label);
    // A second label, tinted and half transparent through the node, in a box too small: cut off.
    LabelStyle c = style(28, {120, 30});
    auto clipped = Label::create("Old MacDonald had a farm", c);
    clipped->setColor({120, 255, 120});
    clipped->setOpacity(160);
    clipped->setPosition(80, 110);
    root->addChild(clipped);
    auto frame = rendertest::render(*root, 340, 140);
    // Small rendering differences are accepted: up to 40 pixels may be off by more than the
    // tolerance of 8 before the comparison fails.
    rendertest::expectGolden(frame, "label_shrunk", {.tolerance = 8, .maxBadPixels = 40});
}

}  // namespace
