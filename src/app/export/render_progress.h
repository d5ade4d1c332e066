#pragma once
// How far a render of several frames has come, on standard error:
//
//   Bar    (a terminal) one line redrawn in place after each frame,
//          "[##############................]  46% 28/60 frames", ended by a line break when done;
//          lines printed meanwhile (the files written) go above it when Clear comes first
//   Lines  (a file or a pipe) a line at each tenth reached, "lumoraplay: rendered 50% (30 of 60 frames)"
//   None   (--quiet) nothing
//
// A render of one frame shows nothing in any style.

#include <cstdint>
#include <ostream>

class RenderProgress {
public:
    enum class Style : std::uint8_t { Bar, Lines, None };

    RenderProgress(std::ostream& out, std::uint32_t totalFrames, Style style);
    // Ends the bar's line if Finish has not.
    ~RenderProgress();
    RenderProgress(const RenderProgress&) = delete;
    RenderProgress& operator=(const RenderProgress&) = delete;

    // One more frame is done.
    void FrameDone();
    // Takes the bar off its line, so that other output can be written there; the next FrameDone
    // draws it again below.
    void Clear();
    // Ends the bar's line, so that what follows starts on a line of its own; once is enough.
    void Finish();

private:
    void DrawBar();
    std::uint32_t Percent() const { return static_cast<std::uint32_t>(std::uint64_t{done_} * 100 / total_); }

    std::ostream& out_;
    std::uint32_t total_;
    Style style_;
    std::uint32_t done_ = 0;
    std::uint32_t tenthsShown_ = 0;  // Lines: the tenths reported so far
    bool barOnScreen_ = false;       // Bar: a line is drawn and not yet ended
};
