/*
 * Asks gsettings for the animation setting through a pipe and reports animations as off only when
 * the trimmed answer is exactly "false".
 */
#include "host/desktop_motion.h"

#include <cstdio>
#include <string>

bool animationsOffIn(std::string_view answer) {
    const auto begin = answer.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return false;
    const auto end = answer.find_last_not_of(" \t\r\n");
    return answer.substr(begin, end - begin + 1) == "false";
}

bool desktopAnimationsOff() {
    FILE* pipe =
        popen("timeout 2 gsettings get org.gnome.desktop.interface enable-animations 2>/dev/null </dev/null", "r");
    if (!pipe) return false;
    std::string answer;
    char buffer[64];
    while (answer.size() < 256) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, pipe);
        if (n == 0) break;
        answer.append(buffer, n);
    }
    const int status = pclose(pipe);
    // timeout exits with 124 when it stops the program, so a slow or failed query counts as
    // animations on.
    return status == 0 && animationsOffIn(answer);
}
