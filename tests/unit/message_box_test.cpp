/*
 * Checks that a message box in headless mode keeps its title and text in a list that can be read
 * back and emptied, and writes one log line tagged MessageBox.
 */
#include "engine/platform/message_box.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {
using engine::MessageBox;

TEST(MessageBox, HeadlessMessagesAreRecordedAndLogged) {
    MessageBox::setHeadless(true);
    // The shown list and the captured log belong to no object here, so both are emptied first; a
    // leftover entry would break the counts of one.
    MessageBox::clearShown();
    engine::logging::startCapture();
    engine::logging::clearCaptured();
    MessageBox::show("Connection Failed", "Could not connect to server.\nCheck your internet connection");
    engine::logging::stopCapture();
    auto shown = MessageBox::shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Connection Failed");
    EXPECT_EQ(shown[0].text, "Could not connect to server.\nCheck your internet connection");
    auto lines = engine::logging::captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].tag, "MessageBox");
    MessageBox::clearShown();
    EXPECT_TRUE(MessageBox::shown().empty());
}

}  // namespace
