#pragma once
// The document's resource record, the last one in every document: the files the document
// carries, keyed the way resource links name them.
//   table A  pictures:         key -> ResourceFile list
//   table B  frame times:      key -> float list (for pictures with several frames)
//   table C  other files:      key -> ResourceFile list (effects, meshes); version 2 and later
//   table D  GUID-keyed files: GUID text, name, flag, FileData (effect masks); version 3 and later
// The tables are kept as read, so that writing gives the document's bytes back, and indexed by
// key for lookups. The record holds bytes only: turning them into device objects is the
// ResourceResolver's job.

#include <map>
#include <vector>

#include "document/file_data.h"
#include "document/guid.h"
#include "document/resource_key.h"
#include "document/stored_item.h"

class ResourceRecord final : public StoredItem {
public:
    static constexpr char16_t kStoredName[] = u"DS_DocResManager";
    static constexpr std::int32_t kCurrentVersion = 3;

    struct KeyedFiles {
        ResourceKey key;
        std::vector<ResourceFile> files;
    };
    struct KeyedTimes {
        ResourceKey key;
        std::vector<float> times;  // seconds per frame
    };
    struct GuidFile {
        WideString guidText;  // as stored; `guid` is parsed from it
        Guid guid;
        WideString name;
        bool flag = true;
        FileData file;
    };

    ResourceRecord() : StoredItem(kCurrentVersion) {}

    WideString ClassName() const override { return kStoredName; }
    void WalkFields(FieldWalk& walk) override;

    // The files stored under `key` (table A wins over table C); empty when there are none.
    const std::vector<ResourceFile>& StoredFiles(const ResourceKey& key) const;
    // The frame times stored for `key`; empty when there are none.
    const std::vector<float>& FrameTimes(const ResourceKey& key) const;
    // The file stored under `guid`, or null. The all-zero GUID names no file.
    const FileData* GuidFileData(const Guid& guid) const;

    // Adding files, for documents built by our own tools.
    void AddPicture(ResourceKey key, std::vector<ResourceFile> files);
    void AddFrameTimes(ResourceKey key, std::vector<float> times);
    void AddOtherFile(ResourceKey key, std::vector<ResourceFile> files);
    void AddGuidFile(const Guid& guid, WideString name, FileData file);

    const std::vector<KeyedFiles>& Pictures() const { return pictures_; }
    const std::vector<KeyedFiles>& OtherFiles() const { return otherFiles_; }
    const std::vector<GuidFile>& GuidFiles() const { return guidFiles_; }

private:
    // Rebuilds the lookups from the tables: table A replaces, table C only fills missing keys.
    void IndexTables();

    std::vector<KeyedFiles> pictures_;
    std::vector<KeyedTimes> frameTimes_;
    std::vector<KeyedFiles> otherFiles_;
    std::vector<GuidFile> guidFiles_;

    std::map<ResourceKey, std::vector<ResourceFile>> fileIndex_;
    std::map<ResourceKey, std::vector<float>> frameTimeIndex_;
    std::map<Guid, FileData> guidFileIndex_;
};
