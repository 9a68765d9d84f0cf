/*
 * Counts open brackets in one pass, tracking quotes and backslashes so that brackets inside
 * strings do not count.
 */
#include "core/json_depth.h"

#include <algorithm>

int jsonNestingDepth(std::string_view text, int stopAt) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // With stopAt 2, "[[[[" returns 3 at the third bracket, so a result above stopAt means
            // too deep.
            if (deepest > stopAt) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
