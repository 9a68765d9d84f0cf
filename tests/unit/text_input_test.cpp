// Text input: typing through the dispatcher's text path, attach and detach by touch, notifications
// that can refuse, the length limit, deletion of whole characters, placeholder and caret.
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "engine/ui/text_input.h"

using namespace engine;

namespace {

const std::string kFont = std::string(SEMBA_FIXTURE_DIR) + "/fonts/ComicNeue-Bold.otf";

// The handlers installed here accept everything and record it, so a test that needs a refusal
// replaces the handler on its own field.
struct Form : ::testing::Test {
    Driver driver;
    RefPtr<Scene> scene = Scene::create();
    RefPtr<TextInput> name, suggestion;
    std::vector<std::string> inserted, deleted;
    int changes = 0;

    // Runs before each test; no field is attached at the end of it, so every test has to tap a
    // field before its typing can land.
    void SetUp() override {
        name = TextInput::create("Please fill in your name", kFont, 30, {300, 40});
        name->setPosition(100, 500);  // covers (100..400, 500..540)
        suggestion = TextInput::create("Please fill in your suggestions", kFont, 30, {500, 200});
        suggestion->setPosition(100, 200);  // covers (100..600, 200..400)
        suggestion->setLineBreak(LineBreak::Character);
        suggestion->setAllowsLineBreaks(true);
        for (auto* f : {name.get(), suggestion.get()}) {
            f->setTextColor({0, 0, 0, 255});
            f->setPlaceholderColor({166, 166, 166, 255});
            f->setMaxLength(999);
            f->onInsert = [this](TextInput&, const std::string& t) {
                inserted.push_back(t);
                return true;
            };
            f->onDelete = [this](TextInput&, const std::string& t) {
                deleted.push_back(t);
                return true;
            };
            f->onChanged = [this](TextInput&) { ++changes; };
            scene->addChild(f);
        }
        driver.runScene(scene);
    }
};

TEST_F(Form, TypedTextGoesOnlyIntoTheFieldThatWasTapped) {
    driver.typeText("lost");
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(changes, 0) << "nothing is attached yet";

    // The point (150, 520) lies in the name box only, since the suggestion box ends at y = 400.
    driver.tap(Vec2{150, 520});
    EXPECT_TRUE(name->isAttached());
    driver.typeText("Budi");
    EXPECT_EQ(name->text(), "Budi");
    // The insert handler is asked once per character rather than once per typed run, which is why
    // four letters give four entries and four change notifications.
    EXPECT_EQ(inserted, (std::vector<std::string>{"B", "u", "d", "i"}));
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(name->label()->string(), "Budi");
    EXPECT_EQ(name->label()->style().textColor, (Color4B{0, 0, 0, 255}));

    driver.tap(Vec2{300, 300});
    EXPECT_FALSE(name->isAttached());
    EXPECT_TRUE(suggestion->isAttached());
    driver.typeText("Bagus");
    EXPECT_EQ(suggestion->text(), "Bagus");
    EXPECT_EQ(name->text(), "Budi");

    // The point (800, 700) is outside both boxes, and a touch that hits no field takes the
    // attachment away.
    driver.tap(Vec2{800, 700});
    EXPECT_EQ(TextInput::attached(), nullptr);
    driver.typeText("x");
    EXPECT_EQ(suggestion->text(), "Bagus");
}

TEST_F(Form, BackspaceDeletesWholeCharactersAndAsksFirst) {
    driver.tap(Vec2{150, 520});
    driver.typeText("Sapi \xC3\xA9\xF0\x9F\x90\x84");  // e-acute and a cow: 2- and 4-byte characters
    // Length counts characters, not bytes: four letters, a space, the e-acute and the cow make 7,
    // while the string holds 11 bytes.
    EXPECT_EQ(name->length(), 7u);
    driver.typeText("\b");
    EXPECT_EQ(deleted.back(), "\xF0\x9F\x90\x84");
    driver.typeText("\b");
    EXPECT_EQ(deleted.back(), "\xC3\xA9");
    EXPECT_EQ(name->text(), "Sapi ");
    // Replacing the handler also stops the recording, so nothing after this line may rely on the
    // deleted list.
    name->onDelete = [](TextInput&, const std::string&) { return false; };
    driver.typeText("\b\b");
    EXPECT_EQ(name->text(), "Sapi ") << "a refused deletion leaves the text";
    name->onDelete = nullptr;
    // Seven backspaces meet five characters, so the last two also show that deleting from an empty
    // field is harmless. A null handler counts as consent.
    driver.typeText("\b\b\b\b\b\b\b");
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(name->label()->string(), "Please fill in your name") << "the placeholder comes back";
    EXPECT_EQ(name->label()->style().textColor, (Color4B{166, 166, 166, 255}));
}

TEST_F(Form, RefusedInsertionsAndTheLengthLimitKeepTheTextShort) {
    driver.tap(Vec2{150, 520});
    // Each typed character is judged alone, so refusing the ampersand still lets its neighbours
    // in.
    name->onInsert = [](TextInput&, const std::string& t) { return t != "&"; };
    driver.typeText("a&b");
    EXPECT_EQ(name->text(), "ab");
    name->setMaxLength(4);
    // Two of the four places are taken, so "cdef" is cut to "cd" instead of being refused as a
    // whole.
    name->insertText("cdef");  // a pasted run is cut to what fits
    EXPECT_EQ(name->text(), "abcd");
    driver.typeText("g");
    EXPECT_EQ(name->text(), "abcd");
    EXPECT_EQ(name->length(), 4u);
}

TEST_F(Form, EnterBreaksTheLineWhereAllowedAndOtherwiseFinishes) {
    driver.tap(Vec2{300, 300});
    driver.typeText("one");
    // Enter is sent as a key press here, not through the typed text, and the field turns it into a
    // newline itself.
    driver.keyPress(KeyCode::Enter);
    driver.typeText("two");
    EXPECT_EQ(suggestion->text(), "one\ntwo");
    EXPECT_EQ(suggestion->label()->lines().size(), 2u);

    driver.tap(Vec2{150, 520});
    // This field was never given permission for line breaks, so the same key detaches it and adds
    // nothing.
    driver.keyPress(KeyCode::Enter);
    EXPECT_FALSE(name->isAttached());
    EXPECT_EQ(name->text(), "");
}

TEST_F(Form, FixedBoxWrapsLongTextWithoutGrowingAndTheCaretBlinks) {
    driver.tap(Vec2{300, 300});
    // There is no space in the run, so only the character line break chosen in the fixture can
    // wrap it.
    std::string longText(120, 'w');
    driver.typeText(longText);
    EXPECT_EQ(suggestion->contentSize(), Size(500, 200)) << "the field keeps its box";
    EXPECT_GT(suggestion->label()->lines().size(), 2u) << "broken between characters, no spaces needed";
    EXPECT_TRUE(suggestion->isCaretShown());
    // The caret is shown for half a second and hidden for the next, so a full blink takes one
    // second.
    driver.runFor(0.5);
    EXPECT_FALSE(suggestion->isCaretShown());
    driver.runFor(0.5);
    EXPECT_TRUE(suggestion->isCaretShown());
    suggestion->detach();
    EXPECT_FALSE(suggestion->isCaretShown());
}

TEST_F(Form, RemovingTheAttachedFieldDetachesIt) {
    driver.tap(Vec2{150, 520});
    // The fixture's own reference keeps the field alive, so it is the removal from the scene that
    // detaches it, not its destruction.
    name->removeFromParent();
    EXPECT_EQ(TextInput::attached(), nullptr);
    driver.typeText("abc");
    EXPECT_EQ(suggestion->text(), "");
}

}  // namespace
