// The window geometry of the command line: "WxH" or "WxH+X+Y", sides 1 to 16383, offsets that
// may be negative ("+-10" or "-10"); a position only where the option takes one.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "app/commands/window_geometry.h"

namespace {

struct GeometryCase {
    std::string_view text;
    bool allowPosition;
    std::optional<WindowGeometry> expected;  // nullopt: refused
};

const GeometryCase kCases[] = {
    {"800x600", true, WindowGeometry{800, 600, 0, 0, false}},
    {"800X600", false, WindowGeometry{800, 600, 0, 0, false}},
    {"1x16383", false, WindowGeometry{1, 16383, 0, 0, false}},
    {"640x480+10+20", true, WindowGeometry{640, 480, 10, 20, true}},
    {"640x480-10+-20", true, WindowGeometry{640, 480, -10, -20, true}},
    {"640x480+0-0", true, WindowGeometry{640, 480, 0, 0, true}},
    // A position where none is taken (pack, render) is refused, not ignored.
    {"640x480+10+20", false, std::nullopt},
    {"0x600", true, std::nullopt},
    {"800x0", true, std::nullopt},
    {"16384x600", true, std::nullopt},
    {"-800x600", true, std::nullopt},
    {"800x-600", true, std::nullopt},
    {"99999999999x600", true, std::nullopt},
    {"800", true, std::nullopt},
    {"800x", true, std::nullopt},
    {"x600", true, std::nullopt},
    {"800*600", true, std::nullopt},
    {"", true, std::nullopt},
    {"640x480+10", true, std::nullopt},
    {"640x480+10+20+30", true, std::nullopt},
    {"640x480++10+20", true, std::nullopt},
    {"640x480+10+20 ", true, std::nullopt},
    {" 640x480", true, std::nullopt},
    {"640x480+1e3+0", true, std::nullopt},
};

TEST(WindowGeometry, ParsesSizesAndPositionsAndRefusesTheRest) {
    for (const GeometryCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << "\", position "
                                          << (c.allowPosition ? "allowed" : "not allowed"));
        const auto parsed = ParseWindowGeometry(c.text, c.allowPosition);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->width, c.expected->width);
        EXPECT_EQ(parsed->height, c.expected->height);
        EXPECT_EQ(parsed->x, c.expected->x);
        EXPECT_EQ(parsed->y, c.expected->y);
        EXPECT_EQ(parsed->hasPosition, c.expected->hasPosition);
    }
}

}  // namespace
