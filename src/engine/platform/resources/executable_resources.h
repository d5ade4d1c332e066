#pragma once
// The resources a player executable carries: a resource pack (resource_pack.h) appended to the
// executable's file, followed by a fixed trailer that says where the pack starts:
//
//   [the executable as built] [resource pack] ["LUMORES1"] [u64 little-endian: file offset of the pack]
//
// The system's program loader never reads past the program's own segments, so a file with a
// block runs exactly as it did without one. What a player carries:
//   "DDS" 107      the scene document it plays;
//   "STRING" 7, 8  the window width and height in pixels, as decimal text ("1600", "1200");
//   "LIBRARY" i    the resources its document uses from a shared resource library, as a pack of
//                  their own, whose file name is "STRING" 1000 + i ("common_res.dll"). With
//                  them the player plays the same wherever it is copied (resource_library.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/resource_pack.h"

namespace platform {

inline constexpr std::string_view kExecutableResourcesMagic = "LUMORES1";
inline constexpr std::size_t kExecutableTrailerSize = 16;

inline constexpr std::uint32_t kSceneDocumentResource = 107;
inline constexpr std::string_view kTypeLibrary = "LIBRARY";
inline constexpr std::uint32_t kLibraryNameStrings = 1000;
inline constexpr std::uint32_t kMaxCarriedLibraries = 64;
inline constexpr std::uint32_t kWindowWidthString = 7;
inline constexpr std::uint32_t kWindowHeightString = 8;
inline constexpr int kDefaultWindowWidth = 1600;
inline constexpr int kDefaultWindowHeight = 1200;
// A carried window side must be at least 1 and below this.
inline constexpr int kWindowSideLimit = 16384;

// The block appended to the file at `path`. Returns nothing with `error` left empty when the
// file carries no block; returns nothing and says why in `error` when the file cannot be read
// or its block is damaged.
std::optional<ResourcePack> ReadAppendedResources(const std::string& path, std::string& error);

struct ExecutableResources {
    std::shared_ptr<const ResourcePack> pack;  // null when the executable carries no usable block
    std::string error;                         // why not, when its block is damaged or unreadable
};

// The block appended to a file already read into memory, as ReadAppendedResources finds it; `name`
// names the file in messages.
std::optional<ResourcePack> AppendedResourcesOf(std::span<const std::uint8_t> file, const std::string& name,
                                                std::string& error);

// The running executable's own block, read on the first call and kept.
const ExecutableResources& OwnExecutableResources();

// Writes to `outputPath` the executable at `executablePath` without any block it carries, then
// `resources` and the trailer, and makes the result executable (mode 0755). The output is
// written beside its final name and renamed into place, so `outputPath` may name the source
// itself, and a failure leaves any file already there untouched. Returns false and says why in
// `error` on failure, also when the source carries a damaged block.
bool WriteExecutableWithResources(const std::string& executablePath, const ResourcePack& resources,
                                  const std::string& outputPath, std::string& error);

// One library a player carries: its file name and the resources it holds.
struct CarriedLibrary {
    std::string name;
    std::shared_ptr<const ResourcePack> pack;
};

// The libraries `block` carries; a damaged one is left out.
std::vector<CarriedLibrary> CarriedLibraries(const ResourcePack& block);

// Adds library `index` (below kMaxCarriedLibraries) to a block being written.
void AddCarriedLibrary(ResourcePackWriter& block, std::uint32_t index, const std::string& name,
                       const ResourcePack& library);

struct WindowSize {
    int width = kDefaultWindowWidth;
    int height = kDefaultWindowHeight;
    bool operator==(const WindowSize&) const = default;
};

// The window size from strings 7 and 8 of `resources` (which may be null); each side that is
// absent or not a decimal number from 1 to 16383 takes its default, 1600 or 1200.
WindowSize WindowSizeFromStrings(const ResourcePack* resources);

}  // namespace platform
