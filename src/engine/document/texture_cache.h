#pragma once
// Loaded pictures and meshes shared by every resource link of a document: one texture for each
// picture, whichever item names it.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/file_data.h"
#include "document/primitives.h"
#include "platform/gfx/device.h"
#include "platform/image/image_decoder.h"
#include "platform/mesh/mesh_buffers.h"
#include "platform/resources/resource_pack.h"

// A loaded picture: its texture (none when it did not load), its own size in pixels and the
// aspect height / width (1 when nothing loaded), why it did not load when it had bytes, and what
// was damaged when it loaded only in part.
struct TextureInfo {
    platform::gfx::TexturePtr texture;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float aspect = 1.0f;
    std::string failure;
    std::string warning{};  // an initialiser, so that positional initialisations may leave it out
};

// One resource asked of a library: its file name, type and number.
struct LibraryRead {
    WideString library;
    std::string type;
    std::int32_t number = 0;
    auto operator<=>(const LibraryRead&) const = default;
};

// Orders embedded files by their bytes, so that equal files share one entry and different files
// never do, whatever number or path they carry.
struct ByContent {
    bool operator()(const ByteBlock& a, const ByteBlock& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    }
};

// Pictures decoded ahead of their upload, by the address of the embedded bytes they were decoded
// from (the record that holds those bytes outlives the cache).
using DecodedPictures = std::map<const std::uint8_t*, platform::image::DecodedImage>;

struct TextureCache {
    using Library = std::shared_ptr<const platform::ResourcePack>;

    platform::gfx::GfxDevice* device = nullptr;  // what pictures and meshes load onto; none loads nothing
    DecodedPictures decoded;  // each taken (and freed) when its picture loads

    std::map<std::int32_t, platform::gfx::TexturePtr> programTextures;  // the executable's own pictures
    std::map<WideString, TextureInfo> fileTextures;                                // pictures loaded from disk
    std::map<std::pair<const platform::ResourcePack*, std::int32_t>, TextureInfo> libraryTextures;
    std::map<std::pair<WideString, std::int32_t>, TextureInfo> missingLibraryTextures;  // library absent
    // Meshes by where they came from: a library resource (library name and number), the bytes a
    // document carries, or a file on disk (its path).
    std::map<std::pair<WideString, std::int32_t>, std::optional<platform::MeshBuffers>> libraryMeshes;
    std::map<ByteBlock, std::optional<platform::MeshBuffers>, ByContent> embeddedMeshes;
    std::map<WideString, std::optional<platform::MeshBuffers>> diskMeshes;
    std::map<WideString, Library> libraries;                                       // opened, kept for good
    std::map<WideString, std::string> libraryProblems;                             // why a library did not open
    std::set<LibraryRead> libraryReads;                                            // every library resource asked for
};
