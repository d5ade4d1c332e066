#include "generators/core/generator.h"

#include "document/item_registry.h"
#include "generators/core/generator_fields.h"

void Generator::WalkGeneratorLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, kStoredName, levelVersion_);
    walk.String("name", name);
}

std::unique_ptr<Generator> ReadGeneratorItem(FieldWalk& walk) {
    return ReadRegisteredItem<Generator>(walk, "generator");
}
