// semba_pack: packs the resource archive. Reads a list of "NAME<TAB>SOURCE" lines (NAME = path inside the
// archive, a NAME ending in '/' is a directory and has no SOURCE), encrypts every entry with the password
// (fixed part + variable part from the build settings), inserts the marker at the configured position and
// writes the archive and the password file (the variable part).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>

#include "config/settings.h"
#include "tools/assetformat/file_io.h"
#include "tools/assetformat/resource_archive.h"
#include "tools/assetformat/usage.h"

// Everything is collected and encrypted in memory, and the two output files are written last, so a
// bad list line, an unreadable source or a marker clash leaves earlier outputs untouched.
int main(int argc, char** argv) {
    CLI::App app{"Pack the password-protected resource archive"};
    std::string listPath, output, passwordOut;
    app.add_option("--list", listPath, "entry list: NAME<TAB>SOURCE per line")->required();
    app.add_option("--out", output, "archive file to write")->required();
    app.add_option("--password-out", passwordOut, "file to write the password's variable part to")->required();
    SEMBA_PARSE_COMMAND_LINE(app, argc, argv)

    std::ifstream list(listPath);
    if (!list) {
        std::fprintf(stderr, "semba_pack: cannot read %s\n", listPath.c_str());
        return 1;
    }
    std::vector<assetformat::ArchiveEntry> entries;
    for (std::string line; std::getline(list, line);) {
        // Blank lines and lines starting with '#' are skipped, so an entry name cannot begin with
        // '#'.
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        // Without a tab, find gives npos and substr takes the whole line, so a directory can be
        // listed as just "pictures/".
        assetformat::ArchiveEntry entry{line.substr(0, tab), {}};
        // The empty test must come first, since front() needs at least one character. ".." is
        // refused anywhere in the name, so "a..b" is turned down as well.
        if (entry.name.empty() || entry.name.front() == '/' || entry.name.find("..") != std::string::npos) {
            std::fprintf(stderr, "semba_pack: unsafe entry name '%s'\n", entry.name.c_str());
            return 1;
        }
        // For a directory, any text after the tab is ignored and the entry keeps its empty
        // content.
        if (entry.name.back() != '/') {
            const std::string source = tab == std::string::npos ? "" : line.substr(tab + 1);
            auto bytes = assetformat::readFile(source);
            if (!bytes) {
                std::fprintf(stderr, "semba_pack: cannot read %s for %s\n", source.c_str(), entry.name.c_str());
                return 1;
            }
            entry.bytes = std::move(*bytes);
        }
        entries.push_back(std::move(entry));
    }

    namespace cfg = semba::settings;
    // The order, fixed part then variable part, is the one the reader uses to rebuild the
    // password, so it cannot change on one side alone.
    const std::string password = std::string(cfg::kArchivePasswordFixed) + std::string(cfg::kArchivePasswordVariable);
    std::string why;
    const auto zip = assetformat::packArchive(entries, password, &why);
    if (!zip) {
        std::fprintf(stderr, "semba_pack: %s\n", why.c_str());
        return 1;
    }
    // The marker goes in after the ZIP is complete, because it shifts every byte behind it. A
    // marker already occurring earlier would be the one the reader removes, which would leave the
    // real one in place.
    const auto marked = assetformat::insertMarker(*zip, cfg::kArchiveMarker, cfg::kArchiveMarkerPosition);
    if (!marked) {
        std::fprintf(stderr,
                     "semba_pack: the marker occurs in the archive before its insert position; "
                     "choose another archive_marker in config/settings.json\n");
        return 1;
    }
    const std::string_view variable = cfg::kArchivePasswordVariable;
    // The password file gets exactly the variable part, without a line end: the reader takes the
    // file's whole text, so an added newline would become part of the password. The archive is
    // written first, and if that fails the password file is not touched.
    if (!assetformat::writeFile(output, *marked) ||
        !assetformat::writeFile(passwordOut,
                                std::span(reinterpret_cast<const uint8_t*>(variable.data()), variable.size()))) {
        std::fprintf(stderr, "semba_pack: cannot write %s or %s\n", output.c_str(), passwordOut.c_str());
        return 1;
    }
    std::printf("semba_pack: %zu entries, %zu bytes\n", entries.size(), marked->size());
    return 0;
}
