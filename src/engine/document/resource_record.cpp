#include "document/resource_record.h"

namespace {

template <class Map>
const typename Map::mapped_type& FindOrEmpty(const Map& map, const typename Map::key_type& key) {
    static const typename Map::mapped_type empty{};
    const auto found = map.find(key);
    return found == map.end() ? empty : found->second;
}

// One counted table of entries, each a group of fields that `walkEntry` walks.
template <class Entry, class WalkEntry>
void WalkTable(FieldWalk& walk, const char* name, std::vector<Entry>& table, WalkEntry walkEntry) {
    auto count = static_cast<std::int32_t>(table.size());
    FieldWalk::List list(walk, name, count);
    if (walk.Reading()) table.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        if (walk.Reading()) table.emplace_back();
        FieldWalk::Entry group(walk);
        walkEntry(table[static_cast<std::size_t>(i)]);
    }
}

void WalkKey(FieldWalk& walk, ResourceKey& key) {
    walk.String("name", key.name);
    walk.Int64("stamp", key.stamp);
}

}  // namespace

void ResourceRecord::WalkFields(FieldWalk& walk) {
    const std::int32_t version = RecordVersion();
    const auto keyedFiles = [&walk](KeyedFiles& entry) {
        WalkKey(walk, entry.key);
        walk.ResourceList("files", entry.files);
    };
    WalkTable(walk, "pictures", pictures_, keyedFiles);
    WalkTable(walk, "frameTimes", frameTimes_, [&walk](KeyedTimes& entry) {
        WalkKey(walk, entry.key);
        walk.FloatList("times", entry.times);
    });
    if (version >= 2) WalkTable(walk, "otherFiles", otherFiles_, keyedFiles);
    if (version >= 3) {
        WalkTable(walk, "guidFiles", guidFiles_, [&walk](GuidFile& entry) {
            walk.GuidText("guid", entry.guidText, entry.guid);
            walk.String("name", entry.name);
            walk.Bool("flag", entry.flag);
            walk.File("file", entry.file);
        });
    }
    if (walk.Reading()) IndexTables();
}

void ResourceRecord::IndexTables() {
    fileIndex_.clear();
    frameTimeIndex_.clear();
    guidFileIndex_.clear();
    for (const auto& entry : pictures_) fileIndex_[entry.key] = entry.files;
    for (const auto& entry : frameTimes_) frameTimeIndex_[entry.key] = entry.times;
    for (const auto& entry : otherFiles_) fileIndex_.try_emplace(entry.key, entry.files);
    for (const auto& entry : guidFiles_) guidFileIndex_[entry.guid] = entry.file;
}

const std::vector<ResourceFile>& ResourceRecord::StoredFiles(const ResourceKey& key) const {
    return FindOrEmpty(fileIndex_, key);
}

const std::vector<float>& ResourceRecord::FrameTimes(const ResourceKey& key) const {
    return FindOrEmpty(frameTimeIndex_, key);
}

const FileData* ResourceRecord::GuidFileData(const Guid& guid) const {
    if (guid.IsNull()) return nullptr;
    const auto found = guidFileIndex_.find(guid);
    return found == guidFileIndex_.end() ? nullptr : &found->second;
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
