#pragma once
// The generator family: prototypes of animated objects (rain, lightning, screen effects...) that
// a slide holds after its layer. Every generator is named; its record ends with this level:
// "DS_ABObj_Constructor", its version and the name.
//
// When the slide is prepared, each generator makes its renderable, which works from a copy of the
// generator; the generators read from the document are then dropped.

#include <memory>

#include "document/stored_item.h"
#include "generators/core/generator_fields.h"
#include "render/renderable.h"

struct FrameContext;

class Generator : public StoredItem {
public:
    static constexpr char16_t kStoredName[] = u"DS_ABObj_Constructor";
    static constexpr std::int32_t kLevelVersion = 1;

    WideString name;  // the generator's display name, "Rain" or "Lighting bolt 3"

    // The renderable this generator's objects live in, working from its own copy of the generator,
    // with its device objects made in `context`.
    virtual std::unique_ptr<Renderable> CreateObject(FrameContext& context) = 0;

    // A heap copy of the same class (GeneratorClass supplies it).
    virtual std::unique_ptr<Generator> Clone() const = 0;
    // The copy as the family T the caller works with; T must be a base of this generator's class.
    template <class T>
    std::unique_ptr<T> CloneAs() const {
        return std::unique_ptr<T>(static_cast<T*>(Clone().release()));
    }

    // Whether reading a description left out values whose default comes from the slide's picture
    // (picture_centre.h); the scene fills them once the whole description is read.
    virtual bool AwaitsPicture() const { return false; }
    // Fills those values for the slide's picture of width x height pixels.
    virtual void TakePictureDefaults(std::uint32_t /*width*/, std::uint32_t /*height*/) {}

protected:
    using StoredItem::StoredItem;

    // This level's section: its head and the name. Derived levels call it where their record
    // places it.
    void WalkGeneratorLevel(FieldWalk& walk);

private:
    LevelHead level_{kStoredName, kLevelVersion};
};

// Reads one generator record through the generator registry.
std::unique_ptr<Generator> ReadGeneratorItem(FieldWalk& walk);
