/*
 * Finds the word boxes on a lyric strip by scanning its SVG as plain text, without an XML parser.
 * The picture's size comes from the svg tag; the path elements are then walked in document order,
 * and each filled letter's transform and outline become a horizontal span in picture pixels.
 * Consecutive letters of one fill merge into a run, and the boxes are worked out last because an
 * edge depends on the run after it. A letter that cannot be read fails the whole strip.
 */
#include "tools/lyric-words/lyric_words.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace lyric_words {
namespace {

// The value of attribute `name` in the element text `element`, or nothing.
std::optional<std::string_view> attribute(std::string_view element, std::string_view name) {
    // The leading space makes the name match whole: without it "d" would also be found inside
    // id="..." and "width" inside stroke-width="...".
    std::string key(" ");
    key.append(name).append("=\"");
    const auto at = element.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const auto from = at + key.size(), to = element.find('"', from);
    if (to == std::string_view::npos) return std::nullopt;
    return element.substr(from, to - from);
}

// Reads the next number of `text` from `at` on, skipping separators.
std::optional<double> number(std::string_view text, size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == ',')) ++at;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // from_chars stops at the first character that cannot continue the number, so "10-5" reads as
    // 10 and then, on the next call, -5.
    if (ec != std::errc()) return std::nullopt;
    at = static_cast<size_t>(end - text.data());
    return value;
}

// The smallest and largest x of a path's points (absolute commands M L H V C S Q T Z, as the letter
// outlines are written; control points count, which can only widen the span a little).
std::optional<std::pair<double, double>> xSpan(std::string_view d) {
    // Inverted on purpose: the first x read replaces both, and low > high at the end means that no
    // x was seen.
    double low = 1e18, high = -1e18;
    size_t at = 0;
    char command = 0;
    while (true) {
        while (at < d.size() && d[at] == ' ') ++at;
        if (at >= d.size()) break;
        // Without a new letter the previous command stays in force, so "L 1 2 3 4" is read as two
        // L points. Numbers before any command end in the default case.
        if (std::isalpha(static_cast<unsigned char>(d[at]))) command = d[at++];
        int pairs = 0;
        bool onlyX = false, onlyY = false;
        switch (command) {
            case 'Z': continue;
            case 'M':
            case 'L':
            case 'T': pairs = 1; break;
            case 'S':
            case 'Q': pairs = 2; break;
            case 'C': pairs = 3; break;
            case 'H': onlyX = true; break;
            case 'V': onlyY = true; break;
            default: return std::nullopt;
        }
        const int count = onlyX || onlyY ? 1 : 2 * pairs;
        for (int i = 0; i < count; ++i) {
            auto value = number(d, at);
            if (!value) return std::nullopt;
            // Coordinates come as x y pairs, so the even ones are x. V's single number is a y: it
            // is read to move on but does not count.
            if (onlyX || (!onlyY && i % 2 == 0)) low = std::min(low, *value), high = std::max(high, *value);
        }
    }
    if (low > high) return std::nullopt;
    return std::pair{low, high};
}

// translate(X,Y) scale(S) ... : X and S.
std::optional<std::pair<double, double>> placement(std::string_view transform) {
    // The caller maps a path's x to X + S * x; S stays 1 when there is no scale, and Y is not
    // needed.
    const auto t = transform.find("translate("), s = transform.find("scale(");
    if (t == std::string_view::npos) return std::nullopt;
    size_t at = t + 10;
    auto x = number(transform, at);
    double scale = 1;
    if (s != std::string_view::npos) {
        at = s + 6;
        auto value = number(transform, at);
        if (!value) return std::nullopt;
        scale = *value;
    }
    if (!x) return std::nullopt;
    return std::pair{*x, scale};
}

}  // namespace

std::optional<Strip> measureStrip(std::string_view svg, std::string& error) {
    Strip strip;
    const auto open = svg.find("<svg");
    const auto close = open == std::string_view::npos ? open : svg.find('>', open);
    if (close == std::string_view::npos) {
        error = "no <svg> element";
        return std::nullopt;
    }
    const auto head = svg.substr(open, close - open);
    for (auto [name, out] : {std::pair{"width", &strip.width}, std::pair{"height", &strip.height}}) {
        auto value = attribute(head, name);
        size_t at = 0;
        // Only the leading number counts, so "744px" gives 744; a fraction is cut off below.
        auto n = value ? number(*value, at) : std::nullopt;
        if (!n || *n <= 0) {
            error = std::string("the picture has no ") + name;
            return std::nullopt;
        }
        *out = static_cast<int>(*n);
    }

    struct Run {
        std::string colour;
        double low, high;
    };
    std::vector<Run> runs;
    for (size_t at = svg.find("<path"); at != std::string_view::npos; at = svg.find("<path", at + 1)) {
        const auto end = svg.find("/>", at);
        if (end == std::string_view::npos) break;
        const auto element = svg.substr(at, end - at);
        const auto fill = attribute(element, "fill");
        if (!fill || attribute(element, "stroke")) continue;  // outlines and shadows
        const auto transform = attribute(element, "transform");
        const auto d = attribute(element, "d");
        const auto place = transform ? placement(*transform) : std::nullopt;
        const auto span = d ? xSpan(*d) : std::nullopt;
        if (!place || !span) {
            error = "a letter path at byte " + std::to_string(at) + " cannot be read";
            return std::nullopt;
        }
        // value_or: both are known to be there; it keeps an optimising compiler from doubting it.
        const auto [offset, scale] = place.value_or(std::pair{0.0, 0.0});
        const auto [from, to] = span.value_or(std::pair{0.0, 0.0});
        // For example, translate(100,0) scale(0.5) puts a letter spanning 20..60 at 110..130.
        const double low = offset + scale * from, high = offset + scale * to;
        // Only the latest run is compared, so a colour may return later: red, blue, red makes
        // three words. Fills are compared as text.
        if (!runs.empty() && runs.back().colour == *fill) {
            runs.back().low = std::min(runs.back().low, low);
            runs.back().high = std::max(runs.back().high, high);
        } else {
            runs.push_back({std::string(*fill), low, high});
        }
    }
    if (runs.empty()) {
        error = "no filled letters";
        return std::nullopt;
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        // Neighbours share the same midpoint, so the boxes leave no gap or overlap. Runs at 10..50
        // and 70..120 on a strip 200 wide give boxes 0..60 and 60..200.
        const double left = i == 0 ? 0.0 : (runs[i - 1].high + runs[i].low) / 2;
        const double right = i + 1 == runs.size() ? strip.width : (runs[i].high + runs[i + 1].low) / 2;
        strip.words.push_back({left, right - left});
    }
    return strip;
}

}  // namespace lyric_words
