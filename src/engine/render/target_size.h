#pragma once
// Sizes of drawing targets in pixels.

#include <cstdint>

#include "platform/gfx/device.h"

// A target size in pixels (the size given to the layer, or the back buffer's).
struct TargetSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The device's back-buffer size; `fallback` without a device.
inline TargetSize BackBufferSize(const platform::gfx::GfxDevice* device, TargetSize fallback) {
    if (device == nullptr) return fallback;
    const platform::gfx::BackBufferDesc desc = device->GetBackBufferDesc();
    return {static_cast<std::int32_t>(desc.width), static_cast<std::int32_t>(desc.height)};
}
