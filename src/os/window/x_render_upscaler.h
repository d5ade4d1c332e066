#pragma once
// Frames smaller than an X window, stretched over it by the X server: each frame is read from the
// current OpenGL context's default framebuffer into an image (in memory shared with the server
// where MIT-SHM is offered, else sent whole) and composited onto the window through a scaling
// transform with the bilinear filter (RENDER). The window's OpenGL buffers are then never swapped.

#include <cstdint>
#include <memory>

struct SDL_Window;

namespace os::window {

class FrameUpscaler {
public:
    virtual ~FrameUpscaler() = default;
    // Frames of width x height from now on; false when their image cannot be made.
    virtual bool SetFrameSize(std::uint32_t width, std::uint32_t height) = 0;
    // Reads the frame just drawn and shows it stretched over width x height of the window.
    virtual void Show(std::uint32_t width, std::uint32_t height) = 0;
};

// Null where the window is not on X11, its server has no RENDER extension, or its frames' format
// is not one the server takes.
std::unique_ptr<FrameUpscaler> MakeXRenderUpscaler(SDL_Window* window);

}  // namespace os::window
