#pragma once
// Generator logic without OpenGL: a frame context on the null device with a 1600 x 1200 layer
// picture published, no resources (images resolve to nothing, aspect 1) and the random sequence
// restarted, so that every test sees the same draws: 41, 18467, 6334, 26500, 19169, 15724, 11478,
// 29358, 26962, 24464, ...

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "generators/core/generator.h"
#include "generators/core/view_generator.h"
#include "platform/gfx/device.h"
#include "render/frame_context.h"

namespace generator_test {

inline constexpr std::uint32_t kPictureWidth = 1600;
inline constexpr std::uint32_t kPictureHeight = 1200;

class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Publishes a picture of another size.
    void UsePicture(std::uint32_t width, std::uint32_t height);

    // A playing copy of `generator`, attached to the context's placement as a renderable's is.
    template <class X>
    std::unique_ptr<X> PlayingCopy(const X& generator) {
        auto copy = generator.template CloneAs<X>();
        copy->AttachTo(context_.placement);
        return copy;
    }

    // Moves `renderable` to frame time `time` (seconds).
    void UpdateAt(Renderable& renderable, float time) {
        context_.time = time;
        renderable.Update(context_);
    }

    std::unique_ptr<platform::gfx::GfxDevice> device_;
    FrameContext context_;
};

// The whole record of a generator, as the writer saves it.
std::vector<std::uint8_t> RecordBytes(StoredItem& item);

// Reads one generator record through the registry; `consumed` receives the bytes read.
std::unique_ptr<Generator> ReadGenerator(std::span<const std::uint8_t> bytes, std::size_t* consumed = nullptr);

// Reads a generator of the expected class; fails the test when the record makes another.
template <class X>
std::unique_ptr<X> ReadAs(std::span<const std::uint8_t> bytes) {
    auto item = ReadGenerator(bytes);
    auto* typed = dynamic_cast<X*>(item.get());
    EXPECT_NE(typed, nullptr);
    if (!typed) return nullptr;
    item.release();
    return std::unique_ptr<X>(typed);
}

// The first draws of the sequence started at 1.
inline constexpr int kDraws[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464, 5705, 28145};

// The n-th draw (from 0) scaled to 0..1, as the generators scale it.
inline double Unit(int n) { return kDraws[n] / 32767.0; }

}  // namespace generator_test
