#pragma once
// What every resource of one device shares with the device: the group of devices that accept it
// (resources are only accepted by the devices of the group of the device that made them) and the
// count of live default-pool resources of that device, which must all be released before its back
// buffer is reset.

#include <cstdint>
#include <memory>

namespace platform::gfx {

// The devices that use one another's resources: OpenGL devices whose contexts share objects (each
// made with DeviceConfig::shareWith one of the others), or a device alone. Only its identity
// counts; it outlives the devices, so that what they made can still tell where it may be used.
struct ShareGroup {};

using ShareGroupPtr = std::shared_ptr<const ShareGroup>;

class ResourceRegistry {
public:
    explicit ResourceRegistry(ShareGroupPtr group) : group_(std::move(group)) {}

    const ShareGroupPtr& Group() const { return group_; }

    void AddDefaultPoolResource() { ++liveDefaultPool_; }
    void RemoveDefaultPoolResource() { --liveDefaultPool_; }
    std::uint32_t LiveDefaultPoolResources() const { return liveDefaultPool_; }

private:
    ShareGroupPtr group_;
    std::uint32_t liveDefaultPool_ = 0;
};

using RegistryPtr = std::shared_ptr<ResourceRegistry>;

}  // namespace platform::gfx
