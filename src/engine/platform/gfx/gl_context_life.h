#pragma once
// Shared between the OpenGL device and its resources: whether the context still exists (resources
// that outlive the device must not call OpenGL), and a count of deleted GL objects, since a
// deletion can silently unbind an object the device believes bound.

#include <cstdint>
#include <memory>

namespace platform::gfx {

struct GlContextLife {
    bool alive = true;
    std::uint64_t deletions = 0;
};

using GlLifePtr = std::shared_ptr<GlContextLife>;

}  // namespace platform::gfx
