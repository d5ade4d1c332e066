#pragma once
// The base of every item stored in a document. A record is the class name, a 32-bit version and
// the class's fields; an item remembers the version it was read with and writes that version
// back, so a document read and written again keeps its bytes.

#include <cstdint>
#include <vector>

#include "document/field_walk.h"
#include "document/primitives.h"

class DocumentArchive;

class StoredItem {
public:
    virtual ~StoredItem() = default;

    // Writes the whole record, head and fields, through the archive.
    void Save(DocumentArchive& archive);
    // Reads or writes the whole record, head and fields.
    void WalkRecord(FieldWalk& walk);

    // The name that opens this class's records.
    virtual WideString ClassName() const = 0;
    // The fields after the record head, in document order; reading follows RecordVersion().
    virtual void WalkFields(FieldWalk& walk) = 0;

    std::int32_t RecordVersion() const { return recordVersion_; }
    void SetRecordVersion(std::int32_t version) { recordVersion_ = version; }

protected:
    explicit StoredItem(std::int32_t currentVersion) : recordVersion_(currentVersion) {}
    StoredItem(const StoredItem&) = default;
    StoredItem& operator=(const StoredItem&) = default;

private:
    std::int32_t recordVersion_;
};

// Reads or writes a counted list of items: a 32-bit count, then each item's whole record.
// Reading makes each item with `readOne(walk)`; a negative count reads no items.
template <class Handle, class ReadOne>
void WalkItemList(FieldWalk& walk, const char* name, std::vector<Handle>& items, ReadOne readOne) {
    std::int32_t count = static_cast<std::int32_t>(items.size());
    FieldWalk::List list(walk, name, count);
    if (!walk.Reading()) {
        for (auto& item : items) item->WalkRecord(walk);
        return;
    }
    items.clear();
    for (std::int32_t i = 0; i < count; ++i) items.emplace_back(readOne(walk));
}
