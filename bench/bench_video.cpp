// Writing a render's frames as a video against writing them as a PNG sequence: the demo document's
// first 60 frames at 640 x 360 (2 seconds at 30 a second), drawn once, then in each iteration
// written both ways, in turn so that both see the same machine load:
//
//   png_ms    the 60 frames encoded as PNG files and written, as `render -o f-%04d.png` does
//   video_ms  the 60 frames and 2 seconds of the demo's music encoded into one video file, as
//             `render -o out.webm|out.mp4` does (VideoOutput: encoder, music decoding and mixing)
//   ratio     video_ms / png_ms: the video must not be slower, so at most 1
//   draw_ms   drawing the 60 frames and reading them back, which both ways share, once
//
// BM_VideoAgainstPngSequence/0 writes WebM (VP9, Opus), /1 MP4 (H.264, AAC).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "frame_measure.h"
#include "app/export/music_mixdown.h"
#include "app/player/player.h"
#include "app/commands/render_command.h"
#include "app/export/video_output.h"
#include "platform/image/picture_writer.h"
#include "support/temporary_directory.h"

namespace {

constexpr std::uint32_t kWidth = 640;
constexpr std::uint32_t kHeight = 360;
constexpr int kFrames = 60;
constexpr double kFramesPerSecond = 30.0;


// The frames drawn and read back, in order.
std::vector<std::vector<std::uint8_t>> DrawFrames(Player& player) {
    std::vector<std::vector<std::uint8_t>> frames(kFrames);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    for (auto& frame : frames) {
        if (!player.RenderFrame() || !player.ReadFrame(frame, width, height)) return {};
    }
    return frames;
}

bool WritePngSequence(const std::vector<std::vector<std::uint8_t>>& frames, const std::filesystem::path& directory,
                      std::string& error) {
    for (std::uint32_t i = 0; i < frames.size(); ++i) {
        const std::string path = *SequenceFileName((directory / "f-%04d.png").string(), i);
        if (!platform::image::WritePng(path, kWidth, kHeight, frames[i], error)) return false;
    }
    return true;
}

bool WriteVideo(const std::vector<std::vector<std::uint8_t>>& frames, const std::filesystem::path& path, Player& player,
                std::string& error) {
    static std::ostream nowhere(nullptr);
    auto video = VideoOutput::Open(
        {.path = path.string(), .width = kWidth, .height = kHeight, .framesPerSecond = kFramesPerSecond},
        std::make_unique<MusicMixdown>(player.Show()->audioItems, nowhere), error);
    if (!video) return false;
    for (const auto& frame : frames) {
        if (!video->Write(frame, error)) return false;
    }
    return video->Finish(error);
}

void BM_VideoAgainstPngSequence(benchmark::State& state) {
    const auto bytes = bench::DemoDocument(state);
    if (!bytes) return;
    const std::unique_ptr<Player> player = bench::StartPlayer(state, *bytes, kWidth, kHeight);
    if (!player) return;
    const auto drawStart = bench::Clock::now();
    const auto frames = DrawFrames(*player);
    const double drawSeconds = bench::Seconds(drawStart, bench::Clock::now());
    if (frames.empty()) {
        state.SkipWithError("the frames could not be drawn");
        return;
    }
    const test_support::TemporaryDirectory scratch;
    const std::filesystem::path video = scratch.Path() / (state.range(0) == 0 ? "out.webm" : "out.mp4");
    double pngSeconds = 0.0;
    double videoSeconds = 0.0;
    std::string error;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        const bool pngs = WritePngSequence(frames, scratch.Path(), error);
        const auto middle = bench::Clock::now();
        const bool encoded = pngs && WriteVideo(frames, video, *player, error);
        const auto end = bench::Clock::now();
        if (!encoded) {
            state.SkipWithError(error.c_str());
            return;
        }
        pngSeconds += bench::Seconds(start, middle);
        videoSeconds += bench::Seconds(middle, end);
        state.SetIterationTime(bench::Seconds(middle, end));
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["png_ms"] = 1000.0 * pngSeconds / iterations;
    state.counters["video_ms"] = 1000.0 * videoSeconds / iterations;
    state.counters["ratio"] = videoSeconds / pngSeconds;
    state.counters["draw_ms"] = 1000.0 * drawSeconds;
}
BENCHMARK(BM_VideoAgainstPngSequence)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
