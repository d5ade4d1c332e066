#pragma once
// One piece of background music the document carries: a title and the embedded file.

#include "document/file_data.h"
#include "document/stored_item.h"

class AudioItem final : public StoredItem {
public:
    static constexpr char16_t kStoredName[] = u"DS_AudioFile";
    static constexpr std::int32_t kCurrentVersion = 1;

    AudioItem() : StoredItem(kCurrentVersion) {}

    WideString ClassName() const override { return kStoredName; }
    void WalkFields(FieldWalk& walk) override;

    WideString name;  // the title an editor shows; playback does not use it
    FileData file;   // the path the file had when embedded, and its bytes until written out
};
