#pragma once
// The wall clock in the local time zone, as the C library sees it: the zone comes from the
// environment ($TZ, else the system's /etc/localtime), as for every program on the system.

#include <cstdint>
#include <optional>

namespace crt {

// A time of day on the local clock.
struct LocalTimeOfDay {
    int hours = 0;    // 0..23
    int minutes = 0;  // 0..59
    int seconds = 0;  // 0..60 (60 during a leap second)
};

// The local time of day at `secondsSinceEpoch` (seconds since 1970-01-01 00:00 UTC); none when
// the C library cannot convert it.
std::optional<LocalTimeOfDay> LocalTimeAt(std::int64_t secondsSinceEpoch);

// The local time of day now; none when the clock cannot be read or converted.
std::optional<LocalTimeOfDay> LocalTimeNow();

}  // namespace crt
