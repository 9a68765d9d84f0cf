// Every asset name the product's code spells out is in the manifest and in the built tree.
//
// Usage: semba_asset_names [--list] SOURCE_ROOT MANIFEST [ASSET_DIR]   (SEMBA_ASSET_DIR overrides ASSET_DIR;
// --list prints each name with the paths it stands for)
// Reads the string literals (not the comments) of every .cpp and .h under the product's folders of
// SOURCE_ROOT and takes those that name an asset: a picture (".png"), font (".ttf") or JSON file, or a
// sound ("sfx/..." or "splash/sfx/...", given without ".ogg" as the audio manager takes them). Each is
// resolved as the loaders do and must be a path of MANIFEST and, when ASSET_DIR is given, a file of it:
// - a path under a top folder of the tree ("gfx/", "sfx/", "fonts/", "splash/", "internal/") as it is;
//   any other picture name under "gfx/" (the sprite factory's folder), or else, when the code joins it
//   to a folder of its own at run time, as the last part of some manifest path;
// - a sound as "NAME.ogg", or as the voice of both languages ("sfx/voices_id/..." and "sfx/voices_en/...");
// - a printf pattern ("Gambar%d.png", "Scene%dLirik%c%d.png") or a literal joined to std::to_string()
//   ("NodaKotor" + std::to_string(i) + ".png") must match at least one path, and when it has one number
//   the numbers found must run without a gap (a gap is a missing picture);
// - a name built with the language prefix (the line also spells "EN_", in a "%s" or joined in front)
//   must be there for both languages: without the prefix (Indonesian) and with "EN_".
// Names the app writes or downloads at run time are listed in kRunTimeNames. Prints each missing name
// with its file and line; exit status 1 when one is missing, 2 on a usage error.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kProductFolders[] = {"app",     "services", "core",  "audio", "ui",
                                           "screens", "song",     "games", "promo"};
constexpr const char* kTopFolders[] = {"gfx/", "sfx/", "fonts/", "splash/", "internal/"};
// Files the app makes itself: pictures it saves, the promotion list and pictures it downloads.
constexpr const char* kRunTimeNames[] = {"_tmpCaptured.png", "-%04d%02d%02d-%02d%02d%02d.png",
                                         "unit_%s_ads.png",  "_ads.png",
                                         "LMOAds.json",      "internal/LMOAds.json"};

struct Literal {
    std::string text;
    int line;
};

// The string literals of a C++ source, outside comments (raw strings included).
std::vector<Literal> literalsOf(const std::string& src) {
    std::vector<Literal> out;
    int line = 1;
    for (size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '\n') ++line;
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            --i;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            const size_t end = src.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? src.size() : end + 2;
            line += int(std::count(src.begin() + long(i), src.begin() + long(stop), '\n'));
            i = stop - 1;
        } else if (c == '\'') {
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
        } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
            const size_t open = src.find('(', i);
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const size_t end = src.find(close, open);
            const size_t stop = end == std::string::npos ? src.size() : end + close.size();
            line += int(std::count(src.begin() + long(i), src.begin() + long(stop), '\n'));
            i = stop - 1;
        } else if (c == '"') {
            Literal lit{"", line};
            for (++i; i < src.size() && src[i] != '"'; ++i) {
                if (src[i] == '\\' && i + 1 < src.size()) ++i;
                lit.text += src[i];
            }
            out.push_back(std::move(lit));
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            while (i + 1 < src.size() && (std::isalnum(static_cast<unsigned char>(src[i + 1])) || src[i + 1] == '_'))
                ++i;
        }
    }
    return out;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
bool underTopFolder(const std::string& name) {
    return std::any_of(std::begin(kTopFolders), std::end(kTopFolders),
                       [&](const char* f) { return startsWith(name, f); });
}
bool isSound(const std::string& name) { return startsWith(name, "sfx/") || startsWith(name, "splash/sfx/"); }
bool isAssetName(const std::string& name) {
    if (name.find('<') != std::string::npos || name.find("HILANG") != std::string::npos) return false;
    if (isSound(name)) return !endsWith(name, "/");
    for (const char* ext : {".png", ".ttf", ".json"})
        if (endsWith(name, ext) && name.size() > std::string(ext).size()) return true;
    return false;
}

// The language variants of a resolved path: as it is, and with "EN_" before its last part.
std::string english(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t at = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, at) + "EN_" + path.substr(at);
}

std::string withoutPrefix(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t at = slash == std::string::npos ? 0 : slash + 1;
    return path.compare(at, 3, "EN_") == 0 ? path.substr(0, at) + path.substr(at + 3) : path;
}

class Checker {
public:
    Checker(std::set<std::string> manifest, std::string assetDir, bool list)
        : manifest_(std::move(manifest)), assetDir_(std::move(assetDir)), list_(list) {}

    // Checks one name spelt in `where`; `lineText` is the line it stands on.
    void check(const std::string& name, const std::string& lineText, const std::string& where) {
        const bool languageBuilt = lineText.find("\"EN_\"") != std::string::npos;
        if (name.find('%') != std::string::npos)
            checkPattern(name, languageBuilt, where);
        else
            checkName(name, languageBuilt, where);
        ++checked_;
    }

    int checked() const { return checked_; }
    int missing() const { return missing_; }

private:
    bool present(const std::string& path) const {
        return manifest_.count(path) && (assetDir_.empty() || fs::is_regular_file(fs::path(assetDir_) / path));
    }
    bool isFolder(const std::string& name) const {
        const auto next = manifest_.lower_bound(name + "/");
        return next != manifest_.end() && startsWith(*next, name + "/") &&
               (assetDir_.empty() || fs::is_directory(fs::path(assetDir_) / name));
    }
    void report(const std::string& where, const std::string& what) {
        std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
        ++missing_;
    }

    // The paths a plain name may stand for, best first (see the header).
    std::vector<std::string> candidates(const std::string& name) const {
        if (isSound(name)) {
            if (endsWith(name, ".ogg")) return {name};
            const std::string rest = name.substr(name.find("sfx/") + 4);
            return {name + ".ogg", "sfx/voices_id/" + rest + ".ogg"};
        }
        if (underTopFolder(name)) return {name};
        std::vector<std::string> out = {"gfx/" + name};
        for (const auto& path : manifest_)
            if (endsWith(path, "/" + name)) out.push_back(path);
        return out;
    }
    // What a found path needs beside it: a voice its other language, a name built with the language
    // prefix its other language.
    std::vector<std::string> needed(const std::string& path, bool languageBuilt) const {
        std::vector<std::string> out = {path};
        if (startsWith(path, "sfx/voices_id/")) out.push_back("sfx/voices_en/" + path.substr(14));
        if (languageBuilt) {
            const std::string plain = withoutPrefix(path);
            out.push_back(plain == path ? english(path) : plain);
        }
        return out;
    }

    void checkName(const std::string& name, bool languageBuilt, const std::string& where) {
        if (isFolder(name)) return;  // a folder the code looks into (the voices)
        for (const auto& path : candidates(name)) {
            if (!present(path)) continue;
            for (const auto& need : needed(path, languageBuilt)) {
                if (!present(need)) report(where, "\"" + name + "\": " + need + " is missing");
                if (list_) std::printf("%s: \"%s\" -> %s\n", where.c_str(), name.c_str(), need.c_str());
            }
            return;
        }
        report(where, "\"" + name + "\" is missing (looked for " + candidates(name).front() + ")");
    }

    void checkPattern(const std::string& pattern, bool languageBuilt, const std::string& where) {
        // The pattern as a regular expression: numbers become a group, letters a letter; a "%s" is the
        // language prefix on a line that spells "EN_", any text within one folder otherwise.
        std::string re;
        int numbers = 0;
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] != '%') {
                if (std::string("\\^$.|?*+()[]{}").find(pattern[i]) != std::string::npos) re += '\\';
                re += pattern[i];
                continue;
            }
            while (i + 1 < pattern.size() && std::string("zlh").find(pattern[i + 1]) != std::string::npos) ++i;
            const char conv = i + 1 < pattern.size() ? pattern[++i] : '%';
            if (conv == 'd' || conv == 'u' || conv == 'i') {
                re += "([0-9]+)";
                ++numbers;
            } else if (conv == 'c') {
                re += "[A-Za-z]";
            } else {
                re += languageBuilt && conv == 's' ? "(?:EN_)?" : "[^/]*";
            }
        }
        // Where the pattern stands in a path: whole (a top folder or a sound), else under "gfx/" or
        // after a folder the code puts in front of it.
        const bool whole = isSound(pattern) || underTopFolder(pattern);
        const std::regex match((whole ? "^" : "(?:^gfx/|/)") + re + "$");
        std::vector<std::string> matches;
        std::set<long> found;
        for (const auto& path : manifest_) {
            std::string subject = path;
            if (isSound(pattern)) {
                if (!endsWith(subject, ".ogg")) continue;
                subject.resize(subject.size() - 4);
                if (startsWith(subject, "sfx/voices_id/")) subject = "sfx/" + subject.substr(14);
            }
            std::smatch m;
            if (!std::regex_search(subject, m, match)) continue;
            matches.push_back(path);
            if (numbers == 1) found.insert(std::stol(m[1].str()));
        }
        if (matches.empty()) {
            report(where, "\"" + pattern + "\" matches no path");
            return;
        }
        for (const auto& path : matches)
            for (const auto& need : needed(path, languageBuilt)) {
                if (!present(need)) report(where, "\"" + pattern + "\": " + need + " is missing");
                if (list_) std::printf("%s: \"%s\" -> %s\n", where.c_str(), pattern.c_str(), need.c_str());
            }
        for (long n = found.empty() ? 0 : *found.begin(); !found.empty() && n < *found.rbegin(); ++n)
            if (!found.count(n))
                report(where, "\"" + pattern + "\": number " + std::to_string(n) + " is missing between " +
                                  std::to_string(*found.begin()) + " and " + std::to_string(*found.rbegin()));
    }

    std::set<std::string> manifest_;
    std::string assetDir_;
    bool list_ = false;
    int checked_ = 0;
    int missing_ = 0;
};

std::set<std::string> readManifest(const std::string& path) {
    std::set<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.insert(line.substr(0, line.find('\t')));
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage = "Usage: semba_asset_names [--list] SOURCE_ROOT MANIFEST [ASSET_DIR]\n";
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("%s", kUsage);
        return 0;
    }
    const bool list = argc >= 2 && std::string(argv[1]) == "--list";
    if (list) {
        --argc;
        ++argv;
    }
    if (argc < 3 || argc > 4 || argv[1][0] == '-') {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const fs::path root = argv[1];
    const auto manifest = readManifest(argv[2]);
    if (manifest.empty()) {
        std::fprintf(stderr, "semba_asset_names: no paths in %s\n", argv[2]);
        return 2;
    }
    // SEMBA_ASSET_DIR names another built tree, as for the other tests; without one only the manifest
    // is read.
    const char* env = std::getenv("SEMBA_ASSET_DIR");
    std::string assetDir = env && *env ? env : argc == 4 ? argv[3] : "";
    if (!assetDir.empty() && !fs::is_directory(assetDir)) {
        std::printf("semba_asset_names: no built tree in %s; the manifest alone is read\n", assetDir.c_str());
        assetDir.clear();
    }
    Checker checker(manifest, assetDir, list);
    // "Name" + std::to_string(...) [+ ".png"]: a numbered name joined at run time.
    const std::regex joined(R"re("([^"]*)"\s*\+\s*std::to_string\([^;]*?\)\s*(?:\+\s*"([^"]*)")?)re");
    std::vector<fs::path> files;
    for (const char* folder : kProductFolders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
            if (entry.is_regular_file() && (entry.path().extension() == ".cpp" || entry.path().extension() == ".h"))
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string src((std::istreambuf_iterator<char>(in)), {});
        const auto lines = linesOf(src);
        const std::string rel = fs::relative(file, root).string();
        // The joined names first; their pieces are not names of their own.
        std::set<std::pair<int, std::string>> pieces;
        for (size_t i = 0; i < lines.size(); ++i) {
            const size_t comment = lines[i].find("//");
            const std::string code = lines[i].substr(0, comment);
            for (std::sregex_iterator m(code.begin(), code.end(), joined), end; m != end; ++m) {
                const std::string name = (*m)[1].str() + "%d" + (*m)[2].str();
                if (!isAssetName(name)) continue;
                checker.check(name, lines[i], rel + ":" + std::to_string(i + 1));
                pieces.insert({int(i + 1), (*m)[1].str()});
                pieces.insert({int(i + 1), (*m)[2].str()});
            }
        }
        for (const auto& lit : literalsOf(src)) {
            if (pieces.count({lit.line, lit.text})) continue;
            if (std::find(std::begin(kRunTimeNames), std::end(kRunTimeNames), lit.text) != std::end(kRunTimeNames))
                continue;
            if (isAssetName(lit.text))
                checker.check(lit.text, lines[size_t(lit.line - 1)], rel + ":" + std::to_string(lit.line));
        }
    }
    if (checker.checked() == 0) {
        std::fprintf(stderr, "semba_asset_names: no asset names found under %s\n", root.c_str());
        return 2;
    }
    if (checker.missing() > 0) {
        std::fprintf(stderr, "semba_asset_names: %d of %d names the code loads are missing\n", checker.missing(),
                     checker.checked());
        return 1;
    }
    std::printf("semba_asset_names: all %d asset names the code spells out are in the manifest%s\n", checker.checked(),
                assetDir.empty() ? "" : " and the built tree");
    return 0;
}
