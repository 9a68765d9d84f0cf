// The promotion list's format: {"ads": [{"id_unit": 7, "name_unit": "x", "url_image": "https://..."}]}.
//
// parseAdList reads a list from outside: it refuses (with a log line) text that nests deeper than
// kMaxListDepth or is not a JSON object, parses iteratively (no recursion per level), and keeps, in
// list order, the units whose name is safe as part of a file name (isSafeUnitName); a missing or
// non-integer id is 0, a missing picture address is "". A text without "ads" gives no units. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct AdUnit {
    int idUnit = 0;
    std::string nameUnit;
    std::string urlImage;
    bool hasImage = false;  // "url_image" was given
};

inline constexpr int kMaxUnitNameLength = 64;
inline constexpr int kMaxListDepth = 32;

// 1 to 64 letters, digits, '-' or '_'.
bool isSafeUnitName(std::string_view name);
std::vector<AdUnit> parseAdList(std::string_view json);
