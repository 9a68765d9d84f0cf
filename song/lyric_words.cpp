/*
 * Turns JSON text into a map from picture name to strip size and timed words. Size and nesting are
 * tested on the raw text before the parser builds its tree; each line and word is then checked as
 * it is copied out. The first fault returns at once and drops the partly filled map. On success
 * `why` is left untouched, so the returned optional alone tells the outcome.
 */
#include "song/lyric_words.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>

#include "engine/base/json.h"

namespace song {
namespace {

constexpr int kDepth = 5;           // the object, its lines, a line, its words, a word
constexpr double kLongest = 600.0;  // no song track is longer (seconds)

// The member `name` of `value` when it is an object that has one, else null.
const rapidjson::Value* member(const rapidjson::Value& value, const char* name) {
    if (!value.IsObject()) return nullptr;
    auto found = value.FindMember(name);
    return found == value.MemberEnd() ? nullptr : &found->value;
}

// False when the member is absent, not a number or not finite; integers pass too, read as doubles.
bool number(const rapidjson::Value& object, const char* name, double& out) {
    const rapidjson::Value* found = member(object, name);
    if (!found || !found->IsNumber()) return false;
    out = found->GetDouble();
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
    // The iterative flag keeps the parser from recursing per nesting level, and the explicit size
    // is needed because a string_view need not end in a null.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        why = std::string("does not parse: ") + rapidjson::GetParseError_En(doc.GetParseError());
        return std::nullopt;
    }
    // Members are looked up only in objects: asking anything else for its members is a fault.
    const rapidjson::Value* lines = member(doc, "lines");
    if (!lines || !lines->IsArray() || lines->Empty()) {
        why = "has no lines";
        return std::nullopt;
    }
    SungLines out;
    for (const auto& line : lines->GetArray()) {
        const rapidjson::Value* picture = member(line, "picture");
        const rapidjson::Value* words = member(line, "words");
        double width = 0, height = 0;
        // The 1 to 4096 range also keeps the later casts to int in bounds.
        if (!picture || !picture->IsString() || !words || !words->IsArray() || words->Empty() ||
            !number(line, "width", width) || !number(line, "height", height) || width < 1 || height < 1 ||
            width > 4096 || height > 4096) {
            why = "has a line without its picture, size or words";
            return std::nullopt;
        }
        const std::string name = picture->GetString();
        SungLine sung{static_cast<int>(width), static_cast<int>(height), {}};
        for (const auto& word : words->GetArray()) {
            double at = 0, x = 0, w = 0;
            // Half a pixel of overhang absorbs rounding: at width 744 a box ending at 744.4
            // passes, one ending at 744.6 is refused.
            if (!word.IsObject() || !number(word, "at", at) || !number(word, "x", x) || !number(word, "w", w) ||
                at < 0 || at > kLongest || x < 0 || w <= 0 || x + w > width + 0.5) {
                why = "has a word of " + name + " without its onset or outside its picture";
                return std::nullopt;
            }
            // Equal onsets are refused too; the order is checked within one line, not across
            // lines.
            if (!sung.words.empty() && at <= sung.words.back().at) {
                why = "has the words of " + name + " out of order";
                return std::nullopt;
            }
            sung.words.push_back({at, static_cast<float>(x), static_cast<float>(w)});
        }
        // emplace leaves an existing entry alone and returns false in `second`, which exposes a
        // repeated picture.
        if (!out.emplace(name, std::move(sung)).second) {
            why = "names " + name + " twice";
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace song
