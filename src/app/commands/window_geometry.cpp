#include "app/commands/window_geometry.h"

#include <charconv>

#include "platform/resources/executable_resources.h"

namespace {

// A decimal integer at the front of `text`, which is advanced past it.
std::optional<int> TakeNumber(std::string_view& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// "+N", "+-N" or "-N".
std::optional<int> TakeOffset(std::string_view& text) {
    if (text.empty() || (text.front() != '+' && text.front() != '-')) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    return TakeNumber(text);
}

bool ValidSide(int side) { return side >= 1 && side < platform::kWindowSideLimit; }

}  // namespace

std::optional<WindowGeometry> ParseWindowGeometry(std::string_view text, bool allowPosition) {
    WindowGeometry geometry;
    const auto width = TakeNumber(text);
    if (!width || text.empty() || (text.front() != 'x' && text.front() != 'X')) return std::nullopt;
    text.remove_prefix(1);
    const auto height = TakeNumber(text);
    if (!height || !ValidSide(*width) || !ValidSide(*height)) return std::nullopt;
    geometry.width = *width;
    geometry.height = *height;
    if (text.empty()) return geometry;
    if (!allowPosition) return std::nullopt;
    const auto x = TakeOffset(text);
    const auto y = x ? TakeOffset(text) : std::nullopt;
    if (!y || !text.empty()) return std::nullopt;
    geometry.x = *x;
    geometry.y = *y;
    geometry.hasPosition = true;
    return geometry;
}
