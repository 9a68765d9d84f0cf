// The link opener: opens a web address in the user's browser, outside the app.
//
// On the desktop the address is handed to xdg-open (or the program set with setProgram) as its one
// argument, started directly without a shell, so nothing in the address is interpreted. Headless (the
// default when no display is present; tests and the headless driver set it) the address is only
// recorded. Only http and https addresses are opened; anything else is refused with a log line. Never
// waits for the browser. Main thread.
#pragma once

#include <functional>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LinkOpener {
public:
    [[nodiscard]] static bool open(std::string_view url);

    // A host that opens links itself (a phone's host application) installs its own opener; it gets
    // the checked address and answers whether it was opened. Empty: the desktop program above.
    using Handler = std::function<bool(const std::string& url)>;
    static void setHandler(Handler handler);

    static void setHeadless(bool headless);
    static bool headless();
    // The program started with the address (default "xdg-open", found on PATH).
    static void setProgram(std::string program);
    // Addresses opened so far in headless mode, oldest first.
    static std::vector<std::string> opened();
    static void clearOpened();
};

}  // namespace engine
