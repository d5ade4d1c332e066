#pragma once
// The other clients' toplevel windows on a Wayland compositor that offers the foreign-toplevel
// protocol (zwlr_foreign_toplevel_manager_v1: wlroots-based compositors such as sway): for each,
// the outputs it is shown on and whether it is full screen, maximised or minimised, as of its
// last complete group of changes.

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/desktop/wayland_desktop.h"

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_manager_v1_listener;

namespace os::desktop {

class WaylandToplevels {
public:
    // Binds the manager the registry announced as `global`; `outputName` names a bound wl_output
    // (empty for one that is not known).
    WaylandToplevels(wl_registry* registry, std::uint32_t global, std::uint32_t version,
                     std::function<std::string(wl_output*)> outputName);
    ~WaylandToplevels();
    WaylandToplevels(const WaylandToplevels&) = delete;
    WaylandToplevels& operator=(const WaylandToplevels&) = delete;

    std::vector<Toplevel> List() const;
    // Whether a window came, went or changed since the last call.
    bool TakeChanged();

    struct Handle;

private:
    static const ::zwlr_foreign_toplevel_manager_v1_listener kManagerListener;

    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    std::function<std::string(wl_output*)> outputName_;
    std::vector<std::unique_ptr<Handle>> handles_;
    bool changed_ = false;
};

}  // namespace os::desktop
