#include "generators/core/generator.h"

#include "document/item_registry.h"

void Generator::WalkGeneratorLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, level_);
    walk.String("name", name);
}

std::unique_ptr<Generator> ReadGeneratorItem(FieldWalk& walk) {
    return ReadRegisteredItem<Generator>(walk, "generator");
}
