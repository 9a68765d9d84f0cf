#include "song/lyric_words.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>

#include "engine/base/json.h"

namespace song {
namespace {

constexpr int kDepth = 5;           // the object, its lines, a line, its words, a word
constexpr double kLongest = 600.0;  // no song track is longer (seconds)

bool number(const rapidjson::Value& object, const char* name, double& out) {
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsNumber()) return false;
    out = member->value.GetDouble();
    return std::isfinite(out);
}

}  // namespace

std::optional<SungLines> parseLyricWords(std::string_view text, std::string& why) {
    if (text.size() > kMaxLyricWordsFile) {
        why = "larger than " + std::to_string(kMaxLyricWordsFile) + " bytes";
        return std::nullopt;
    }
    if (engine::jsonNestingDepth(text, kDepth) > kDepth) {
        why = "nests deeper than " + std::to_string(kDepth) + " levels";
        return std::nullopt;
    }
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        why = std::string("does not parse: ") + rapidjson::GetParseError_En(doc.GetParseError());
        return std::nullopt;
    }
    auto lines = doc.IsObject() ? doc.FindMember("lines") : doc.MemberEnd();
    if (!doc.IsObject() || lines == doc.MemberEnd() || !lines->value.IsArray() || lines->value.Empty()) {
        why = "has no lines";
        return std::nullopt;
    }
    SungLines out;
    for (const auto& line : lines->value.GetArray()) {
        auto picture = line.IsObject() ? line.FindMember("picture") : line.MemberEnd();
        auto words = line.IsObject() ? line.FindMember("words") : line.MemberEnd();
        double width = 0, height = 0;
        if (picture == line.MemberEnd() || !picture->value.IsString() || words == line.MemberEnd() ||
            !words->value.IsArray() || words->value.Empty() || !number(line, "width", width) ||
            !number(line, "height", height) || width < 1 || height < 1 || width > 4096 || height > 4096) {
            why = "has a line without its picture, size or words";
            return std::nullopt;
        }
        const std::string name = picture->value.GetString();
        SungLine sung{static_cast<int>(width), static_cast<int>(height), {}};
        for (const auto& word : words->value.GetArray()) {
            double at = 0, x = 0, w = 0;
            if (!word.IsObject() || !number(word, "at", at) || !number(word, "x", x) || !number(word, "w", w) ||
                at < 0 || at > kLongest || x < 0 || w <= 0 || x + w > width + 0.5) {
                why = "has a word of " + name + " without its onset or outside its picture";
                return std::nullopt;
            }
            if (!sung.words.empty() && at <= sung.words.back().at) {
                why = "has the words of " + name + " out of order";
                return std::nullopt;
            }
            sung.words.push_back({at, static_cast<float>(x), static_cast<float>(w)});
        }
        if (!out.emplace(name, std::move(sung)).second) {
            why = "names " + name + " twice";
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace song
