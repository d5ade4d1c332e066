#pragma once
// The generator family: prototypes of animated objects (rain, lightning, screen effects...) that
// a slide holds after its layer. Every generator is named; its record ends with this level:
// "DS_ABObj_Constructor", its version and the name.

#include <memory>

#include "document/stored_item.h"
#include "render/renderable.h"

class Generator : public StoredItem {
public:
    static constexpr std::int32_t kLevelVersion = 1;

    WideString name;  // the generator's display name, "Rain" or "Lighting bolt 3"

    // The renderable this generator's objects live in, working from its own copy of the generator.
    virtual std::unique_ptr<Renderable> CreateObject() = 0;

protected:
    using StoredItem::StoredItem;

    // This level's section: its head and the name. Derived levels call it where their record
    // places it.
    void WalkConstructorLevel(FieldWalk& walk);

private:
    std::int32_t levelVersion_ = kLevelVersion;
};

// Reads one generator record through the generator registry.
std::unique_ptr<Generator> ReadGeneratorItem(FieldWalk& walk);
