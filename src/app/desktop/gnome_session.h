#pragma once
// GNOME's desktop, where the wallpaper plays through the Shell extension lumoraplay@lumoraplay.org:
// it starts `lumoraplay daemon --gnome-shell`, whose plain windows (one per monitor) it shows as
// each monitor's background, since GNOME offers no layer shell.

// Whether the session is GNOME's, as XDG_CURRENT_DESKTOP (a colon-separated list) says.
bool InGnomeSession();

// What to do on GNOME, where a layer surface cannot be had.
inline constexpr const char* kGnomeShellHint =
        "on GNOME the wallpaper plays through the Shell extension: enable it with `gnome-extensions enable "
        "lumoraplay@lumoraplay.org` (after logging out and in once, after installing), and it runs the daemon for you";
