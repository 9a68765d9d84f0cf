// How deeply a JSON text nests its arrays and objects, counted before it is parsed, so that every
// reader of a JSON file can refuse one that nests deeper than its own format ever does.
#pragma once

#include <string_view>

// Deepest nesting of arrays and objects, counted without parsing (strings skipped); stops counting once
// it passes stopAt.
int jsonNestingDepth(std::string_view text, int stopAt);
