#pragma once
// Turning embedded files into device resources through a document's cache (onto the cache's
// device), with the shared resource library as the fallback source. Without a device nothing
// loads.

#include <optional>
#include <span>

#include "document/file_data.h"
#include "document/texture_cache.h"
#include "platform/image/picture_size.h"

// Opens the resource library named by a document (a plain file name such as "common_res.dll"),
// keeping it for good; null when it cannot be opened.
TextureCache::Library OpenLibrary(const WideString& name, TextureCache& cache);

// The bytes of one resource of the library named `name`, opened through the cache; empty when
// the library or the resource is missing. Every request is noted in the cache's libraryReads.
std::span<const std::uint8_t> LibraryResource(TextureCache& cache, const WideString& name, std::string_view type,
                                              std::int32_t number);

// The one picture-loading rule: a file on disk (cached by path), embedded bytes (not cached), or a
// library picture (cached by library and number), falling back on the embedded bytes when the
// library lacks it or cannot be opened.
TextureInfo LoadPicture(const ResourceFile& file, TextureCache& cache);

// The size LoadPicture gives the picture of `file`, read from headers alone, without a device; none,
// with the reason in `error`, when the picture would not load. A file on disk that the document
// does not carry is read only when the document plays: its size is not known before.
std::optional<platform::image::PictureSize> LoadedPictureSize(const ResourceFile& file, TextureCache& cache,
                                                              std::string& error);

// A mesh (cached by where it comes from): the library's resource when the file names a library
// that holds it, otherwise the file's own bytes (cached by their content, so that two different
// embedded meshes never share an entry) or, without bytes, the X file at its path.
std::optional<platform::MeshBuffers> LoadMesh(const ResourceFile& file, TextureCache& cache);

// A picture among the running program's own resources ("DDS" and its number), padded into a
// power-of-two texture with a full level chain (cached); null when the program has none.
platform::gfx::TexturePtr ProgramTexture(std::int32_t number, TextureCache& cache);

// A texture straight from a picture file's bytes, uncached (the GUID-keyed masks).
TextureInfo TextureFromBytes(platform::gfx::GfxDevice* device, std::span<const std::uint8_t> bytes);
