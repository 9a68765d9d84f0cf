/*
 * Reads a promotion list in two stages: the text as a whole must parse as a JSON object, then the
 * entries of "ads" are judged one by one. Text that fails the first stage gives an empty vector
 * and a log line, while a bad entry costs only itself.
 */
#include "promo/ad_list.h"

#include <algorithm>

#include "engine/base/json.h"
#include "engine/base/log.h"

namespace {
constexpr const char* kTag = "LumoCrossAds";

}  // namespace

// The ranges are ASCII and the length counts bytes, so a dot, a slash or an accented letter is
// refused; 64 characters pass, 65 do not.
bool isSafeUnitName(std::string_view name) {
    if (name.empty() || name.size() > static_cast<size_t>(kMaxUnitNameLength)) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::vector<AdUnit> parseAdList(std::string_view json) {
    std::vector<AdUnit> units;
    // Only an object can be a list; nothing else is handed to the parser.
    const size_t first = json.find_first_not_of(" \t\r\n");
    // Blank text gives npos, which must be tested before json[first] is read.
    if (first == std::string_view::npos || json[first] != '{') {
        engine::log(kTag, "the list is not a JSON object; ignored");
        return units;
    }
    rapidjson::Document doc;
    std::string error;
    if (!engine::parseJson(json, doc, error, kMaxListDepth)) {
        engine::log(kTag, "the list cannot be read (%s); ignored", error.c_str());
        return units;
    }
    if (!doc.IsObject()) {
        engine::log(kTag, "the list is not a JSON object; ignored");
        return units;
    }
    auto ads = doc.FindMember("ads");
    if (ads == doc.MemberEnd()) return units;
    if (!ads->value.IsArray()) {
        engine::log(kTag, "\"ads\" is not an array; ignored");
        return units;
    }
    for (const auto& unit : ads->value.GetArray()) {
        if (!unit.IsObject()) continue;
        AdUnit ad;
        auto id = unit.FindMember("id_unit");
        if (id != unit.MemberEnd() && id->value.IsInt()) ad.idUnit = id->value.GetInt();
        auto name = unit.FindMember("name_unit");
        if (name != unit.MemberEnd() && name->value.IsString())
            ad.nameUnit.assign(name->value.GetString(), name->value.GetStringLength());
        // A missing or non-string name is still empty here and is refused too.
        if (!isSafeUnitName(ad.nameUnit)) {
            engine::log(kTag, "unit %d skipped: its name is not 1 to %d letters, digits, '-' or '_'", ad.idUnit,
                        kMaxUnitNameLength);
            continue;
        }
        auto image = unit.FindMember("url_image");
        if (image != unit.MemberEnd() && image->value.IsString()) {
            ad.urlImage.assign(image->value.GetString(), image->value.GetStringLength());
            ad.hasImage = true;
        }
        units.push_back(std::move(ad));
    }
    return units;
}
