// The one place a graphics backend is chosen.

#include "platform/gfx/device.h"
#include "platform/gfx/device_gl.h"
#include "platform/gfx/device_null.h"

namespace platform::gfx {

std::unique_ptr<GfxDevice> CreateDevice(Backend backend, const DeviceConfig& config, std::string& error) {
    if (config.backBufferFormat != Format::X8R8G8B8 && config.backBufferFormat != Format::A8R8G8B8) {
        error = "the back buffer must be X8R8G8B8 or A8R8G8B8";
        return nullptr;
    }
    switch (backend) {
        case Backend::OpenGL:
            return GlGfxDevice::Create(config, error);
        case Backend::Null:
            if (config.width == 0 || config.height == 0) {
                error = "the back buffer needs a width and a height";
                return nullptr;
            }
            if (config.shareWith != nullptr && dynamic_cast<const NullGfxDevice*>(config.shareWith) == nullptr) {
                error = "a null device shares resources only with another null device";
                return nullptr;
            }
            return std::make_unique<NullGfxDevice>(config.width, config.height, config.backBufferFormat,
                                                   config.shareWith != nullptr ? config.shareWith->Group() : nullptr);
    }
    error = "unknown graphics backend";
    return nullptr;
}

}  // namespace platform::gfx
