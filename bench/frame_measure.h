#pragma once
// The cost of one frame of a document at 1600 x 1200, headless on the machine's OpenGL, split into
// update (the slide show moving to the frame time) and render (clear, the slide drawn, glFinish),
// against the raw OpenGL reference: one full-screen textured pass drawn directly, in the same
// context, alternating with the frames so that both see the same machine load.
//
// Counters: update_ms, render_ms, frame_ms, raw_gl_ms and ratio = frame / reference pass.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/scene_document.h"

namespace bench {

inline constexpr std::uint32_t kWidth = 1600;
inline constexpr std::uint32_t kHeight = 1200;

// One slide showing a 1600 x 1200 picture, stretched over the frame, with `generators`.
std::vector<std::uint8_t> PictureSlideDocument(std::vector<std::unique_ptr<Generator>> generators = {});

// Plays the document and measures its frames at 30 frames per second of document time.
void MeasureFrames(benchmark::State& state, const std::vector<std::uint8_t>& documentBytes);

}  // namespace bench
