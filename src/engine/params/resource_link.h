#pragma once
// Resource links: parameters that name a picture, a mesh or an effect by a name and a stamp (a
// file path and its modification time, or a library file name and a resource number). The
// document resource manager turns a link into the loaded resource. In a document a link is the
// name string then the 64-bit stamp, with no record head; reading tells no observer.

#include <cstdint>

#include "document/field_walk.h"
#include "document/file_data.h"
#include "document/resource_key.h"
#include "params/param.h"

class ResourceLink : public ObservableParam {
public:
    ResourceLink() = default;
    // A resource of a library: ("common_res.dll", 5).
    ResourceLink(std::int32_t resourceNumber, WideString libraryName);
    // A file on disk: its path and modification time (0 when the file cannot be read).
    static ResourceLink FromFilePath(const WideString& path);
    // An embedded file: its library resource when it names one; otherwise its path with a
    // program-wide running number (0, 1, 2...) as the stamp.
    explicit ResourceLink(const ResourceFile& file);

    ResourceKey Key() const { return {name, stamp}; }
    bool IsEmpty() const { return name.empty(); }

    WideString name;
    std::int64_t stamp = 0;
};

// Reads or writes the link's name and stamp.
void WalkLink(FieldWalk& walk, const char* fieldName, ResourceLink& link);

// A picture link. Its undo record is its first observer, as for every undoable parameter.
class PictureLink : public ResourceLink {
public:
    PictureLink();
    PictureLink(std::int32_t resourceNumber, WideString libraryName);
    PictureLink(const PictureLink& other);
    ~PictureLink() override;

    class UndoImage final : public ParamObserver {
    public:
        void OnParamChanged(ParamObserver*) override {}
    };

private:
    UndoImage undo_;
};

// A link to an X-file mesh.
class MeshLink : public ResourceLink {
public:
    using ResourceLink::ResourceLink;
};

// A link to an effect program.
class EffectLink : public ResourceLink {
public:
    using ResourceLink::ResourceLink;
};
