/*
 * Keeps an in-memory picture of the window manager's clients, built from window properties and
 * geometry and refreshed from X events. The constructor reads the client list and the current
 * workspace once; after that the owner passes its events to Take, which works out what changed and
 * calls the matching reader. Property reads go through one helper that yields an empty list on
 * failure, so a window that vanishes in the middle of a read gets default values. A change of the
 * list replaces the whole client vector, so pointers into it must not be kept across Take.
 */
#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

#include "os/desktop/x_client_tracker.h"

namespace os::desktop {
namespace {

// A window property of 32-bit items (atoms, windows or cardinals); empty when it is missing or
// of another format.
std::vector<unsigned long> Longs(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // A client list of more than 64 Ki windows is read in part.
    constexpr long kMostItems = 1 << 16;
    // A property whose type is not the one asked for comes back with a count of zero, so it too
    // ends up as an empty list.
    const int status = XGetWindowProperty(display, window, property, 0, kMostItems, False, type, &actualType, &format,
                                          &count, &remaining, &data);
    std::vector<unsigned long> items;
    if (status == Success && format == 32 && data != nullptr) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);  // Xlib hands 32-bit items as longs
        items.assign(longs, longs + count);
    }
    // Xlib can hand back a buffer even when it holds no items, so freeing it does not depend on
    // the test above.
    if (data != nullptr) XFree(data);
    return items;
}

// "Every workspace", as _NET_WM_DESKTOP writes it.
constexpr unsigned long kEveryDesktop = 0xFFFFFFFF;

std::optional<std::uint32_t> Desktop(const std::vector<unsigned long>& value) {
    if (value.empty() || value.front() == kEveryDesktop) return std::nullopt;
    return static_cast<std::uint32_t>(value.front());
}

}  // namespace

// Passing False creates an atom that does not exist yet, so the comparisons in Take also work when
// the window manager starts later than this program.
XClientTracker::XClientTracker(Display* display, Window root)
    : display_(display),
      root_(root),
      clientList_(XInternAtom(display, "_NET_CLIENT_LIST", False)),
      clientListStacking_(XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False)),
      currentDesktop_(XInternAtom(display, "_NET_CURRENT_DESKTOP", False)),
      wmState_(XInternAtom(display, "_NET_WM_STATE", False)),
      wmDesktop_(XInternAtom(display, "_NET_WM_DESKTOP", False)),
      fullScreen_(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)),
      maximisedVertically_(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
      maximisedHorizontally_(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
      hidden_(XInternAtom(display, "_NET_WM_STATE_HIDDEN", False)) {
    ReadClientList({});
    ReadCurrentDesktop();
}

bool XClientTracker::Take(const XEvent& event, const std::set<Window>& ours) {
    if (event.type == PropertyNotify && event.xproperty.window == root_) {
        const Atom atom = event.xproperty.atom;
        // The event names the property but not what changed in it, so either list leads to the
        // same full read.
        if (atom == clientList_ || atom == clientListStacking_) {
            ReadClientList(ours);
            return true;
        }
        if (atom != currentDesktop_) return false;
        ReadCurrentDesktop();
        return true;
    }
    const Window window = event.type == PropertyNotify ? event.xproperty.window : event.xconfigure.window;
    if (event.type != PropertyNotify && event.type != ConfigureNotify) return false;
    ClientWindow* client = Find(window);
    // A window dropped from the list can still send events, as its selection is not undone; they
    // find no entry here and are ignored.
    if (client == nullptr || ours.count(window) != 0) return false;
    if (event.type == ConfigureNotify) {
        // The position in the event is relative to the parent in a real event but to the root in
        // one sent by the window manager, so the place is asked for afresh.
        ReadArea(*client);
    } else if (event.xproperty.atom == wmState_) {
        ReadState(*client);
    } else if (event.xproperty.atom == wmDesktop_) {
        ReadDesktop(*client);
    } else {
        return false;
    }
    return true;
}

// New clients are read in full and followed from now on; those no longer listed are dropped.
void XClientTracker::ReadClientList(const std::set<Window>& ours) {
    std::vector<unsigned long> listed = Longs(display_, root_, clientListStacking_, XA_WINDOW);
    // The plain list stands in when the window manager does not publish the stacking one.
    if (listed.empty()) listed = Longs(display_, root_, clientList_, XA_WINDOW);
    std::vector<ClientWindow> clients;
    for (const unsigned long id : listed) {
        const auto window = static_cast<Window>(id);
        if (ours.count(window) != 0) continue;
        // A known client is copied without asking the server again, since its own events have kept
        // the entry current.
        if (const ClientWindow* known = Find(window)) {
            clients.push_back(*known);
            continue;
        }
        ClientWindow client;
        client.window = window;
        // Selecting before reading means that a change made during the reads below still arrives
        // as an event.
        XSelectInput(display_, window, PropertyChangeMask | StructureNotifyMask);
        ReadState(client);
        ReadDesktop(client);
        ReadArea(client);
        clients.push_back(client);
    }
    // Replaced only at the end, because Find searches the old vector throughout the loop.
    state_.clients = std::move(clients);
}

void XClientTracker::ReadCurrentDesktop() { state_.currentDesktop = Desktop(Longs(display_, root_, currentDesktop_, XA_CARDINAL)); }

void XClientTracker::ReadState(ClientWindow& client) const {
    const std::vector<unsigned long> atoms = Longs(display_, static_cast<Window>(client.window), wmState_, XA_ATOM);
    const auto has = [&](Atom atom) { return std::find(atoms.begin(), atoms.end(), atom) != atoms.end(); };
    client.fullScreen = has(fullScreen_);
    client.maximised = has(maximisedVertically_) && has(maximisedHorizontally_);
    client.hidden = has(hidden_);
}

void XClientTracker::ReadDesktop(ClientWindow& client) const {
    client.desktop = Desktop(Longs(display_, static_cast<Window>(client.window), wmDesktop_, XA_CARDINAL));
}

// Where the client's own window is on the screen, inside whatever frame the window manager gave it.
void XClientTracker::ReadArea(ClientWindow& client) const {
    const auto window = static_cast<Window>(client.window);
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0;
    int y = 0;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // own origin is translated instead. With a frame at (100, 50) and a title bar 20 pixels high,
    // (0, 0) becomes (100, 70).
    if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
        XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child) == 0) {
        client.area = {};
        return;
    }
    client.area = {x, y, static_cast<std::uint32_t>(std::max(attributes.width, 0)),
                   static_cast<std::uint32_t>(std::max(attributes.height, 0))};
}

ClientWindow* XClientTracker::Find(Window window) {
    const auto found = std::find_if(state_.clients.begin(), state_.clients.end(),
                                    [&](const ClientWindow& client) { return client.window == window; });
    return found == state_.clients.end() ? nullptr : &*found;
}

}  // namespace os::desktop
