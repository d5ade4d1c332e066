#pragma once
// Where the player's document comes from: a file named on the command line, or the document the
// running executable carries.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources/executable_resources.h"

// The bytes of the document at `path`, or of the executable's own document when there is no
// path. Raises DocumentError (NoDocument) saying why when there is none to read.
std::vector<std::uint8_t> ReadDocumentBytes(const std::optional<std::string>& path);

// The window size the running executable carries (1600 x 1200 unless it says otherwise).
platform::WindowSize CarriedWindowSize();
