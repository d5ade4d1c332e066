// Loading a sample-sized document's pictures onto a device: a 1600 x 1200 JPEG photograph and two
// small TGA library pictures, read with the resource record and then decoded and uploaded.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "os/window/window.h"
#include "platform/image/picture_writer.h"
#include "platform/image/tga_writer.h"
#include "platform/resources/resource_library.h"
#include "document/resource_resolver.h"
#include "scene/scene_document.h"

namespace {

// A photograph-like picture: smooth gradients with fine texture, which JPEG compresses as it
// compresses photographs.
std::vector<std::uint8_t> PhotoPixels(std::uint32_t width, std::uint32_t height) {
    // Widening the first factor makes the whole product size_t, so a large picture cannot overflow
    // 32 bits.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // A ripple of at most 12 levels either way, added equally to red, green and blue so
            // that it varies brightness. At x = 1, y = 0 it is 12 x sin(2.59), about 6.3.
            const float grain = 12.0f * std::sin(static_cast<float>(x * 7 + y * 13) * 0.37f);
            // Multiplying by the float first avoids an integer division, which would give 0 in
            // every row. Halfway down, red is 40 + 90 = 130 and blue 200 - 75 = 125, before grain.
            // The clamp guards the cast, since converting an out-of-range float to a byte is
            // undefined.
            p[0] = static_cast<std::uint8_t>(std::clamp(40.0f + 180.0f * y / height + grain, 0.0f, 255.0f));
            p[1] = static_cast<std::uint8_t>(std::clamp(60.0f + 120.0f * x / width + grain, 0.0f, 255.0f));
            p[2] = static_cast<std::uint8_t>(std::clamp(200.0f - 150.0f * y / height + grain, 0.0f, 255.0f));
            p[3] = 255;
        }
    }
    return rgba;
}

// The number and library name set here repeat the key that SampleSizedDocument files the picture
// under; change them together.
ResourceFile LibraryPicture(std::int32_t number, std::uint32_t width, std::uint32_t height) {
    ResourceFile file;
    file.resourceId = number;
    file.library = u"common_res.dll";
    file.content = MakeByteBlock(platform::image::EncodeTga(width, height, PhotoPixels(width, height)));
    return file;
}

std::vector<std::uint8_t> SampleSizedDocument() {
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    auto resources = std::make_shared<ResourceRecord>();
    ResourceFile photo;
    photo.path = u"C:\\pictures\\photograph.jpg";
    photo.content = MakeByteBlock(platform::image::EncodeJpeg(1600, 1200, PhotoPixels(1600, 1200), 90));
    resources->AddPicture({photo.path, 1233449588}, {photo});
    resources->AddPicture({u"common_res.dll", 17}, {LibraryPicture(17, 32, 256)});
    resources->AddPicture({u"common_res.dll", 30}, {LibraryPicture(30, 256, 512)});
    document.resources = resources;
    return SaveSceneDocument(document);
}

void BM_LoadSampleSizedPictures(benchmark::State& state) {
    // Has to come before the window is created. The final 0 keeps a driver already chosen in the
    // environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    const auto window = os::window::Window::Create({"bench", 0, 0, 64, 64, true, false}, error);
    // If the window fails, no device is attempted, so one null check covers both failures and the
    // error text belongs to whichever step failed.
    auto device = window ? platform::gfx::CreateDevice(platform::gfx::Backend::OpenGL, {64, 64, window.get()}, error) : nullptr;
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    // No library: the two library pictures load from the document's own TGA copies.
    platform::SetResourceLibraryDirectories({});
    // Built once before the loop, so that encoding the pictures is not timed.
    const auto bytes = SampleSizedDocument();
    for (auto _ : state) {
        auto document = LoadSceneDocument(bytes);
        // Refers to the document's record and the device, so it is declared after both and
        // destroyed before them. Its destruction falls inside the timed iteration too.
        const ResourceResolver resources(*document.resources, device.get());
        benchmark::DoNotOptimize(&resources);
    }
}
BENCHMARK(BM_LoadSampleSizedPictures)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
