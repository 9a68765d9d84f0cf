// Reading JSON that comes from outside the program (stored values, downloaded lists, data files).
//
// parseJson parses with RapidJSON's iterative parser, which keeps its state on the heap, so no nesting
// can overflow the stack, and first checks that arrays and objects nest at most maxDepth deep (a cheap
// scan that skips strings): a text of a million brackets is refused before a million values are made.
// Any thread.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace engine {

// Deeper than anything this program writes or reads.
inline constexpr int kMaxJsonDepth = 64;

// Deepest nesting of arrays and objects, counted without parsing (strings skipped); stops counting once
// it passes stopAt.
int jsonNestingDepth(std::string_view text, int stopAt);

// Parses text into doc; false (with what went wrong in `error`) for malformed or too deeply nested text.
bool parseJson(std::string_view text, rapidjson::Document& doc, std::string& error, int maxDepth = kMaxJsonDepth);

}  // namespace engine
