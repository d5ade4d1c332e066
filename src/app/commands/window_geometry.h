#pragma once
// Window geometry as given on the command line: "WxH" or "WxH+X+Y" (X and Y may be negative,
// written "+-10" or "-10").

#include <optional>
#include <string_view>

struct WindowGeometry {
    int width = 0;   // pixels, 1 to 16383
    int height = 0;  // pixels, 1 to 16383
    int x = 0;
    int y = 0;
    bool hasPosition = false;
};

// Nullopt for text that is not a geometry, or sides outside 1..16383.
std::optional<WindowGeometry> ParseWindowGeometry(std::string_view text, bool allowPosition);
