// What drawing at half the output's size saves: the demo document at 1920 x 1080 drawn by two
// players, one at render scale 1 and one at 0.5, a frame of each in turn so that both see the
// same machine load. A frame is what the wallpaper pays for one: move, draw and present, then
// glFinish. Each is timed on the clock and on the process's processor time, which counts the
// software renderer's threads too: what a frame costs a battery.
//
// Two paths, as the wallpaper takes them:
//   BM_DemoFrameAtHalfRenderScale            the player scales up itself: headless windows, whose
//       present stretches the back buffer over the whole window with a linear filter. X11 and a
//       Wayland compositor without viewporter take this path (X11 then also hands the window's
//       pixels to the server, at either scale alike).
//   BM_DemoFrameAtHalfRenderScaleOnWayland   the compositor scales up: two 1920 x 1080 outputs of
//       a private headless sway, a background surface on each, presented as the wallpaper does it
//       (egl: through EGL; shm: drawn off-screen and copied into shared memory), each frame drawn
//       when the compositor asks for it. The present writes only the smaller frame; the
//       compositor's own stretching is its cost, not counted here.
//
//   full_ms, half_ms            a frame at scale 1 and at 0.5, on the clock
//   ratio                       half_ms / full_ms
//   full_cpu_ms, half_cpu_ms    the same frames' processor time, every thread of the process
//   cpu_ratio                   half_cpu_ms / full_cpu_ms; the target is at most 0.35

#include <benchmark/benchmark.h>

#include <time.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/player/player.h"
#include "frame_measure.h"
#include "os/desktop/wayland_desktop.h"
#include "support/wayland_compositor.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kWidth = 1920;
constexpr std::uint32_t kHeight = 1080;
constexpr double kHalf = 0.5;
// How long the compositor may take to ask for the next frames before the benchmark gives up.
constexpr auto kFrameRequestLimit = 5s;

double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Costs {
    double seconds = 0.0;
    double processorSeconds = 0.0;
};

// One whole frame of `player`, in its own window's context.
void MeasureFrame(Player& player, Costs& costs) {
    player.Framework().GetWindow()->MakeCurrent();
    const double processorStart = ProcessorSeconds();
    const bench::Clock::time_point start = bench::Clock::now();
    player.RenderFrame();
    glFinish();
    costs.seconds += bench::Seconds(start, bench::Clock::now());
    costs.processorSeconds += ProcessorSeconds() - processorStart;
}

// Frames of `full` and `half` in turn for as long as the benchmark runs, `ready` waited for
// (outside the measurement) before each pair; false from it ends the run.
void MeasureFramePairs(benchmark::State& state, Player& full, Player& half, const std::function<bool()>& ready) {
    Costs fullCosts;
    Costs halfCosts;
    // Programs compile outside the measurement.
    for (Player* player : {&full, &half}) {
        if (!ready()) return;
        MeasureFrame(*player, fullCosts);
    }
    fullCosts = {};
    for (auto _ : state) {
        if (!ready()) return;
        const double before = fullCosts.seconds + halfCosts.seconds;
        MeasureFrame(full, fullCosts);
        MeasureFrame(half, halfCosts);
        state.SetIterationTime(fullCosts.seconds + halfCosts.seconds - before);
    }
    const double toMilliseconds = 1000.0 / static_cast<double>(state.iterations());
    state.counters["full_ms"] = fullCosts.seconds * toMilliseconds;
    state.counters["half_ms"] = halfCosts.seconds * toMilliseconds;
    state.counters["ratio"] = halfCosts.seconds / fullCosts.seconds;
    state.counters["full_cpu_ms"] = fullCosts.processorSeconds * toMilliseconds;
    state.counters["half_cpu_ms"] = halfCosts.processorSeconds * toMilliseconds;
    state.counters["cpu_ratio"] = halfCosts.processorSeconds / fullCosts.processorSeconds;
}

void BM_DemoFrameAtHalfRenderScale(benchmark::State& state) {
    const auto bytes = bench::DemoDocument(state);
    if (!bytes) return;
    const std::unique_ptr<Player> full = bench::StartPlayer(state, *bytes, kWidth, kHeight, 1.0);
    if (!full) return;
    const std::unique_ptr<Player> half = bench::StartPlayer(state, *bytes, kWidth, kHeight, kHalf);
    if (!half) return;
    MeasureFramePairs(state, *full, *half, [] { return true; });
}
BENCHMARK(BM_DemoFrameAtHalfRenderScale)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A private headless sway with two outputs of kWidth x kHeight, and our connection to it, which
// WAYLAND_DISPLAY names while it lasts.
struct SwayOutputs {
    test_support::WaylandCompositor sway;
    bool displaySet = false;
    std::optional<std::string> displayBefore;
    std::unique_ptr<os::desktop::WaylandDesktop> desktop;
    std::string error;

    explicit SwayOutputs(os::desktop::WaylandPresentation presentation) {
        if (!sway.Ready()) {
            error = "sway is needed (./test installs it): " + sway.Error();
            return;
        }
        const std::string resolution = "output * resolution " + std::to_string(kWidth) + "x" + std::to_string(kHeight);
        if (sway.CreateOutput().empty() || sway.Message({resolution}).status != 0) {
            error = "sway would not give two outputs of " + std::to_string(kWidth) + " x " + std::to_string(kHeight);
            return;
        }
        if (const char* before = std::getenv("WAYLAND_DISPLAY")) displayBefore = before;
        setenv("WAYLAND_DISPLAY", sway.Socket().c_str(), 1);
        displaySet = true;
        desktop = os::desktop::WaylandDesktop::Open(presentation, error);
        if (desktop && !desktop->ScalesFramesUp()) error = "sway offers no viewporter";
        if (desktop && desktop->Presentation() != presentation) error = "sway would not take the presentation asked for";
    }

    ~SwayOutputs() {
        if (!displaySet) return;
        if (displayBefore) {
            setenv("WAYLAND_DISPLAY", displayBefore->c_str(), 1);
        } else {
            unsetenv("WAYLAND_DISPLAY");
        }
    }
};

// A player on a background surface of `output`; null, with the benchmark skipped, when not.
std::unique_ptr<Player> StartSurfacePlayer(benchmark::State& state, SwayOutputs& outputs, const std::string& output,
                                           const std::vector<std::uint8_t>& bytes, double renderScale,
                                           os::desktop::LayerWindow*& surface) {
    std::string error;
    std::unique_ptr<os::desktop::LayerWindow> window =
        outputs.desktop->CreateBackground(output, os::desktop::WaylandLayer::Background, nullptr, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    surface = window.get();
    PlayerSettings settings;
    settings.width = window->DrawableWidth();
    settings.height = window->DrawableHeight();
    settings.renderScale = renderScale;
    settings.quiet = true;
    settings.makeWindow = [&window](std::string&) -> std::unique_ptr<os::window::Window> { return std::move(window); };
    return bench::StartPlayer(state, bytes, std::move(settings));
}

void BM_DemoFrameAtHalfRenderScaleOnWayland(benchmark::State& state) {
    const auto presentation = static_cast<os::desktop::WaylandPresentation>(state.range(0));
    state.SetLabel(presentation == os::desktop::WaylandPresentation::Egl ? "egl" : "shm");
    const auto bytes = bench::DemoDocument(state);
    if (!bytes) return;
    SwayOutputs outputs(presentation);
    if (!outputs.error.empty()) {
        state.SkipWithError(outputs.error.c_str());
        return;
    }
    const std::vector<std::string> names = outputs.desktop->Outputs();
    os::desktop::LayerWindow* fullSurface = nullptr;
    os::desktop::LayerWindow* halfSurface = nullptr;
    const std::unique_ptr<Player> full = StartSurfacePlayer(state, outputs, names.at(0), *bytes, 1.0, fullSurface);
    if (!full) return;
    const std::unique_ptr<Player> half = StartSurfacePlayer(state, outputs, names.at(1), *bytes, kHalf, halfSurface);
    if (!half) return;
    // As the wallpaper does: the next frames once the compositor asks for them.
    const auto asked = [&] {
        const auto deadline = bench::Clock::now() + kFrameRequestLimit;
        while (!(fullSurface->WantsFrame() && halfSurface->WantsFrame())) {
            if (outputs.desktop->Poll().lost || bench::Clock::now() > deadline) {
                state.SkipWithError("sway stopped asking for frames");
                return false;
            }
            outputs.desktop->Wait(100ms);
        }
        return true;
    };
    MeasureFramePairs(state, *full, *half, asked);
}
BENCHMARK(BM_DemoFrameAtHalfRenderScaleOnWayland)
    ->Arg(static_cast<int>(os::desktop::WaylandPresentation::Egl))
    ->Arg(static_cast<int>(os::desktop::WaylandPresentation::SharedMemory))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
