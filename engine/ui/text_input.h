// TextInput: a one-field text editor for forms (name, e-mail, a longer message).
//
// Tapping the field attaches the keyboard to it (the host's SDL text input is started when a window
// exists); tapping anywhere else detaches it. Only the attached field receives typed text: UTF-8 from
// EventDispatcher::text (the desktop host forwards SDL_TEXTINPUT there, the headless driver's typeText
// goes the same way) and the Backspace key, which deletes the last character. Enter inserts a line
// break when the field allows them, otherwise it detaches. Every insertion and deletion asks its
// handler first (answer false to refuse it) and reports the change afterwards. The maximum length
// counts characters (UTF-8 code points); typing beyond it is cut off.
//
// The text is shown by a Label child in the field's box (content size): the placeholder in its colour
// while the text is empty, the text in the text colour otherwise, with the field's alignment and line
// breaking; a blinking caret follows the text while attached. A field with no box grows with its
// text. Design units. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/input/event_dispatcher.h"
#include "engine/scene/label.h"

namespace engine {

class TextInput : public Node {
public:
    TextInput();
    ~TextInput() override;
    static RefPtr<TextInput> create(std::string placeholder, std::string font, float fontSize, Size box = {});

    void setText(std::string text);
    const std::string& text() const { return text_; }
    // Length in characters.
    size_t length() const;
    void setPlaceholder(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholderColor(Color4B color);
    void setTextColor(Color4B color);
    void setFont(std::string path, float size);
    // 0 = no limit.
    void setMaxLength(size_t characters) { maxLength_ = characters; }
    size_t maxLength() const { return maxLength_; }
    void setAlignment(TextHAlign h, TextVAlign v);
    void setLineBreak(LineBreak mode);
    void setAllowsLineBreaks(bool on) { allowsNewlines_ = on; }
    void setBox(Size box);

    // Asked before text goes in (the text about to be inserted) or comes out (the character about to
    // be deleted); false refuses it.
    std::function<bool(TextInput&, const std::string&)> onInsert;
    std::function<bool(TextInput&, const std::string&)> onDelete;
    // After every change made by typing.
    std::function<void(TextInput&)> onChanged;
    std::function<void(TextInput&)> onAttach;
    std::function<void(TextInput&)> onDetach;

    void attach();
    void detach();
    bool isAttached() const;
    // The attached field, if any.
    static TextInput* attached();

    // The typing entry points (also what the listeners call).
    void insertText(const std::string& utf8);
    void deleteBackward();

    Label* label() const { return label_.get(); }
    bool isCaretShown() const { return caretShown_; }
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    const char* kindName() const override { return "TextInput"; }

private:
    void refresh();

    std::string text_, placeholder_;
    Color4B textColor_{0, 0, 0, 255}, placeholderColor_{166, 166, 166, 255};
    size_t maxLength_ = 0;
    bool allowsNewlines_ = false;
    bool fixedBox_ = false;
    RefPtr<Label> label_;
    RefPtr<Node> caret_;
    RefPtr<TouchListener> touch_;
    RefPtr<TextListener> textListener_;
    RefPtr<KeyboardListener> keys_;
    float blink_ = 0;
    bool caretShown_ = false;
};

}  // namespace engine
