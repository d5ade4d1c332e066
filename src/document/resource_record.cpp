#include "document/resource_record.h"

#include "params/resource_link.h"
#include "document/archive_reader.h"
#include "document/resource_loading.h"
#include "platform/effect/effect.h"
#include "platform/effect/effect_bytes.h"
#include "platform/gfx/current_device.h"

namespace {

std::shared_ptr<ResourceRecord>& CurrentManagerSlot() {
    static std::shared_ptr<ResourceRecord> current;
    return current;
}

template <class Map>
const typename Map::mapped_type& FindOrEmpty(const Map& map, const typename Map::key_type& key) {
    static const typename Map::mapped_type empty{};
    const auto found = map.find(key);
    return found == map.end() ? empty : found->second;
}

}  // namespace

ResourceRecord::ResourceRecord() : StoredItem(kCurrentVersion), cache_(std::make_shared<TextureCache>()) {
    InstallTextureCache(cache_);
}

std::shared_ptr<ResourceRecord> CurrentResourceManager() { return CurrentManagerSlot(); }

void InstallResourceManager(std::shared_ptr<ResourceRecord> manager) { CurrentManagerSlot() = std::move(manager); }

void ResourceRecord::WalkKey(FieldWalk& walk, ResourceKey& key) {
    walk.String("name", key.name);
    walk.Int64("stamp", key.stamp);
}

void ResourceRecord::WalkFileTable(FieldWalk& walk, const char* name, std::vector<KeyedFiles>& table) {
    std::int32_t count = static_cast<std::int32_t>(table.size());
    FieldWalk::List list(walk, name, count);
    if (walk.Reading()) table.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        if (walk.Reading()) table.emplace_back();
        auto& entry = table[static_cast<std::size_t>(i)];
        FieldWalk::Entry group(walk);
        WalkKey(walk, entry.key);
        walk.ResourceList("files", entry.files);
    }
}

void ResourceRecord::WalkTimeTable(FieldWalk& walk, std::vector<KeyedTimes>& table) {
    std::int32_t count = static_cast<std::int32_t>(table.size());
    FieldWalk::List list(walk, "frameTimes", count);
    if (walk.Reading()) table.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        if (walk.Reading()) table.emplace_back();
        auto& entry = table[static_cast<std::size_t>(i)];
        FieldWalk::Entry group(walk);
        WalkKey(walk, entry.key);
        walk.FloatList("times", entry.times);
    }
}

void ResourceRecord::WalkGuidTable(FieldWalk& walk, std::vector<GuidFile>& table) {
    std::int32_t count = static_cast<std::int32_t>(table.size());
    FieldWalk::List list(walk, "guidFiles", count);
    if (walk.Reading()) table.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        if (walk.Reading()) table.emplace_back();
        auto& entry = table[static_cast<std::size_t>(i)];
        FieldWalk::Entry group(walk);
        walk.GuidText("guid", entry.guidText, entry.guid);
        walk.String("name", entry.name);
        walk.Bool("flag", entry.flag);
        walk.File("file", entry.file);
    }
}

void ResourceRecord::WalkFields(FieldWalk& walk) {
    const std::int32_t version = RecordVersion();
    WalkFileTable(walk, "pictures", pictures_);
    WalkTimeTable(walk, frameTimes_);
    if (version >= 2) WalkFileTable(walk, "otherFiles", otherFiles_);
    if (version >= 3) WalkGuidTable(walk, guidFiles_);
    if (walk.Reading()) {
        IndexTables();
        LoadTables();
    }
}

void ResourceRecord::SetSize(TextureSet& set, const TextureInfo& info) {
    set.width = info.width;
    set.height = info.height;
    set.aspect = info.aspect;
}

void ResourceRecord::LoadTables() {
    for (const auto& entry : pictures_) {
        const auto& files = fileStore_[entry.key];
        auto& set = textureSets_[entry.key];
        LoadPictures(set, files);
        if (files.size() > 1) set.frameTimes = FrameTimes(entry.key);
    }
    for (const auto& entry : guidFiles_) guidTextures_[entry.guid] = TextureFromBytes(entry.file.Bytes());
}

void ResourceRecord::LoadPictures(TextureSet& set, const std::vector<ResourceFile>& files) {
    set.textures.assign(files.size(), nullptr);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto info = LoadPicture(files[i], *cache_);
        set.textures[i] = info.texture;
        SetSize(set, info);
    }
}

const TextureSet& ResourceRecord::GetTextureSet(const ResourceLink& link) {
    const auto key = link.Key();
    auto& set = textureSets_[key];
    if (!set.Empty() || !key.NamesLibrary()) return set;
    ResourceFile file;
    file.resourceId = static_cast<std::int32_t>(key.stamp);
    file.library = key.name;
    fileStore_[key].push_back(file);
    const auto info = LoadPicture(file, *cache_);
    set.textures = {info.texture};
    SetSize(set, info);
    return set;
}

const TextureSet& ResourceRecord::GetAnimatedTextureSet(const ResourceLink& link) {
    const auto key = link.Key();
    auto& set = textureSets_[key];
    if (!set.Empty()) return set;
    const auto resource = LibraryResource(OpenLibrary(key.name, *cache_), platform::kTypeDds,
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
    LoadPictures(set, frames);
    fileStore_[key] = std::move(frames);
    return set;
}

std::span<const std::uint8_t> ResourceRecord::EffectBytes(const ResourceKey& key, const std::vector<ResourceFile>& files) {
    const auto bytes = files.back().Bytes();
    std::string reason;
    if (platform::effect::ClassifyEffectBytes(bytes, reason) == platform::effect::EffectBytesKind::Ours) return bytes;
    return LibraryResource(OpenLibrary(key.name, *cache_), platform::kTypeRcData, static_cast<std::int32_t>(key.stamp));
}

std::vector<ResourceFile>& ResourceRecord::StoredOrLibraryFiles(const ResourceKey& key, std::string_view type) {
    auto& files = fileStore_[key];
    if (!files.empty()) return files;
    ResourceFile file;
    file.resourceId = static_cast<std::int32_t>(key.stamp);
    file.library = key.name;
    file.content = MakeByteBlock(LibraryResource(OpenLibrary(key.name, *cache_), type, file.resourceId));
    files.push_back(file);
    return files;
}

std::shared_ptr<platform::effect::Effect> ResourceRecord::GetEffect(const ResourceLink& link) {
    const auto key = link.Key();
    auto& effect = effects_[key];
    if (effect) return effect;
    const auto& files = StoredOrLibraryFiles(key, platform::kTypeRcData);
    auto* device = platform::gfx::CurrentDevice();
    if (!device) return nullptr;
    std::string error;
    effect = platform::effect::CreateEffect(*device, EffectBytes(key, files), error);
    return effect;
}

void ResourceRecord::OnLostDevice() {
    for (auto& [key, effect] : effects_) {
        if (effect) effect->OnLostDevice();
    }
}

void ResourceRecord::OnResetDevice() {
    for (auto& [key, effect] : effects_) {
        if (effect) effect->OnResetDevice();
    }
}

const platform::MeshBuffers* ResourceRecord::GetMesh(const ResourceLink& link) {
    const auto key = link.Key();
    auto& mesh = meshes_[key];
    if (mesh) return &*mesh;
    const auto& files = StoredOrLibraryFiles(key, platform::kTypeDds);
    if (auto* device = platform::gfx::CurrentDevice(); device && files.front().HasBytes()) {
        std::string error;
        mesh = platform::CreateMeshFromX(*device, files.front().Bytes(), error);
    }
    return mesh ? &*mesh : nullptr;
}

platform::gfx::TexturePtr ResourceRecord::GetGuidTexture(const Guid& guid) { return guidTextures_[guid]; }

void ResourceRecord::IndexTables() {
    fileStore_.clear();
    frameTimeIndex_.clear();
    guidFileIndex_.clear();
    for (const auto& entry : pictures_) fileStore_[entry.key] = entry.files;
    for (const auto& entry : frameTimes_) frameTimeIndex_[entry.key] = entry.times;
    for (const auto& entry : otherFiles_) fileStore_.try_emplace(entry.key, entry.files);
    for (const auto& entry : guidFiles_) guidFileIndex_[entry.guid] = entry.file;
}

const std::vector<ResourceFile>& ResourceRecord::StoredFiles(const ResourceKey& key) const {
    return FindOrEmpty(fileStore_, key);
}

const std::vector<float>& ResourceRecord::FrameTimes(const ResourceKey& key) const {
    return FindOrEmpty(frameTimeIndex_, key);
}

const FileData* ResourceRecord::GuidFileData(const Guid& guid) const {
    if (guid.IsNull()) return nullptr;
    const auto found = guidFileIndex_.find(guid);
    return found == guidFileIndex_.end() ? nullptr : &found->second;
}

const TextureSet& ResourceRecord::AddFrameSequence(const ResourceKey& key, const std::vector<ResourceFile>& files,
                                                     const std::vector<float>& times) {
    auto& set = textureSets_[key];
    if (!set.Empty()) return set;
    LoadPictures(set, files);
    if (files.size() > 1) set.frameTimes = times;
    return set;
}

void ResourceRecord::AddPicture(ResourceKey key, std::vector<ResourceFile> files) {
    pictures_.push_back({std::move(key), std::move(files)});
    IndexTables();
}

void ResourceRecord::AddFrameTimes(ResourceKey key, std::vector<float> times) {
    frameTimes_.push_back({std::move(key), std::move(times)});
    IndexTables();
}

void ResourceRecord::AddOtherFile(ResourceKey key, std::vector<ResourceFile> files) {
    otherFiles_.push_back({std::move(key), std::move(files)});
    IndexTables();
}

void ResourceRecord::AddGuidFile(const Guid& guid, WideString name, FileData file) {
    guidFiles_.push_back({FormatGuid(guid), guid, std::move(name), true, std::move(file)});
    IndexTables();
}
