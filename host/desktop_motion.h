// What the desktop says about motion: GNOME's interface setting enable-animations, read once at start
// through the gsettings program (bounded to two seconds). Calm mode follows it until a grown-up
// chooses (grown_up::setCalmModeDefault). Without a desktop, or without gsettings, the answer is that
// animations are on. Main thread, at start-up.
#pragma once

#include <string_view>

// Whether the desktop asks for no animations.
bool desktopAnimationsOff();
// The same, from what `gsettings get org.gnome.desktop.interface enable-animations` printed.
bool animationsOffIn(std::string_view gsettingsAnswer);
