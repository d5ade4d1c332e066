#pragma once
// lumoraplay render DOCUMENT -o OUT.png: draws a document headless and deterministically (frames
// at fixed steps from time 0, no sound) and writes the frame at a chosen time, or a sequence of
// frames with a number in each file name ("out/frame-%04d.png"). Frames before the first one
// written are moved to their times but not drawn. Each file is written whole under a temporary
// name and renamed into place. SIGINT and SIGTERM end the render between frames.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "host/window_geometry.h"

struct RenderOptions {
    std::string document;
    std::string output;                  // a PNG path; with several frames it holds one %d field
    std::optional<WindowGeometry> size;  // none: the carried window size
    double at = 0.0;                     // seconds: the time of the first frame written, 0..kLatestStart
    std::uint32_t frames = 1;            // how many frames are written
    double framesPerSecond = 30.0;
    bool quiet = false;  // no warnings about pictures that do not load
};

// The file name of frame `index` of a sequence: `pattern` with its one "%d" field (which may be
// zero-padded, "%04d") filled in. Nullopt when the pattern has no such field, more than one, or
// any other '%' than "%%".
std::optional<std::string> SequenceFileName(const std::string& pattern, std::uint32_t index);

// The latest time a render may start writing at: one day, in seconds.
inline constexpr double kLatestStart = 86400.0;

// Prints each file written; 0 on success, 1 when the document cannot be played or a frame
// cannot be written, 128 + the signal's number when SIGINT or SIGTERM ended it.
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err);
