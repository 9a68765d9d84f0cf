// The desktop host's data folder: where settings.sqlite, the unpacked sounds, the promotion cache and
// the analytics file go. The same folder in a window and headless.
//
// chooseDataFolder answers the folder to use: --data-dir's (made absolute), or by the XDG rules
// $XDG_DATA_HOME/semba when XDG_DATA_HOME is an absolute path, else $HOME/.local/share/semba; with
// neither there is none (never a folder under /tmp). The folder is made when missing. Because the app
// writes and cleans up in it as in a folder of its own, a folder that is not (or, through links,
// resolves to one that is not) is refused: "/", the home folder itself, the folders that hold every
// program's data or settings (~/.local, ~/.local/share, ~/.config, ~/.cache, $XDG_DATA_HOME), the top
// folders of the system (/home, /tmp, /var, /opt ...) and the system's own folders with everything
// below them (/usr, /etc, /proc, /sys, /dev, /boot, /bin, /sbin, /lib*, /run).
//
// Earlier builds used ~/.local/share/app in a window: without --data-dir, a folder "app" beside the
// default one that holds a settings.sqlite is moved to the default name once, when that is still free.
#pragma once

#include <string>

struct DataFolder {
    std::string path;   // absolute, without a trailing '/'; empty when refused
    std::string error;  // why it was refused (for the usage error message)
    std::string moved;  // the earlier folder moved to path, if one was
};

// xdgDataHome and home: the environment's values (nullptr when unset).
DataFolder chooseDataFolder(const std::string& given, const char* xdgDataHome, const char* home);
