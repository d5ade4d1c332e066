#pragma once
// lumoraplay pack DOCUMENT -o PLAYER: writes a stand-alone player, this executable carrying the
// document and its window size, which plays the document when started without arguments.

#include <optional>
#include <ostream>
#include <string>

#include "host/window_geometry.h"

struct PackOptions {
    std::string document;
    std::string output;
    std::optional<WindowGeometry> size;  // none: 1600 x 1200
};

// 0 on success; 1 when the document is not one the player can read or the player cannot be
// written.
int RunPack(const PackOptions& options, std::ostream& err);
