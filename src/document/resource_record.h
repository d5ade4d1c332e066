#pragma once
// The document's resource record, the last one in every document: the files the document
// carries, keyed the way resource links name them.
//   table A  pictures:         key -> ResourceFile list
//   table B  frame times:      key -> float list (for pictures with several frames)
//   table C  other files:      key -> ResourceFile list (effects, meshes); version 2 and later
//   table D  GUID-keyed files: GUID text, name, flag, FileData (effect masks); version 3 and later
// The tables are kept as read, so that writing gives the document's bytes back; the file store
// indexes them by key for lookups. Reading also loads every picture of tables A and D (with a
// device); links resolve through the Get operations, which load library resources on first use
// and cache everything they load.

#include <map>
#include <string_view>
#include <memory>
#include <vector>

#include "document/file_data.h"
#include "document/guid.h"
#include "document/stored_item.h"
#include "document/resource_key.h"
#include "document/texture_cache.h"
#include "document/texture_set.h"

class ResourceLink;
namespace platform::effect {
class Effect;
}

class ResourceRecord final : public StoredItem {
public:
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

    // Installs a fresh program-wide texture cache, which this manager uses from then on.
    ResourceRecord();

    WideString ClassName() const override { return u"DS_DocResManager"; }
    void WalkFields(FieldWalk& walk) override;

    // The files stored under `key` (table A wins over table C); empty when there are none.
    const std::vector<ResourceFile>& StoredFiles(const ResourceKey& key) const;
    // The frame times stored for `key`; empty when there are none.
    const std::vector<float>& FrameTimes(const ResourceKey& key) const;
    // The file stored under `guid`, or null. The all-zero GUID names no file.
    const FileData* GuidFileData(const Guid& guid) const;

    // The pictures of an image link; empty when there are none. A library link loads its picture
    // on first use.
    const TextureSet& GetTextureSet(const ResourceLink& link);
    // The frames of an animated library picture: a small archive of frame times and frame files.
    const TextureSet& GetAnimatedTextureSet(const ResourceLink& link);
    // The effect of an effect link, made on first use from the document's copy or, when the
    // document has none, from the library. A document's effect written for another platform
    // (compiled, or in another effect language) is replaced by the library's effect of the same
    // number. Null when none can be made.
    std::shared_ptr<platform::effect::Effect> GetEffect(const ResourceLink& link);
    // The mesh of a mesh link, loaded on first use; null when it cannot be made.
    const platform::MeshBuffers* GetMesh(const ResourceLink& link);
    // The mask stored under the GUID; null when there is none.
    platform::gfx::TexturePtr GetGuidTexture(const Guid& guid);
    TextureCache& Cache() { return *cache_; }

    // Forwarded to every effect made so far.
    void OnLostDevice();
    void OnResetDevice();

    // Holds the pictures of `files` under `key` (with `times` when there is more than one) so that
    // a link with that key resolves to them; for pictures that older generator records carry
    // inline. A key that already holds pictures keeps them. The document's tables are unchanged.
    const TextureSet& AddFrameSequence(const ResourceKey& key, const std::vector<ResourceFile>& files,
                                       const std::vector<float>& times);

    // Adding files, for documents built by our own tools.
    void AddPicture(ResourceKey key, std::vector<ResourceFile> files);
    void AddFrameTimes(ResourceKey key, std::vector<float> times);
    void AddOtherFile(ResourceKey key, std::vector<ResourceFile> files);
    void AddGuidFile(const Guid& guid, WideString name, FileData file);

    const std::vector<KeyedFiles>& Pictures() const { return pictures_; }
    const std::vector<KeyedFiles>& OtherFiles() const { return otherFiles_; }
    const std::vector<GuidFile>& GuidFiles() const { return guidFiles_; }

private:
    static void WalkKey(FieldWalk& walk, ResourceKey& key);
    static void WalkFileTable(FieldWalk& walk, const char* name, std::vector<KeyedFiles>& table);
    static void WalkTimeTable(FieldWalk& walk, std::vector<KeyedTimes>& table);
    static void WalkGuidTable(FieldWalk& walk, std::vector<GuidFile>& table);
    // Rebuilds the lookups from the tables: table A replaces, table C only fills missing keys.
    void IndexTables();
    // Loads the pictures of table A into texture sets and the masks of table D.
    void LoadTables();
    static void SetSize(TextureSet& set, const TextureInfo& info);
    // The files stored under `key`; without any, the library resource of that type the key names
    // is stored there first (with no bytes when the library lacks it).
    std::vector<ResourceFile>& StoredOrLibraryFiles(const ResourceKey& key, std::string_view type);
    // Replaces the set's textures by the files' pictures, in order; the size follows the last.
    void LoadPictures(TextureSet& set, const std::vector<ResourceFile>& files);
    // The bytes an effect is made from: the last stored file's, or the library's of the same
    // number when those are not in our effect format.
    std::span<const std::uint8_t> EffectBytes(const ResourceKey& key, const std::vector<ResourceFile>& files);

    std::vector<KeyedFiles> pictures_;
    std::vector<KeyedTimes> frameTimes_;
    std::vector<KeyedFiles> otherFiles_;
    std::vector<GuidFile> guidFiles_;

    std::map<ResourceKey, std::vector<ResourceFile>> fileStore_;
    std::map<ResourceKey, std::vector<float>> frameTimeIndex_;
    std::map<Guid, FileData> guidFileIndex_;

    std::shared_ptr<TextureCache> cache_;
    std::map<ResourceKey, TextureSet> textureSets_;
    std::map<ResourceKey, std::optional<platform::MeshBuffers>> meshes_;
    std::map<ResourceKey, std::shared_ptr<platform::effect::Effect>> effects_;
    std::map<Guid, platform::gfx::TexturePtr> guidTextures_;
};

// The resource manager of the document being played; every resource link resolves through it.
std::shared_ptr<ResourceRecord> CurrentResourceManager();
void InstallResourceManager(std::shared_ptr<ResourceRecord> manager);
