#pragma once
// The generator family: prototypes of animated objects (rain, lightning, screen effects...) that
// a slide holds after its layer. Every generator is named; its record ends with this level:
// "DS_ABObj_Constructor", its version and the name.

#include <memory>

#include "document/iof_item.h"
#include "generators/ds_abobj.h"

class DS_ABObj_Constructor : public DS_IOF_Item {
public:
    static constexpr std::int32_t kLevelVersion = 1;

    ds_string name;  // the generator's display name, "Rain" or "Lighting bolt 3"

    // The renderable this generator's objects live in, working from its own copy of the generator.
    virtual std::unique_ptr<DS_ABObj> CreateObject() = 0;

protected:
    using DS_IOF_Item::DS_IOF_Item;

    // This level's section: its head and the name. Derived levels call it where their record
    // places it.
    void WalkConstructorLevel(FieldWalk& walk);

private:
    std::int32_t levelVersion_ = kLevelVersion;
};

// Reads one generator record through the generator registry.
std::unique_ptr<DS_ABObj_Constructor> ReadGeneratorItem(FieldWalk& walk);
