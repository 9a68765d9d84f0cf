/*
 * Edits one UTF-8 string from typed text, Backspace and Enter, and shows it with a label and a
 * caret. A file-wide pointer names the one attached field; each field listens for itself but acts
 * on text and keys only while that pointer names it. Typing runs through insertText() and
 * deleteBackward(), which ask the handler, change the string, call refresh() to place label and
 * caret, and then report. setText() changes the string without asking or reporting.
 */
#include "engine/ui/text_input.h"

#include <SDL.h>

#include "engine/platform/director.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

TextInput* gAttached = nullptr;
constexpr float kBlinkSeconds = 0.5f;

size_t utf8Count(std::string_view s) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character, so counting the others counts characters:
    // C3 A9 is two bytes but one character.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The first `chars` characters of s.
std::string utf8Prefix(const std::string& s, size_t chars) {
    size_t i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Stops at the start of the first character too many, not right after the last wanted
            // one starts, so that one keeps its continuation bytes.
            if (chars == 0) break;
            --chars;
        }
    }
    return s.substr(0, i);
}

// A thin bar in the text colour.
class Caret : public Node {
public:
    Color4B color{0, 0, 0, 255};
    void draw(Renderer& renderer, const AffineTransform& transform) override {
        Size s = contentSize();
        Color4B c = color;
        // Scales the colour's alpha by the node's opacity: 200 at opacity 128 draws with 100.
        c.a = static_cast<uint8_t>(c.a * displayedOpacity() / 255);
        renderer.fillRect(Rect(0, 0, s.width, s.height), transform, c);
    }
    const char* kindName() const override { return "Caret"; }
};

}  // namespace

TextInput::TextInput()
    : label_(make<Label>()),
      caret_(make<Caret>()),
      touch_(TouchListener::create()),
      textListener_(TextListener::create()),
      keys_(KeyboardListener::create()) {
    label_->setAnchorPoint({0, 0});
    addChild(label_);
    caret_->setVisible(false);
    addChild(caret_, 1);
    // With two fields, the order in which they see a tap does not matter: either the old one
    // detaches itself, or attach() on the new one detaches it.
    touch_->onBegan = [this](const Touch& t) {
        if (takesTouchAt(t.location))
            attach();
        else if (isAttached())
            detach();
        return false;  // others still see the touch
    };
    textListener_->onText = [this](const std::string& utf8) {
        if (isAttached()) insertText(utf8);
    };
    keys_->onPressed = [this](KeyCode key) {
        if (!isAttached()) return;
        if (key == KeyCode::Backspace) deleteBackward();
        // Goes through insertText() so that the rule for line breaks stands in one place.
        if (key == KeyCode::Enter) insertText("\n");
    };
    auto& dispatcher = Director::get().eventDispatcher();
    dispatcher.addListener(touch_, this);
    dispatcher.addListener(textListener_, this);
    dispatcher.addListener(keys_, this);
}

TextInput::~TextInput() {
    // Without this, attached() and the next attach() would reach a destroyed field.
    if (gAttached == this) gAttached = nullptr;
}

RefPtr<TextInput> TextInput::create(std::string placeholder, std::string font, float fontSize, Size box) {
    auto input = make<TextInput>();
    input->placeholder_ = std::move(placeholder);
    input->setFont(std::move(font), fontSize);
    input->setBox(box);
    return input;
}

size_t TextInput::length() const { return utf8Count(text_); }

void TextInput::setText(std::string text) {
    text_ = maxLength_ > 0 ? utf8Prefix(text, maxLength_) : std::move(text);
    refresh();
}

void TextInput::setPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    refresh();
}
void TextInput::setPlaceholderColor(Color4B color) {
    placeholderColor_ = color;
    refresh();
}
void TextInput::setTextColor(Color4B color) {
    textColor_ = color;
    // The cast holds because the constructor makes caret_ a Caret and nothing here replaces it.
    static_cast<Caret*>(caret_.get())->color = color;
    refresh();
}

void TextInput::setFont(std::string path, float size) {
    // Edits a copy of the whole style, so settings other than font and size survive.
    LabelStyle style = label_->style();
    style.font = std::move(path);
    style.fontSize = size;
    label_->setStyle(std::move(style));
    refresh();
}

void TextInput::setAlignment(TextHAlign h, TextVAlign v) {
    label_->setHorizontalAlignment(h);
    label_->setVerticalAlignment(v);
    refresh();
}

void TextInput::setLineBreak(LineBreak mode) {
    label_->setLineBreak(mode);
    refresh();
}

void TextInput::setBox(Size box) {
    // Both sides must be positive; a box of 200 by 0 counts as no box.
    fixedBox_ = box.width > 0 && box.height > 0;
    label_->setDimensions(fixedBox_ ? box : Size{});
    refresh();
}

void TextInput::refresh() {
    bool empty = text_.empty();
    label_->setString(empty ? placeholder_ : text_);
    label_->setTextColor(empty ? placeholderColor_ : textColor_);
    setContentSize(label_->contentSize());
    // The caret stands after the last character (at the start while the placeholder shows).
    float height = std::max(label_->style().fontSize, 1.0f);
    Vec2 at;
    if (empty) {
        // The placeholder's first line only supplies the place where typing will start: its left
        // edge, middle or right edge, by alignment.
        Rect first = label_->lineBounds(0);
        at = {first.minX(), first.maxY() - height};
        if (label_->style().hAlign == TextHAlign::Center) at.x = first.midX();
        if (label_->style().hAlign == TextHAlign::Right) at.x = first.maxX();
        if (label_->lines().empty()) at = {0, contentSize().height - height};
    } else {
        Rect last = label_->lineBounds(label_->lines().size() - 1);
        // The caret hangs from the top of the last line: with maxY 50 and a font size of 24 its
        // lower edge is at 26.
        at = {last.maxX() + 1, last.maxY() - height};
    }
    caret_->setContentSize({2, height});
    caret_->setPosition(at);
}

bool TextInput::isAttached() const { return gAttached == this; }
TextInput* TextInput::attached() { return gAttached; }

void TextInput::attach() {
    if (isAttached()) return;
    // The old field goes first, so its onDetach runs before this onAttach, and its stop of SDL
    // text input cannot undo the start below.
    if (gAttached) gAttached->detach();
    gAttached = this;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
    blink_ = 0;
    caretShown_ = true;
    caret_->setVisible(true);
    if (onAttach) onAttach(*this);
}

void TextInput::detach() {
    if (!isAttached()) return;
    // Cleared before the handler runs, so onDetach sees the field as detached and a nested
    // detach() returns at once.
    gAttached = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    caretShown_ = false;
    caret_->setVisible(false);
    if (onDetach) onDetach(*this);
}

void TextInput::insertText(const std::string& utf8) {
    if (utf8.empty()) return;
    if (utf8 == "\n" && !allowsNewlines_) {
        detach();
        return;
    }
    std::string piece = utf8;
    if (maxLength_ > 0) {
        size_t have = length();
        if (have >= maxLength_) return;
        // Only the room left is filled: with a limit of 10 and 8 characters present, "abcd"
        // becomes "ab". The handler below is asked about this shortened piece.
        piece = utf8Prefix(piece, maxLength_ - have);
    }
    if (onInsert && !onInsert(*this, piece)) return;
    text_ += piece;
    refresh();
    // Restarts the blink so the caret stays visible while typing. These methods can also be called
    // on a field that is not attached, which must show no caret.
    blink_ = 0;
    caretShown_ = isAttached();
    caret_->setVisible(caretShown_);
    if (onChanged) onChanged(*this);
}

void TextInput::deleteBackward() {
    if (text_.empty()) return;
    // Walks back over continuation bytes to the start of the last character, so a two-byte
    // character goes as a whole.
    size_t start = text_.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
    std::string gone = text_.substr(start);
    if (onDelete && !onDelete(*this, gone)) return;
    text_.erase(start);
    refresh();
    blink_ = 0;
    caretShown_ = isAttached();
    caret_->setVisible(caretShown_);
    if (onChanged) onChanged(*this);
}

void TextInput::update(float dt) {
    if (!isAttached()) return;
    blink_ += dt;
    if (blink_ >= kBlinkSeconds) {
        // Subtracting keeps the remainder and the rhythm even: 0.51 leaves 0.01 for the next
        // phase.
        blink_ -= kBlinkSeconds;
        caretShown_ = !caretShown_;
    }
    caret_->setVisible(caretShown_);
}

void TextInput::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void TextInput::onExit() {
    // Detaches while the node is still entered, so typing does not go on reaching a field that has
    // left the scene.
    detach();
    Node::onExit();
}

}  // namespace engine
