#pragma once
// The window manager's account of its clients (EWMH): the client list on the root, each client's
// _NET_WM_STATE and _NET_WM_DESKTOP, its place on the screen, and the current workspace. It
// follows PropertyNotify on the root and on each client, and each client's ConfigureNotify;
// the root's property events must be selected by whoever owns the connection. The tracker reads
// only what an event says has changed.

#include <X11/Xlib.h>

#include <set>

#include "os/desktop/x_desktop.h"

namespace os::desktop {

class XClientTracker {
public:
    // Reads the whole state once.
    XClientTracker(Display* display, Window root);

    // Follows one event; true when the state changed. Windows in `ours` (the program's own) are
    // never tracked, and their event selection is left alone.
    bool Take(const XEvent& event, const std::set<Window>& ours);
    const WindowManagerState& State() const { return state_; }

private:
    void ReadClientList(const std::set<Window>& ours);
    void ReadCurrentDesktop();
    void ReadState(ClientWindow& client) const;
    void ReadDesktop(ClientWindow& client) const;
    void ReadArea(ClientWindow& client) const;
    ClientWindow* Find(Window window);

    Display* display_;
    Window root_;
    Atom clientList_;
    Atom clientListStacking_;
    Atom currentDesktop_;
    Atom wmState_;
    Atom wmDesktop_;
    Atom fullScreen_;
    Atom maximisedVertically_;
    Atom maximisedHorizontally_;
    Atom hidden_;
    WindowManagerState state_;
};

}  // namespace os::desktop
