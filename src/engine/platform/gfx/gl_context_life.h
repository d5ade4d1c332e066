#pragma once
// Shared between the OpenGL devices of one share group and their resources: whether a context of
// the group still exists (resources that outlive every device must not call OpenGL), and a count
// of deleted GL objects, since a deletion can silently unbind an object a device believes bound.

#include <cstdint>
#include <memory>

namespace platform::gfx {

struct GlContextLife {
    bool alive = true;
    std::uint32_t devices = 0;  // of the group, alive
    std::uint64_t deletions = 0;
};

using GlLifePtr = std::shared_ptr<GlContextLife>;

}  // namespace platform::gfx
