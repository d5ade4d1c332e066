#pragma once
// lumoraplay render DOCUMENT -o OUT: draws a document headless and deterministically (frames at
// fixed steps from time 0) and writes
//   OUT.png   the frame at a chosen time, or a sequence of frames with a number in each file name
//             ("out/frame-%04d.png"); frames before the first one written are moved to their
//             times but not drawn; no sound;
//   OUT.webm, OUT.mp4   a video of the frames from time 0 for a given duration, with the
//             document's music as the player plays it (app/export/video_output.h).
// The frames come from one loop for both. Each file is written whole under a temporary name and
// renamed into place. SIGINT and SIGTERM end the render between frames, leaving no partial file.
// While several frames are drawn, standard error shows how far the render has come
// (app/export/render_progress.h).

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "app/commands/window_geometry.h"

struct RenderOptions {
    std::string document;
    std::string output;                  // a PNG path (with several frames holding one %d field) or a video
    std::optional<WindowGeometry> size;  // none: the carried window size
    double at = 0.0;                     // seconds: the time of the first frame written, 0..kLatestStart
    std::uint32_t frames = 1;            // how many frames are written
    double framesPerSecond = 30.0;
    bool quiet = false;  // no warnings about pictures or music that do not load, and no progress
};

// What a render writes, by the output name's extension in either case.
enum class RenderTarget : std::uint8_t { Pictures, Video };

// .png: pictures; .webm or .mp4: a video; nothing for any other name.
std::optional<RenderTarget> RenderTargetFor(const std::string& output);

// The file name of frame `index` of a sequence: `pattern` with its one "%d" field (which may be
// zero-padded, "%04d") filled in. Nullopt when the pattern has no such field, more than one, or
// any other '%' than "%%".
std::optional<std::string> SequenceFileName(const std::string& pattern, std::uint32_t index);

// The latest time a render may start writing at: one day, in seconds.
inline constexpr double kLatestStart = 86400.0;
// The most frames one render writes.
inline constexpr std::uint32_t kMostFrames = 100000;

// The frames of a video `seconds` long: seconds x framesPerSecond, rounded; nothing when that is
// below 1 or above kMostFrames.
std::optional<std::uint32_t> VideoFrameCount(double seconds, double framesPerSecond);

// Prints each file written; 0 on success, 1 when the document cannot be played or a frame
// cannot be written, 128 + the signal's number when SIGINT or SIGTERM ended it.
int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err);
