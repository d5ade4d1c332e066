#pragma once
// Where the player's document comes from: a file named on the command line (a document, or a
// player made with `lumoraplay pack`, whose carried document is meant), or the document the
// running executable carries.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/resources/executable_resources.h"

// There is no document to read: the file is missing, is not a regular file, cannot be read, or
// carries a damaged resource block. The message says which and why.
class UnreadableDocument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of the document at `path`, or of the executable's own document when there is no
// path. Raises UnreadableDocument when there is none to read.
std::vector<std::uint8_t> ReadDocumentBytes(const std::optional<std::string>& path);

// How messages name the document: its path, made safe to show, or "the document this player carries".
std::string DocumentName(const std::optional<std::string>& path);

// The window size the running executable carries (1600 x 1200 unless it says otherwise).
platform::WindowSize CarriedWindowSize();
