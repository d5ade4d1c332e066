#pragma once
// The picture the graphics device has just put in the current context's default framebuffer,
// read into memory for whoever shows it elsewhere (shared-memory buffers of a compositor or of
// another process).

#include <cstddef>
#include <cstdint>

namespace os::window {

// Reads width x height pixels as top-down XRGB8888 rows (blue, green, red, unused in memory),
// `stride` bytes apart, into `pixels`. The device's own framebuffer binding is kept.
void ReadDefaultFramebuffer(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::size_t stride);

}  // namespace os::window
