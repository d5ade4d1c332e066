#include "platform/crt/local_time.h"

#include <ctime>

namespace crt {

static_assert(sizeof(std::time_t) >= sizeof(std::int64_t), "every 64-bit second count is a time_t");

std::optional<LocalTimeOfDay> LocalTimeAt(std::int64_t secondsSinceEpoch) {
    const auto time = static_cast<std::time_t>(secondsSinceEpoch);
    // localtime_r need not look at the environment again: read the zone now.
    ::tzset();
    std::tm local{};
    if (::localtime_r(&time, &local) == nullptr) return std::nullopt;
    return LocalTimeOfDay{local.tm_hour, local.tm_min, local.tm_sec};
}

std::optional<LocalTimeOfDay> LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) return std::nullopt;
    return LocalTimeAt(now);
}

}  // namespace crt
