#pragma once
// The cost of one frame of a document at 1600 x 1200, headless on the machine's OpenGL, split into
// update (the slide show moving to the frame time) and render (clear, the slide drawn, glFinish),
// against the raw OpenGL reference: `referencePasses` full-screen textured passes drawn directly,
// in the same context, alternating with the frames so that both see the same machine load.
//
// Counters: update_ms, render_ms, frame_ms, raw_gl_ms and ratio = frame / reference passes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace bench {

inline constexpr std::uint32_t kFrameWidth = 1600;
inline constexpr std::uint32_t kFrameHeight = 1200;

void MeasureFrames(benchmark::State& state, const std::vector<std::uint8_t>& documentBytes, int referencePasses = 1);

}  // namespace bench
