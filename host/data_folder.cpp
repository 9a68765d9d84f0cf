/*
 * Settles which directory the desktop host may write to and makes it. A given path wins; otherwise
 * the place is derived from the two environment values, and an older folder may be renamed into
 * it. The candidate is then checked twice, as written and after following links, and directories
 * are created only when both checks pass. The outcome travels in one DataFolder, whose path stays
 * empty whenever error is set.
 */
#include "host/data_folder.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "config/settings.h"

namespace fs = std::filesystem;

namespace {

// The system's own folders: neither they nor anything below them is a data folder.
constexpr std::array<std::string_view, 13> kSystemTrees = {
    "/usr", "/etc", "/proc", "/sys", "/dev", "/boot", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/run"};
// Folders shared by everything below them: refused themselves, their subfolders are fine.
constexpr std::array<std::string_view, 12> kSharedFolders = {
    "/", "/home", "/root", "/tmp", "/var", "/var/tmp", "/opt", "/srv", "/mnt", "/media", "/var/lib", "/var/cache"};

// Compares whole path components, not characters: /usr/share/x uses up all of /usr and matches,
// while /usrdata differs in its first name and does not.
bool isAtOrBelow(const fs::path& path, std::string_view top) {
    const fs::path folder(top);
    return std::mismatch(path.begin(), path.end(), folder.begin(), folder.end()).second == folder.end();
}

// Why the app cannot take `path` (absolute and normal) as its own; empty when it can.
std::string refusal(const fs::path& path, const fs::path& home, const char* xdgDataHome) {
    for (auto top : kSystemTrees)
        if (isAtOrBelow(path, top)) return "it is a system folder";
    for (auto shared : kSharedFolders)
        if (path == fs::path(shared)) return "it is a folder every program shares";
    if (!home.empty()) {
        if (path == home) return "it is the home folder itself";
        for (const char* shared : {".local", ".local/share", ".config", ".cache"})
            if (path == home / shared) return "it holds every program's data";
    }
    if (xdgDataHome && xdgDataHome[0] == '/' && path == fs::path(xdgDataHome).lexically_normal())
        return "it holds every program's data";
    return {};
}

fs::path normal(const fs::path& path) {
    fs::path p = path.lexically_normal();
    // A trailing slash counts as an extra empty component and would make == fail against the
    // folder lists. The root has no relative part and stays as it is.
    if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();  // "a/b/" -> "a/b"
    return p;
}

}  // namespace

DataFolder chooseDataFolder(const std::string& given, const char* xdgDataHome, const char* home) {
    DataFolder out;
    std::error_code ec;
    const fs::path homePath = home && home[0] == '/' ? normal(home) : fs::path();
    fs::path folder;
    if (!given.empty()) {
        folder = normal(fs::absolute(given, ec));
    } else {
        fs::path base;
        if (xdgDataHome && xdgDataHome[0] == '/')
            base = normal(xdgDataHome);
        else if (!homePath.empty())
            base = homePath / ".local/share";
        else {
            out.error =
                "no data folder: neither XDG_DATA_HOME nor HOME is set to an absolute path; give one with "
                "--data-dir";
            return out;
        }
        folder = base / semba::settings::kAppShortName;
        const fs::path earlier = base / "app";
        // Links are not followed here: a dangling link at the new name counts as taken, and a
        // linked "app" stays where it is. If the rename fails, moved stays empty.
        if (!fs::exists(fs::symlink_status(folder, ec)) && fs::is_directory(fs::symlink_status(earlier, ec)) &&
            fs::is_regular_file(fs::symlink_status(earlier / "settings.sqlite", ec))) {
            fs::rename(earlier, folder, ec);
            if (!ec) out.moved = earlier.string();
        }
    }
    const auto refuse = [&](const fs::path& p, const std::string& why) {
        out.error = "the data folder " + p.string() + " is refused: " + why;
        return out;
    };
    if (auto why = refusal(folder, homePath, xdgDataHome); !why.empty()) return refuse(folder, why);
    // Through links it may lead somewhere else: that place must be one the app can take too, and is
    // checked before anything is made there.
    const fs::path real = fs::weakly_canonical(folder, ec);
    // Home is resolved too, so both sides are compared in the same form: if /home/ana links to
    // /data/ana, a folder given as /data/ana is still recognised as home.
    const fs::path realHome = homePath.empty() ? homePath : fs::weakly_canonical(homePath, ec);
    if (auto why = refusal(real, realHome, xdgDataHome); !why.empty())
        return refuse(folder, why + " (it leads to " + real.string() + ")");
    fs::create_directories(folder, ec);
    // The state on disk decides: a folder that was already there passes, a file at that name
    // fails.
    if (!fs::is_directory(folder, ec)) {
        out.error = "cannot create the data folder " + folder.string();
        return out;
    }
    out.path = folder.string();
    return out;
}
