#pragma once
// Measuring frames of a document at 1600 x 1200, headless on the machine's OpenGL, split into
// update (the slide show moving to the frame time) and render (clear, the slide drawn, glFinish),
// against the raw OpenGL reference: one full-screen textured pass drawn directly, in the same
// context, alternating with the frames so that both see the same machine load.
//
// The reference draws `referencePasses` full-screen passes: as many as the document inherently
// needs, so that a ratio near 1 means no work beyond that floor.
//
// Counters: update_ms, render_ms, frame_ms, raw_gl_ms and ratio = frame / reference passes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "raw_gl_reference.h"
#include "scene/scene_document.h"

class PictureLayer;
class Player;
struct PlayerSettings;

namespace bench {

inline constexpr std::uint32_t kFrameWidth = 1600;
inline constexpr std::uint32_t kFrameHeight = 1200;

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The demo document the player carries, and the sample-like scene; nothing, with the benchmark
// skipped and the reason given, when it cannot be had.
std::optional<std::vector<std::uint8_t>> DemoDocument(benchmark::State& state);
std::optional<std::vector<std::uint8_t>> SampleDocument(benchmark::State& state);

// A headless player in a window of the frame's size (unless told), drawing at `renderScale` of it,
// at 30 fixed frames a second, playing the document; null when it cannot, with the benchmark
// skipped and the reason given.
std::unique_ptr<Player> StartPlayer(benchmark::State& state, const std::vector<std::uint8_t>& documentBytes,
                                    std::uint32_t width = kFrameWidth, std::uint32_t height = kFrameHeight,
                                    double renderScale = 1.0);
// The same with the player's settings given (its window, say), at 30 fixed frames a second.
std::unique_ptr<Player> StartPlayer(benchmark::State& state, const std::vector<std::uint8_t>& documentBytes,
                                    PlayerSettings settings);

// Plays the document at 30 frames a second for as long as the benchmark runs. Each frame is
// measured against `referencePasses` plain full-screen passes (counter ratio) and, when given,
// against raw OpenGL doing the same drawing work as the frame's own passes: the same coverage,
// texels read per pixel, dependent reads, blending and triangles (counter ratio_same_work).
void MeasureFrames(benchmark::State& state, const std::vector<std::uint8_t>& documentBytes, int referencePasses = 1,
                   std::span<const ReferencePass> sameWork = {});

// A scene of one slide with `layer` showing a 1600 x 1200 picture (BenchmarkPicture) stretched
// over the frame.
SceneDocument LayerSlideScene(std::shared_ptr<PictureLayer> layer);
// The same scene with `generators`, saved.
std::vector<std::uint8_t> LayerSlideDocument(std::shared_ptr<PictureLayer> layer,
                                             std::vector<std::unique_ptr<Generator>> generators = {});
// The same with a plain picture layer.
std::vector<std::uint8_t> PictureSlideDocument(std::vector<std::unique_ptr<Generator>> generators = {});

}  // namespace bench
