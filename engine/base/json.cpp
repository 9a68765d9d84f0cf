/*
 * Guards RapidJSON with a linear bracket scan. A text that passes goes to the parser; a refusal at
 * either step leaves the document null and the reason in the error string.
 */
#include "engine/base/json.h"

#include <rapidjson/error/en.h>

#include <algorithm>

namespace engine {

int jsonNestingDepth(std::string_view text, int stopAt) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash shields just the next character, so an escaped quote leaves the string
            // open and brackets after it stay uncounted.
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
            // For a scan limit of 2, four opening brackets return 3 at the third one, which is
            // enough for the caller's comparison.
            if (deepest > stopAt) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool parseJson(std::string_view text, rapidjson::Document& doc, std::string& error, int maxDepth) {
    if (jsonNestingDepth(text, maxDepth) > maxDepth) {
        error = "nested more than " + std::to_string(maxDepth) + " deep";
        doc.SetNull();
        return false;
    }
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        error = rapidjson::GetParseError_En(doc.GetParseError());
        error += " at offset " + std::to_string(doc.GetErrorOffset());
        doc.SetNull();
        return false;
    }
    // On success the error string keeps whatever the caller had in it.
    return true;
}

}  // namespace engine
