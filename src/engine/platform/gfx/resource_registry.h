#pragma once
// What every resource of one device shares with the device: the device's identity (resources
// are only accepted by the device that made them) and the count of live default-pool resources,
// which must all be released before the back buffer is reset.

#include <cstdint>
#include <memory>

namespace platform::gfx {

class ResourceRegistry {
public:
    void AddDefaultPoolResource() { ++liveDefaultPool_; }
    void RemoveDefaultPoolResource() { --liveDefaultPool_; }
    std::uint32_t LiveDefaultPoolResources() const { return liveDefaultPool_; }

private:
    std::uint32_t liveDefaultPool_ = 0;
};

using RegistryPtr = std::shared_ptr<ResourceRegistry>;

}  // namespace platform::gfx
