#pragma once
// Whether a message made from fuzzed input is safe to show on a terminal: showing it again
// changes nothing, so every text of the input in it was escaped where it was put in.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/text/shown_text.h"

inline bool ShownSafely(std::string_view message) {
    for (std::size_t start = 0; start <= message.size();) {
        const std::size_t end = std::min(message.find('\n', start), message.size());
        const std::string_view line = message.substr(start, end - start);
        if (platform::ShownText(line, line.size()) != line) return false;
        start = end + 1;
    }
    return true;
}
