/*
 * Compares the entries of XDG_CURRENT_DESKTOP whole, so "ubuntu:GNOME" matches while
 * "GNOME-Classic" alone does not; an unset or empty variable gives false.
 */
#include "app/desktop/gnome_session.h"

#include <cstdlib>
#include <string_view>

bool InGnomeSession() {
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    if (desktops == nullptr) return false;
    std::string_view rest(desktops);
    while (!rest.empty()) {
        const std::size_t end = rest.find(':');
        if (rest.substr(0, end) == "GNOME") return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}
