#pragma once
// One sleep on a display connection and on the caller's own descriptors together.

#include <poll.h>

#include <chrono>
#include <span>

namespace os::desktop {

// Sleeps until `connection` or one of `alsoWatched` is readable, or `timeout` passes; sets the
// revents of `alsoWatched`. True when the connection is readable. At most kMostAlsoWatched of
// the others are watched.
bool WaitForEither(int connection, std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched);

inline constexpr std::size_t kMostAlsoWatched = 15;

}  // namespace os::desktop
