#include "document/stored_item.h"

#include "document/archive.h"

void StoredItem::Save(DocumentArchive& archive) {
    FieldWalk walk(archive, FieldWalk::Direction::Write);
    WalkRecord(walk);
}

void StoredItem::WalkRecord(FieldWalk& walk) {
    WideString name = ClassName();
    FieldWalk::Section section(walk, name, recordVersion_);
    WalkFields(walk);
}
