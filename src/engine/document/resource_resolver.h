#pragma once
// Turns the keys of resource links into device objects: the pictures, frame sequences, meshes,
// effects and masks a document's resource record holds, or, for keys naming a library, those of
// the shared resource library. Everything made is cached for the life of the resolver and shared
// by every item that names it. Effects follow the device's loss and reset.
//
// The record's pictures (table A) and masks (table D) are loaded when the resolver is made;
// library resources load on first use. Without a device nothing loads: every lookup then gives
// an empty set or null.
//
// Resolvers of one document on devices of one share group may use one set of pictures, masks and
// meshes (resolved_resources.h): a resolver given another's Shared() loads nothing the other
// already made, and what either loads later serves both. Effects stay each resolver's own.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "document/resolved_resources.h"
#include "document/resource_record.h"
#include "document/texture_cache.h"
#include "document/texture_set.h"
#include "platform/image/picture_size.h"

namespace platform::effect {
class Effect;
}

// The size Pictures(key) gives the picture of `key` in a document of `record`, read from headers
// alone (see LoadedPictureSize); none, with the reason in `error`, when no picture would show.
std::optional<platform::image::PictureSize> LinkedPictureSize(const ResourceRecord& record, const ResourceKey& key,
                                                              TextureCache& cache, std::string& error);

// The pictures the record embeds, decoded without a device: what a document read on a worker
// thread brings along, so that making its resolver only uploads them. Pictures that do not
// decode are left out (the resolver then says why).
DecodedPictures DecodeRecordPictures(const ResourceRecord& record);

class ResourceResolver {
public:
    // `record` must outlive the resolver; `device` may be null. `decoded` (DecodeRecordPictures)
    // saves decoding the record's pictures again. `shared`, another resolver's Shared() for a
    // record of the same bytes, is used when `device` is of the group it was made in; otherwise
    // the resolver loads its own.
    ResourceResolver(const ResourceRecord& record, platform::gfx::GfxDevice* device, DecodedPictures decoded = {},
                     std::shared_ptr<ResolvedResources> shared = nullptr);
    ~ResourceResolver();
    ResourceResolver(const ResourceResolver&) = delete;
    ResourceResolver& operator=(const ResourceResolver&) = delete;

    platform::gfx::GfxDevice* Device() const { return device_; }
    // The cache the resolver loads through, onto its own device.
    TextureCache& Cache();
    // The pictures, masks and meshes made so far, for other resolvers of the document.
    const std::shared_ptr<ResolvedResources>& Shared() const { return resolved_; }
    // True when they came from another resolver, made on another device of the group.
    bool UsesOthersLoad() const { return othersLoad_; }

    // Receives one line for each picture or mask that does not decode and each library that
    // cannot be opened, once each; without a sink they go unsaid. Problems met while the
    // resolver was made are passed on when the sink is set.
    using Warnings = std::function<void(const std::string&)>;
    void SetWarnings(Warnings warnings);

    // The pictures stored under `key`; empty when there are none. A library key loads its picture
    // on first use.
    const TextureSet& Pictures(const ResourceKey& key);
    // The frames of an animated library picture: a small archive of frame times and frame files.
    const TextureSet& Animation(const ResourceKey& key);
    // The effect stored under `key`, made on first use from the document's copy or, when the
    // document has none, from the library. A document's effect written for another platform
    // (compiled, or in another effect language) is replaced by the library's effect of the same
    // number. Null when none can be made.
    std::shared_ptr<platform::effect::Effect> EffectFor(const ResourceKey& key);
    // The mesh stored under `key`, loaded on first use; null when it cannot be made.
    const platform::MeshBuffers* MeshFor(const ResourceKey& key);
    // The mask stored under the GUID; null when there is none.
    platform::gfx::TexturePtr Mask(const Guid& guid);
    // A picture among the running program's own resources, by number; null when there is none.
    platform::gfx::TexturePtr ProgramPicture(std::int32_t number);

    // Holds the pictures of `files` under `key` (with `times` when there is more than one) so that
    // a link with that key resolves to them; for pictures that older generator records carry
    // inline. A key that already holds pictures keeps them. The record is unchanged.
    const TextureSet& AddFrameSequence(const ResourceKey& key, const std::vector<ResourceFile>& files,
                                       const std::vector<float>& times);

    // Forwarded to every effect made so far.
    void OnLostDevice();
    void OnResetDevice();

private:
    // Loads the pictures of table A and the masks of table D.
    void LoadRecord();
    // The files stored under `key`; without any, the library resource of that type the key names
    // (with no bytes when the library lacks it).
    const std::vector<ResourceFile>& StoredOrLibraryFiles(const ResourceKey& key, std::string_view type);
    // Replaces the set's textures by the files' pictures, in order; the size follows the last.
    // `key` names them in warnings.
    void LoadPictures(const ResourceKey& key, TextureSet& set, const std::vector<ResourceFile>& files);
    // Says `problem` about `subject` unless it was said before; kept until there is a sink.
    void Warn(const std::string& subject, const std::string& problem);
    void WarnOfLibraries();
    // The bytes an effect is made from: the last stored file's, or the library's of the same
    // number when those are not in our effect format.
    std::span<const std::uint8_t> EffectBytes(const ResourceKey& key, const std::vector<ResourceFile>& files);

    const ResourceRecord* record_;
    platform::gfx::GfxDevice* device_;
    std::shared_ptr<ResolvedResources> resolved_;
    bool othersLoad_ = false;
    std::map<ResourceKey, std::shared_ptr<platform::effect::Effect>> effects_;
    Warnings warnings_;
    std::set<std::string> warned_;        // subjects said or pending
    std::vector<std::string> pending_;    // lines met before there was a sink
};
