#include "document/resource_loading.h"

#include "platform/image/decoded_picture_budget.h"
#include "platform/image/texture_loader.h"
#include "platform/resources/executable_resources.h"
#include "platform/resources/resource_library.h"

namespace {

// Library pictures that load from nothing still report this size.
constexpr std::uint32_t kMissingLibraryPictureWidth = 800;
constexpr std::uint32_t kMissingLibraryPictureHeight = 600;

// The picture just loaded, counted against the decoded-picture budget.
std::optional<platform::image::LoadedTexture> Counted(std::optional<platform::image::LoadedTexture> loaded) {
    if (loaded) platform::image::ChargeDecodedPicture(loaded->width, loaded->height);
    return loaded;
}

TextureInfo InfoOf(const std::optional<platform::image::LoadedTexture>& loaded, std::string error) {
    if (!loaded) {
        TextureInfo failed;
        failed.failure = std::move(error);
        return failed;
    }
    const float aspect = loaded->width == 0 ? 1.0f : static_cast<float>(loaded->height) / static_cast<float>(loaded->width);
    return {loaded->texture, loaded->width, loaded->height, aspect, {}, loaded->warning};
}

TextureInfo PictureFromBytes(platform::gfx::GfxDevice* device, std::span<const std::uint8_t> bytes) {
    if (!device || bytes.empty()) return {};
    std::string error;
    auto loaded = Counted(platform::image::CreateTextureFromMemory(*device, bytes, error));
    return InfoOf(loaded, std::move(error));
}

// Embedded bytes: the picture decoded ahead when there is one, decoded now otherwise.
TextureInfo BytesPicture(TextureCache& cache, std::span<const std::uint8_t> bytes) {
    const auto decoded = cache.decoded.find(bytes.data());
    if (decoded == cache.decoded.end() || !cache.device) return PictureFromBytes(cache.device, bytes);
    std::string error;
    auto loaded = Counted(platform::image::CreateTextureFromImage(*cache.device, decoded->second, error));
    cache.decoded.erase(decoded);
    return InfoOf(loaded, std::move(error));
}

TextureInfo PictureFromFile(platform::gfx::GfxDevice* device, const WideString& path) {
    if (!device) return {};
    std::string error;
    auto loaded = Counted(platform::image::CreateTextureFromFile(*device, ToUtf8(path), error));
    return InfoOf(loaded, std::move(error));
}

TextureInfo DiskPicture(const ResourceFile& file, TextureCache& cache) {
    auto& cached = cache.fileTextures[file.path];
    if (!cached.texture) cached = PictureFromFile(cache.device, file.path);
    return cached;
}

TextureInfo LibraryPicture(const TextureCache::Library& library, const WideString& name, std::int32_t number,
                           TextureCache& cache) {
    auto& cached = cache.libraryTextures[{library.get(), number}];
    if (!cached.texture) cached = PictureFromBytes(cache.device, LibraryResource(cache, name, platform::kTypeDds, number));
    return cached;
}

TextureInfo MissingLibraryPicture(const ResourceFile& file, TextureCache& cache) {
    auto& cached = cache.missingLibraryTextures[{file.library, file.resourceId}];
    if (cached.texture) return cached;
    cached = BytesPicture(cache, file.Bytes());
    if (!cached.texture) {
        cached.width = kMissingLibraryPictureWidth;
        cached.height = kMissingLibraryPictureHeight;
    }
    return cached;
}

std::optional<platform::MeshBuffers> MeshFromBytes(platform::gfx::GfxDevice* device,
                                                   std::span<const std::uint8_t> bytes) {
    if (!device || bytes.empty()) return std::nullopt;
    std::string error;
    return platform::CreateMeshFromX(*device, bytes, error);
}

}  // namespace

TextureCache::Library OpenLibrary(const WideString& name, TextureCache& cache) {
    auto& library = cache.libraries[name];
    if (!library) {
        std::string reason;
        library = platform::OpenResourceLibrary(ToUtf8(name), reason);
        if (!library) cache.libraryProblems.emplace(name, reason);
    }
    return library;
}

std::span<const std::uint8_t> LibraryResource(TextureCache& cache, const WideString& name, std::string_view type,
                                              std::int32_t number) {
    cache.libraryReads.insert({name, std::string(type), number});
    const TextureCache::Library library = OpenLibrary(name, cache);
    if (!library) return {};
    return library->Find(type, static_cast<std::uint32_t>(number)).value_or(std::span<const std::uint8_t>{});
}

// A library picture the document carries a copy of shows that copy: it is what the document's
// author saw, and the library is only our stand-in for theirs. The library fills in what the
// document lacks, or a copy that does not decode.
TextureInfo LoadPicture(const ResourceFile& file, TextureCache& cache) {
    if (!file.path.empty()) return file.HasBytes() ? BytesPicture(cache, file.Bytes()) : DiskPicture(file, cache);
    const auto library = OpenLibrary(file.library, cache);
    if (!library) return MissingLibraryPicture(file, cache);
    if (file.HasBytes()) {
        TextureInfo own = BytesPicture(cache, file.Bytes());
        if (own.texture) return own;
        TextureInfo fallback = LibraryPicture(library, file.library, file.resourceId, cache);
        fallback.failure = own.failure;
        return fallback;
    }
    return LibraryPicture(library, file.library, file.resourceId, cache);
}

// LoadPicture's rule, on sizes.
std::optional<platform::image::PictureSize> LoadedPictureSize(const ResourceFile& file, TextureCache& cache,
                                                              std::string& error) {
    using platform::image::ReadPictureSize;
    if (!file.path.empty()) {
        if (file.HasBytes()) return ReadPictureSize(file.Bytes(), error);
        error = "the picture is the file \"" + ToUtf8(file.path) + "\" on disk, read only when the document plays";
        return std::nullopt;
    }
    const auto library = OpenLibrary(file.library, cache);
    std::string ownError;
    if (file.HasBytes()) {
        if (auto own = ReadPictureSize(file.Bytes(), ownError)) return own;
    }
    if (!library) return platform::image::PictureSize{kMissingLibraryPictureWidth, kMissingLibraryPictureHeight};
    const auto bytes = LibraryResource(cache, file.library, platform::kTypeDds, file.resourceId);
    if (bytes.empty()) {
        error = "\"" + ToUtf8(file.library) + "\" has no picture number " + std::to_string(file.resourceId);
        return std::nullopt;
    }
    return ReadPictureSize(bytes, error);
}

std::optional<platform::MeshBuffers> LoadMesh(const ResourceFile& file, TextureCache& cache) {
    if (OpenLibrary(file.library, cache)) {
        const auto bytes = LibraryResource(cache, file.library, platform::kTypeDds, file.resourceId);
        if (!bytes.empty()) {
            auto& cached = cache.libraryMeshes[{file.library, file.resourceId}];
            if (!cached) cached = MeshFromBytes(cache.device, bytes);
            return cached;
        }
    }
    if (file.HasBytes()) {
        auto& cached = cache.embeddedMeshes[file.content];
        if (!cached) cached = MeshFromBytes(cache.device, file.Bytes());
        return cached;
    }
    if (file.path.empty() || cache.device == nullptr) return std::nullopt;
    auto& cached = cache.diskMeshes[file.path];
    if (!cached) {
        std::string error;
        cached = platform::CreateMeshFromXFile(*cache.device, ToUtf8(file.path), error);
    }
    return cached;
}

TextureInfo TextureFromBytes(platform::gfx::GfxDevice* device, std::span<const std::uint8_t> bytes) {
    return PictureFromBytes(device, bytes);
}

platform::gfx::TexturePtr ProgramTexture(std::int32_t number, TextureCache& cache) {
    auto found = cache.programTextures.find(number);
    if (found != cache.programTextures.end()) return found->second;
    auto& cached = cache.programTextures[number];
    platform::gfx::GfxDevice* device = cache.device;
    const auto& resources = platform::OwnExecutableResources();
    if (device == nullptr || !resources.pack || number < 0) return cached;
    const auto bytes = resources.pack->Find(platform::kTypeDds, static_cast<std::uint32_t>(number));
    if (!bytes) return cached;
    std::string error;
    auto loaded = Counted(platform::image::CreatePaddedTextureFromMemory(*device, *bytes, error));
    if (loaded) cached = loaded->texture;
    return cached;
}
