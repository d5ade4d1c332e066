#include "generators/ds_abobj_constructor.h"

#include "document/item_registry.h"
#include "generators/generator_fields.h"

void DS_ABObj_Constructor::WalkConstructorLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, u"DS_ABObj_Constructor", levelVersion_);
    walk.String("name", name);
}

std::unique_ptr<DS_ABObj_Constructor> ReadGeneratorItem(FieldWalk& walk) {
    return ReadRegisteredItem<DS_ABObj_Constructor>(walk, "generator");
}
