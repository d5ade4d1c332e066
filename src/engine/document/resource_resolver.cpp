#include "document/resource_resolver.h"

#include <algorithm>

#include "document/archive_reader.h"
#include "document/document_error.h"
#include "document/resource_loading.h"
#include "platform/effect/effect.h"
#include "platform/effect/effect_bytes.h"
#include "platform/text/shown_text.h"

namespace {

void SetSize(TextureSet& set, const TextureInfo& info) {
    set.width = info.width;
    set.height = info.height;
    set.aspect = info.aspect;
}

// A key as warnings name it: "name" #stamp.
std::string Describe(const ResourceKey& key) { return "\"" + platform::ShownText(key.name) + "\" #" + std::to_string(key.stamp); }

ResourceFile LibraryFile(const ResourceKey& key) {
    ResourceFile file;
    file.resourceId = static_cast<std::int32_t>(key.stamp);
    file.library = key.name;
    return file;
}

}  // namespace

// The record's pictures, the last of a key's files deciding the size; a library key without any
// is the library's picture.
std::optional<platform::image::PictureSize> LinkedPictureSize(const ResourceRecord& record, const ResourceKey& key,
                                                              TextureCache& cache, std::string& error) {
    const auto& pictures = record.Pictures();
    const bool stored = std::any_of(pictures.begin(), pictures.end(), [&key](const auto& entry) { return entry.key == key; });
    if (const auto& files = record.StoredFiles(key); stored && !files.empty()) return LoadedPictureSize(files.back(), cache, error);
    if (key.NamesLibrary()) return LoadedPictureSize(LibraryFile(key), cache, error);
    error = "the document holds no picture " + Describe(key);
    return std::nullopt;
}

DecodedPictures DecodeRecordPictures(const ResourceRecord& record) {
    DecodedPictures decoded;
    for (const auto& entry : record.Pictures()) {
        for (const ResourceFile& file : record.StoredFiles(entry.key)) {
            if (!file.HasBytes()) continue;
            platform::image::DecodedImage image;
            std::string error;
            if (platform::image::DecodeImage(file.Bytes(), image, error)) decoded.emplace(file.Bytes().data(), std::move(image));
        }
    }
    return decoded;
}

namespace {

bool Usable(const ResolvedResources* resolved, const platform::gfx::GfxDevice* device) {
    return resolved != nullptr && device != nullptr && resolved->group == device->Group();
}

}  // namespace

ResourceResolver::ResourceResolver(const ResourceRecord& record, platform::gfx::GfxDevice* device, DecodedPictures decoded,
                                   std::shared_ptr<ResolvedResources> shared)
    : record_(&record), device_(device), othersLoad_(Usable(shared.get(), device)) {
    if (othersLoad_) {
        resolved_ = std::move(shared);
        return;
    }
    resolved_ = std::make_shared<ResolvedResources>();
    if (device_ != nullptr) resolved_->group = device_->Group();
    Cache().decoded = std::move(decoded);
    LoadRecord();
    Cache().decoded.clear();  // pictures no item names: decoded for nothing
}

// Whichever resolver of the group loads, it loads onto its own device; every device of the group
// accepts what it made.
TextureCache& ResourceResolver::Cache() {
    resolved_->cache.device = device_;
    return resolved_->cache;
}

ResourceResolver::~ResourceResolver() = default;

void ResourceResolver::LoadRecord() {
    for (const auto& entry : record_->Pictures()) {
        const auto& files = record_->StoredFiles(entry.key);
        auto& set = resolved_->textureSets[entry.key];
        LoadPictures(entry.key, set, files);
        if (files.size() > 1) set.frameTimes = record_->FrameTimes(entry.key);
    }
    for (const auto& entry : record_->GuidFiles()) {
        auto& mask = resolved_->masks[entry.guid];
        const TextureInfo info = TextureFromBytes(device_, entry.file.Bytes());
        mask = info.texture;
        if (!mask && device_ != nullptr) Warn("mask " + platform::ShownText(entry.guidText), "its picture does not decode");
        if (!info.warning.empty()) Warn("mask " + platform::ShownText(entry.guidText), info.warning);
    }
    WarnOfLibraries();
}

void ResourceResolver::LoadPictures(const ResourceKey& key, TextureSet& set, const std::vector<ResourceFile>& files) {
    set.textures.assign(files.size(), nullptr);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto info = LoadPicture(files[i], Cache());
        set.textures[i] = info.texture;
        SetSize(set, info);
        if (!info.warning.empty()) Warn("picture " + Describe(key), info.warning);
        if (info.failure.empty()) continue;
        Warn("picture " + Describe(key), info.texture ? "its own copy does not decode (" + info.failure +
                                                            "); the library's picture shows instead"
                                                      : info.failure);
    }
}

void ResourceResolver::SetWarnings(Warnings warnings) {
    warnings_ = std::move(warnings);
    if (!warnings_) return;
    for (const std::string& line : pending_) warnings_(line);
    pending_.clear();
}

void ResourceResolver::Warn(const std::string& subject, const std::string& problem) {
    if (!warned_.insert(subject).second) return;
    const std::string line = subject + ": " + problem;
    if (warnings_) {
        warnings_(line);
    } else {
        pending_.push_back(line);
    }
}

void ResourceResolver::WarnOfLibraries() {
    for (const auto& [name, reason] : resolved_->cache.libraryProblems) Warn("resource library " + platform::ShownText(name), reason);
}

const TextureSet& ResourceResolver::Pictures(const ResourceKey& key) {
    auto& set = resolved_->textureSets[key];
    if (!set.Empty() || !key.NamesLibrary()) return set;
    const ResourceFile file = LibraryFile(key);
    resolved_->libraryFiles[key].push_back(file);
    const auto info = LoadPicture(file, Cache());
    set.textures = {info.texture};
    SetSize(set, info);
    WarnOfLibraries();
    return set;
}

const TextureSet& ResourceResolver::Animation(const ResourceKey& key) {
    auto& set = resolved_->textureSets[key];
    if (!set.Empty()) return set;
    const auto resource = LibraryResource(Cache(), key.name, platform::kTypeDds,
                                          static_cast<std::int32_t>(key.stamp & 0xFFFF));
    if (resource.empty()) return set;
    std::vector<float> frameTimes;
    std::vector<ResourceFile> frames;
    try {
        ResourceBuffer buffer(resource);
        ArchiveReader archive(buffer);
        FieldWalk walk(archive, FieldWalk::Direction::Read);
        walk.FloatList("frameTimes", frameTimes);
        walk.ResourceList("frames", frames);
    } catch (const DocumentError&) {
        return set;  // a damaged frame archive counts as a missing resource
    }
    set.frameTimes = std::move(frameTimes);
    LoadPictures(key, set, frames);
    resolved_->libraryFiles[key] = std::move(frames);
    return set;
}

std::span<const std::uint8_t> ResourceResolver::EffectBytes(const ResourceKey& key,
                                                            const std::vector<ResourceFile>& files) {
    const auto bytes = files.back().Bytes();
    std::string reason;
    if (platform::effect::ClassifyEffectBytes(bytes, reason) == platform::effect::EffectBytesKind::Ours) return bytes;
    return LibraryResource(Cache(), key.name, platform::kTypeRcData, static_cast<std::int32_t>(key.stamp));
}

const std::vector<ResourceFile>& ResourceResolver::StoredOrLibraryFiles(const ResourceKey& key,
                                                                        std::string_view type) {
    if (const auto& stored = record_->StoredFiles(key); !stored.empty()) return stored;
    auto& files = resolved_->libraryFiles[key];
    if (!files.empty()) return files;
    ResourceFile file = LibraryFile(key);
    file.content = MakeByteBlock(LibraryResource(Cache(), key.name, type, file.resourceId));
    files.push_back(file);
    return files;
}

std::shared_ptr<platform::effect::Effect> ResourceResolver::EffectFor(const ResourceKey& key) {
    auto& effect = effects_[key];
    if (effect) return effect;
    const auto& files = StoredOrLibraryFiles(key, platform::kTypeRcData);
    if (device_ == nullptr) return nullptr;
    std::string error;
    effect = platform::effect::CreateEffect(*device_, EffectBytes(key, files), error);
    return effect;
}

const platform::MeshBuffers* ResourceResolver::MeshFor(const ResourceKey& key) {
    auto& mesh = resolved_->meshes[key];
    if (mesh) return &*mesh;
    const auto& files = StoredOrLibraryFiles(key, platform::kTypeDds);
    if (device_ != nullptr && files.front().HasBytes()) {
        std::string error;
        mesh = platform::CreateMeshFromX(*device_, files.front().Bytes(), error);
    }
    return mesh ? &*mesh : nullptr;
}

platform::gfx::TexturePtr ResourceResolver::Mask(const Guid& guid) {
    const auto found = resolved_->masks.find(guid);
    return found == resolved_->masks.end() ? nullptr : found->second;
}

platform::gfx::TexturePtr ResourceResolver::ProgramPicture(std::int32_t number) {
    return ProgramTexture(number, Cache());
}

const TextureSet& ResourceResolver::AddFrameSequence(const ResourceKey& key, const std::vector<ResourceFile>& files,
                                                     const std::vector<float>& times) {
    auto& set = resolved_->textureSets[key];
    if (!set.Empty()) return set;
    LoadPictures(key, set, files);
    if (files.size() > 1) set.frameTimes = times;
    return set;
}

void ResourceResolver::OnLostDevice() {
    for (auto& [key, effect] : effects_) {
        if (effect) effect->OnLostDevice();
    }
}

void ResourceResolver::OnResetDevice() {
    for (auto& [key, effect] : effects_) {
        if (effect) effect->OnResetDevice();
    }
}
