// The message box: a short native notice (title and text) that never holds up the frame loop.
//
// On the desktop the box is shown by SDL on a thread of its own, so the frame loop keeps running while
// it is open. Headless (the default when no display is present; tests and the headless driver set it)
// the message is only recorded. Every message is also written to the log. Main thread.
#pragma once

#include <functional>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class MessageBox {
public:
    struct Message {
        std::string title;
        std::string text;
    };

    static void show(std::string_view title, std::string_view text);

    // A host that shows notices itself (a phone's host application) installs its own; it gets every
    // message that is not recorded headless. Empty: SDL's message box on a thread of its own.
    using Handler = std::function<void(const Message& message)>;
    static void setHandler(Handler handler);

    static void setHeadless(bool headless);
    static bool headless();
    // Messages shown so far in headless mode, oldest first.
    static std::vector<Message> shown();
    static void clearShown();
};

}  // namespace engine
