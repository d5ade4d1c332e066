// The graphics device against plain OpenGL: eight full-screen textured passes at 1600 x 1200,
// headless on the machine's OpenGL (Mesa llvmpipe on the development machines), each iteration
// ending with glFinish. BM_DeviceOverRawGl draws both in one context, alternating, and reports
// their ratio; the device should stay within 10 % of plain OpenGL (ratio at most 1.10).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "os/window/window.h"
#include "platform/gfx/device.h"
#include "platform/math/matrix4.h"
#include "raw_gl_reference.h"

namespace {

using namespace platform;

constexpr std::uint32_t kWidth = 1600;
constexpr std::uint32_t kHeight = 1200;
constexpr std::uint32_t kPictureWidth = 1024;
constexpr std::uint32_t kPictureHeight = 768;
constexpr int kPasses = 8;

// Returns null after marking the benchmark as skipped with the window's error text. A skip does
// not leave the calling function, so each caller has to test the result and return by itself.
std::unique_ptr<os::window::Window> HeadlessWindow(benchmark::State& state) {
    std::string error;
    auto window = os::window::Window::Create({"bench", 0, 0, kWidth, kHeight, true, false}, error);
    if (!window) state.SkipWithError(error.c_str());
    return window;
}

// The picture layer's drawing through the device: the picture camera, a quad over the whole
// target, stage 0 selecting the linear-filtered picture, no blending, no depth, no lighting.
class DevicePasses {
public:
    // Sets every piece of device state the passes need, once. Draw issues nothing but draw calls,
    // so state changed on the device between construction and Draw would change what is measured.
    explicit DevicePasses(gfx::GfxDevice& device) : device_(device) {
        const std::vector<std::uint8_t> rgba = bench::BenchmarkPicture(kPictureWidth, kPictureHeight);
        picture_ = device.CreateTexture(kPictureWidth, kPictureHeight, 1, gfx::Usage::None, gfx::Format::A8R8G8B8,
                                        gfx::Pool::Managed);
        const std::optional<gfx::LockedRect> locked = picture_->LockRect(0);
        // A8R8G8B8 names the channels from the high byte of a 32-bit value down, so on a
        // little-endian machine blue comes first in memory. The loop runs straight through the
        // picture and therefore relies on rows of exactly 1024 x 4 = 4096 bytes, with no padding
        // between them.
        for (std::size_t i = 0; i < rgba.size(); i += 4) {  // RGBA to B, G, R, A
            locked->bits[i] = rgba[i + 2];
            locked->bits[i + 1] = rgba[i + 1];
            locked->bits[i + 2] = rgba[i];
            locked->bits[i + 3] = rgba[i + 3];
        }
        picture_->UnlockRect(0);

        const auto w = static_cast<float>(kWidth);
        const auto h = static_cast<float>(kHeight);
        // Strip order: bottom left, top left, bottom right, top right, so that two triangles share
        // the diagonal. Each vertex is five floats, which gives the stride of 20 bytes passed to
        // SetStreamSource.
        const float quad[] = {0, h, 0, 0, 1, 0, 0, 0, 0, 0, w, h, 0, 1, 1, w, 0, 0, 1, 0};  // x, y, z, u, v
        quad_ = device.CreateVertexBuffer(sizeof quad, gfx::Usage::WriteOnly, gfx::Fvf::Xyz | gfx::Fvf::Tex1,
                                          gfx::Pool::Managed);
        std::memcpy(quad_->Lock(0, 0).data(), quad, sizeof quad);
        quad_->Unlock();

        device.SetRenderState(gfx::RenderState::ZEnable, false);
        device.SetRenderState(gfx::RenderState::Lighting, false);
        // The projection below turns y upside down, which also reverses the winding seen on the
        // target; without culling the vertex order cannot make the quad vanish.
        device.SetRenderState(gfx::RenderState::CullMode, gfx::Cull::None);
        device.SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::TextureFilter::Linear);
        device.SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::TextureFilter::Linear);
        device.SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg1);
        device.SetTransform(gfx::TransformState::View, math::LookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0}));
        // Bottom is h and top is 0, so one unit is one pixel and y grows downwards: y = 0 lands on
        // the upper edge, y = 1200 on the lower. The camera at z = -1 sees the quad at depth 1,
        // well inside the -5000 to 5000 range.
        device.SetTransform(gfx::TransformState::Projection, math::OrthoOffCenterLH(0, w, h, 0, -5000, 5000));
        device.SetTexture(0, picture_);
        device.SetFVF(gfx::Fvf::Xyz | gfx::Fvf::Tex1);
        device.SetStreamSource(0, quad_, 0, 20);
    }

    void Draw(int passes) {
        device_.BeginScene();
        for (int pass = 0; pass < passes; ++pass) device_.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
        device_.EndScene();
        // Waits until the drawing is complete; otherwise a clock read after Draw could cover
        // little more than handing over the commands.
        glFinish();
    }

private:
    // Held by reference, so the device has to outlive this object. The benchmarks declare window,
    // device and passes in that order, and destruction runs in reverse.
    gfx::GfxDevice& device_;
    gfx::TexturePtr picture_;
    gfx::VertexBufferPtr quad_;
};

std::unique_ptr<gfx::GfxDevice> MakeDevice(os::window::Window& window, benchmark::State& state) {
    std::string error;
    auto device = gfx::CreateDevice(gfx::Backend::OpenGL, {kWidth, kHeight, &window}, error);
    if (!device) state.SkipWithError(error.c_str());
    return device;
}

void BM_DeviceTexturedPasses(benchmark::State& state) {
    auto window = HeadlessWindow(state);
    if (!window) return;
    auto device = MakeDevice(*window, state);
    if (!device) return;
    DevicePasses passes(*device);
    passes.Draw(kPasses);  // compiles the program outside the measurement
    for (auto _ : state) passes.Draw(kPasses);
    state.counters["passes"] = kPasses;
}
BENCHMARK(BM_DeviceTexturedPasses)->Unit(benchmark::kMillisecond);

void BM_RawGlTexturedPasses(benchmark::State& state) {
    auto window = HeadlessWindow(state);
    if (!window) return;
    bench::RawGlReference reference(kWidth, kHeight, kPictureWidth, kPictureHeight,
                                    bench::BenchmarkPicture(kPictureWidth, kPictureHeight));
    if (!reference.Ready()) {
        state.SkipWithError("the raw OpenGL reference could not be set up");
        return;
    }
    // An untimed first run keeps one-time costs of the first draw out of the figures, as in the
    // device benchmark.
    reference.DrawPasses(kPasses);
    for (auto _ : state) reference.DrawPasses(kPasses);
    state.counters["passes"] = kPasses;
}
BENCHMARK(BM_RawGlTexturedPasses)->Unit(benchmark::kMillisecond);

// Both in one context, alternating, so that both see the same machine load.
void BM_DeviceOverRawGl(benchmark::State& state) {
    auto window = HeadlessWindow(state);
    if (!window) return;
    auto device = MakeDevice(*window, state);
    if (!device) return;
    DevicePasses passes(*device);
    bench::RawGlReference reference(kWidth, kHeight, kPictureWidth, kPictureHeight,
                                    bench::BenchmarkPicture(kPictureWidth, kPictureHeight));
    passes.Draw(kPasses);
    reference.DrawPasses(kPasses);
    using Clock = std::chrono::steady_clock;
    double deviceSeconds = 0.0;
    double rawSeconds = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        passes.Draw(kPasses);
        // One reading ends the device's share and starts the raw share, so no time falls between
        // the two. It is a fair boundary because Draw has already waited for its own work.
        const Clock::time_point middle = Clock::now();
        reference.DrawPasses(kPasses);
        const Clock::time_point end = Clock::now();
        deviceSeconds += std::chrono::duration<double>(middle - start).count();
        rawSeconds += std::chrono::duration<double>(end - middle).count();
        // The reported time covers the pair of runs, not the device alone; the separate shares
        // appear only in the counters.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["device_ms"] = deviceSeconds * 1000.0 / iterations;
    state.counters["raw_gl_ms"] = rawSeconds * 1000.0 / iterations;
    // A ratio of totals, not a mean of per-iteration ratios, so a single disturbed iteration
    // counts only by its length. For example, 2.2 s against 2.0 s over 100 iterations gives 22 ms,
    // 20 ms and a ratio of 1.10.
    state.counters["ratio"] = deviceSeconds / rawSeconds;
}
BENCHMARK(BM_DeviceOverRawGl)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
