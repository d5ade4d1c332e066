#include "generators/core/generator.h"

#include "document/item_registry.h"
#include "generators/core/generator_fields.h"

void Generator::WalkConstructorLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, u"DS_ABObj_Constructor", levelVersion_);
    walk.String("name", name);
}

std::unique_ptr<Generator> ReadGeneratorItem(FieldWalk& walk) {
    return ReadRegisteredItem<Generator>(walk, "generator");
}
