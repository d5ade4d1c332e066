#pragma once
// The desktops' one wait: their display connection and whatever else the owner listens to (bus
// connections), in one poll.

#include <poll.h>

#include <chrono>
#include <span>

namespace os::desktop {

// Sleeps until `display` or one of `also` is ready or `timeout` passes; true when `display` is.
bool WaitForDescriptors(int display, std::span<const pollfd> also, std::chrono::milliseconds timeout);

}  // namespace os::desktop
