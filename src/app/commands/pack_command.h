#pragma once
// lumoraplay pack DOCUMENT -o PLAYER: writes a stand-alone player, this executable carrying the
// document, its window size, and the resources the document uses from the shared resource
// libraries, so that it plays the same wherever it is copied. The player is written under a
// temporary name and renamed into place. It refuses to write over its own document, or over an
// existing file that is not a player, unless forced.

#include <optional>
#include <ostream>
#include <string>

#include "app/commands/window_geometry.h"

struct PackOptions {
    std::string document;
    std::string output;
    std::optional<WindowGeometry> size;  // none: 1600 x 1200
    bool force = false;                  // replace an existing file that is not a player
};

// 0 on success; 1 when the document is not one the player can read, the output is refused, or
// the player cannot be written.
int RunPack(const PackOptions& options, std::ostream& err);
