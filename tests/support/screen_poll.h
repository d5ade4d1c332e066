#pragma once
// Waiting for what a desktop test needs to see: a screenshot, a window list, a log or a capture
// is looked at again and again until a condition holds or a deadline passes, and the last look
// comes back so that a failure can say what was seen. Tests wait only as long as the machine
// needs, however loaded it is, and never a fixed time.

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

// What the last look saw, and whether the condition held for it.
template <class Seen>
struct Sighting {
    bool held = false;
    Seen last{};

    explicit operator bool() const { return held; }
};

struct PollLimits {
    std::chrono::milliseconds deadline{30'000};
    std::chrono::milliseconds interval{100};  // between looks
};

// Calls `look` until `holds(what it returned)` or the deadline; looks at least once.
template <class Look, class Holds>
auto PollUntil(Look look, Holds holds, PollLimits limits = {}) -> Sighting<decltype(look())> {
    const auto deadline = std::chrono::steady_clock::now() + limits.deadline;
    Sighting<decltype(look())> sighting;
    for (;;) {
        sighting.last = look();
        sighting.held = holds(std::as_const(sighting.last));
        if (sighting.held || std::chrono::steady_clock::now() >= deadline) return sighting;
        std::this_thread::sleep_for(limits.interval);
    }
}

// Polls a condition that is its own look: true once it held before the deadline.
template <class Condition>
bool PollUntilTrue(Condition condition, PollLimits limits = {}) {
    return PollUntil(condition, [](bool held) { return held; }, limits).held;
}

// A screenshot as RGBA rows; empty when it could not be taken.
struct ScreenImage {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;

    bool Empty() const { return rgba.empty(); }
};

}  // namespace test_support
