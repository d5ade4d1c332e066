#pragma once
// The device objects made from one document's resource record: its pictures, masks and meshes, and
// the library's pictures and meshes it names, with the cache they load through. Every resolver of
// that document whose device is of the group these were made in uses the same ones (one load for
// every view of the document); they go when the last resolver does. Effects are not among them:
// an effect draws through the device that made it, so each resolver keeps its own.

#include <map>
#include <optional>
#include <vector>

#include "document/file_data.h"
#include "document/guid.h"
#include "document/resource_key.h"
#include "document/texture_cache.h"
#include "document/texture_set.h"

struct ResolvedResources {
    platform::gfx::ShareGroupPtr group;  // of the devices that made them and may use them
    TextureCache cache;  // its device is the one of the resolver that loads through it now
    std::map<ResourceKey, std::vector<ResourceFile>> libraryFiles;  // resolved from the library
    std::map<ResourceKey, TextureSet> textureSets;
    std::map<ResourceKey, std::optional<platform::MeshBuffers>> meshes;
    std::map<Guid, platform::gfx::TexturePtr> masks;
};
