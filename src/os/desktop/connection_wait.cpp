#include "os/desktop/connection_wait.h"

#include <algorithm>
#include <array>

namespace os::desktop {

bool WaitForEither(int connection, std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched) {
    // On the stack: the loop sleeps here every turn it has nothing to draw.
    std::array<pollfd, kMostAlsoWatched + 1> all{};
    const std::size_t others = std::min(alsoWatched.size(), kMostAlsoWatched);
    all[0] = {connection, POLLIN, 0};
    for (std::size_t i = 0; i < others; ++i) all[i + 1] = {alsoWatched[i].fd, alsoWatched[i].events, 0};
    const int ready = poll(all.data(), others + 1, static_cast<int>(timeout.count()));
    for (std::size_t i = 0; i < others; ++i) alsoWatched[i].revents = ready > 0 ? all[i + 1].revents : 0;
    return ready > 0 && (all[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

}  // namespace os::desktop
