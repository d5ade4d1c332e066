/*
 * Polls the display together with the caller's descriptors, keeping the display first so its
 * result is found there; timeout or failure gives false.
 */
#include "os/desktop/descriptor_wait.h"

#include <vector>

namespace os::desktop {

bool WaitForDescriptors(int display, std::span<const pollfd> also, std::chrono::milliseconds timeout) {
    std::vector<pollfd> fds{pollfd{display, POLLIN, 0}};
    fds.insert(fds.end(), also.begin(), also.end());
    if (poll(fds.data(), fds.size(), static_cast<int>(timeout.count())) <= 0) return false;
    return (fds.front().revents & POLLIN) != 0;
}

}  // namespace os::desktop
