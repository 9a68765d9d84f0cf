// The feedback form (dialog 1), shown in place of the rating dialog after one to three stars: a name,
// an e-mail address and a suggestion, a character counter for the field being typed in, and a send
// button that appears once the suggestion is longer than 4 bytes. Sending checks the name and the
// address (each failure shows its message and keeps the texts), hands everything with the stars and
// the device details to the feedback service (services/feedback_service.h, which keeps it for a later
// start if it cannot be delivered), closes the form and thanks the parent. The form takes every touch,
// also while frozen (its first 0.25 s). Nothing typed here is written to the log. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/ref.h"
#include "screens/parents_dialog.h"

namespace engine {
class Button;
class Label;
class MenuItem;
class TextInput;
}  // namespace engine

class DialogFeedback : public ParentsDialog {
public:
    static constexpr int kMaxLength = 999;
    static constexpr size_t kSendAfterBytes = 4;

    // The stars given in the rating dialog (1 to 5), which writes it.
    static int STAR_COUNT;

    static engine::RefPtr<DialogFeedback> create() { return createScreen<DialogFeedback>(); }
    bool init();

    void ButtonSendCallback(engine::MenuItem& button);

    // The whole text is one address: word, an optional "." or "_" and more word characters, "@", a
    // word, then one or more "." + word parts (ASCII word characters). Linear time in the length.
    static bool is_email_valid(std::string_view text);

    engine::TextInput* nameField() const { return _name; }
    engine::TextInput* emailField() const { return _email; }
    engine::TextInput* suggestionField() const { return _suggestion; }

private:
    engine::TextInput* addField(engine::Vec2 at, engine::Size box, const char* placeholder, const char* name);
    void typed(engine::TextInput& field);
    void say(const char* indonesian, const char* english);

    engine::TextInput* _name = nullptr;
    engine::TextInput* _email = nullptr;
    engine::TextInput* _suggestion = nullptr;
    engine::Label* _counter = nullptr;
    engine::Button* _buttonKirim = nullptr;
    int _maxLength = kMaxLength;
};
