// The local time of day follows the time zone the environment names.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/crt/local_time.h"
#include "support/scoped_environment.h"

namespace {

TEST(CrtLocalTime, TimeOfDayFollowsTheZoneInTheEnvironment) {
    constexpr std::int64_t kNoonUtc = 1765627200;  // 2025-12-13 12:00:00 UTC
    struct Case {
        const char* zone;
        int hours;
        int minutes;
    };
    // In these zone strings the number is what must be added to local time to get UTC, so the sign
    // looks reversed: XST-6 gives 12:00 + 6:00 = 18:00, and YST+9:30 gives 12:00 - 9:30 = 2:30.
    const Case cases[] = {{"UTC0", 12, 0}, {"XST-6", 18, 0}, {"YST+9:30", 2, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        test_support::ScopedEnvironment zone("TZ", std::string(c.zone));
        const auto local = crt::LocalTimeAt(kNoonUtc + 15);
        ASSERT_TRUE(local.has_value());
        EXPECT_EQ(local->hours, c.hours);
        EXPECT_EQ(local->minutes, c.minutes);
        EXPECT_EQ(local->seconds, 15);
    }
}

TEST(CrtLocalTime, TimeBeyondTheCalendarCannotBeConverted) {
    test_support::ScopedEnvironment zone("TZ", std::string("UTC0"));
    // The year would not fit the calendar fields, and the result is empty rather than a wrong
    // time.
    EXPECT_FALSE(crt::LocalTimeAt(INT64_MAX).has_value());
    EXPECT_TRUE(crt::LocalTimeNow().has_value());
}

}  // namespace
