// Text put on the bus is valid UTF-8 whatever bytes it came with.

#include <gtest/gtest.h>

#include "os/bus/bus_message.h"

namespace {

TEST(BusText, BytesOutsideValidUtf8BecomeReplacementCharacters) {
    const struct {
        std::string_view text;
        std::string_view sent;
    } cases[] = {
        {"plain.scene", "plain.scene"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8A", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8A"},  // 2, 3 and 4 bytes
        {"caf\xE9.scene", "caf\uFFFD.scene"},                                                    // Latin-1
        {"\xC0\x80", "\uFFFD\uFFFD"},                                                            // overlong
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},                                                  // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},                                        // beyond U+10FFFF
        {"end\xE2\x82", "end\uFFFD\uFFFD"},                                                      // cut short
    };
    for (const auto& [text, sent] : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(os::bus::ValidUtf8(text), sent);
    }
}

}  // namespace
