// Plays arbitrary bytes as a document on the null graphics device, which keeps every resource in
// memory and checks every call: each playable slide in turn goes on show alone and is moved and
// drawn for a run of frames, through a lost device and a reset to another size, with the clock
// jumping ahead and back. A DocumentError is the one way of refusing bytes; any other exception,
// a crash, a hang, an allocation past the fuzzer's limit or a sanitizer report is a finding, and
// so is a reset the device refuses because a slide kept a default-pool resource through the loss.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "document/document_error.h"
#include "document/resource_resolver.h"
#include "platform/gfx/device.h"
#include "render/frame_context.h"
#include "scene/scene_document.h"

namespace {

constexpr std::uint32_t kWidth = 320;  // pixels: the null device draws nothing, so small will do
constexpr std::uint32_t kHeight = 240;
constexpr std::size_t kMostSlides = 8;  // slides played from one input

// Frame times in seconds: a few frames at 30 a second, then jumps of growing length, one back.
constexpr float kFrameTimes[] = {0.0f, 0.033f, 0.067f, 0.1f, 1.0f, 0.5f, 5.0f, 60.0f, 3600.0f};

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "fuzz_play: %s\n", what);
    std::abort();
}

void DrawFrame(platform::gfx::GfxDevice& device, SlideShow& show, FrameContext& context, float time) {
    context.time = time;
    show.Update(context);
    if (device.BeginScene()) {
        device.Clear(platform::gfx::ClearFlags::Target, 0xff000000u, 1.0f, 0);
        show.Render(context);
    }
    device.EndScene();
}

// As the player does it: every slide lets go of the device, which resets to the new size, and
// the slide on show (if any) makes its resources again.
void LoseAndReset(platform::gfx::GfxDevice& device, FrameContext& context, SlideShow& whole, SlideShow* onShow,
                  std::uint32_t width, std::uint32_t height) {
    whole.OnLostDevice(context);
    if (!device.Reset(width, height)) Finding("the device refused a reset after every slide let go of it");
    if (onShow != nullptr) onShow->OnResetDevice(context);
}

// `slide` on show alone, before and after a reset to the other orientation, then a reset back.
void PlayAlone(platform::gfx::GfxDevice& device, FrameContext& context, SlideShow& whole,
               const std::shared_ptr<Slide>& slide) {
    SlideShow show;
    show.slides.push_back(slide);
    show.StartSlides(context);
    for (const float time : kFrameTimes) DrawFrame(device, show, context, time);
    LoseAndReset(device, context, whole, &show, kHeight, kWidth);
    for (const float time : kFrameTimes) DrawFrame(device, show, context, 7200.0f + time);
    LoseAndReset(device, context, whole, nullptr, kWidth, kHeight);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<SceneDocument> document;
    try {
        document.emplace(LoadSceneDocument(std::span<const std::uint8_t>(data, size)));
    } catch (const DocumentError&) {
        return 0;
    }
    std::string error;
    const auto device = platform::gfx::CreateDevice(platform::gfx::Backend::Null, {kWidth, kHeight, nullptr}, error);
    if (!device) Finding(("the null device could not be made: " + error).c_str());
    ResourceResolver resources(*document->resources, device.get());
    FrameContext context;
    context.device = device.get();
    context.resources = &resources;
    try {
        document->slideShow->PrepareSlides(context);
    } catch (const DocumentError&) {
        return 0;
    }
    std::size_t played = 0;
    for (const auto& slide : document->slideShow->slides) {
        if (!slide || !slide->layer) continue;
        if (played == kMostSlides) break;
        ++played;
        PlayAlone(*device, context, *document->slideShow, slide);
    }
    return 0;
}
