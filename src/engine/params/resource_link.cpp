#include "params/resource_link.h"

#include "platform/files/file_io.h"

namespace {

// Stamps of links made from embedded files that name no library resource.
std::int64_t NextRunningNumber() {
    static std::int64_t next = 0;
    return next++;
}

}  // namespace

ResourceLink::ResourceLink(std::int32_t resourceNumber, WideString libraryName)
    : name(std::move(libraryName)), stamp(resourceNumber) {}

ResourceLink ResourceLink::FromFilePath(const WideString& path) {
    ResourceLink link;
    link.name = path;
    link.stamp = platform::FileModificationTime(ToUtf8(path)).value_or(0);
    return link;
}

ResourceLink::ResourceLink(const ResourceFile& file) {
    if (file.resourceId != 0) {
        name = file.library;
        stamp = file.resourceId;
    } else {
        name = file.path;
        stamp = NextRunningNumber();
    }
}

void WalkLink(FieldWalk& walk, const char* fieldName, ResourceLink& link) {
    walk.NameAndStamp(fieldName, link.name, link.stamp);
}

PictureLink::PictureLink() { AddObserver(&undo_); }

PictureLink::PictureLink(std::int32_t resourceNumber, WideString libraryName)
    : ResourceLink(resourceNumber, std::move(libraryName)) {
    AddObserver(&undo_);
}

PictureLink::PictureLink(const PictureLink& other) : ResourceLink(other) { AddObserver(&undo_); }

// The undo record leaves the list before the base destructor detaches what remains.
PictureLink::~PictureLink() { RemoveObserver(&undo_); }
