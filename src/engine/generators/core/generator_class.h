#pragma once
// The base every concrete generator derives through: its stored name, its registration in the
// generator registry (stored_class.h) and its copy.
//
//   class RainGenerator final : public GeneratorClass<RainGenerator, FlowGenerator> {
//   public:
//       static constexpr char16_t kStoredName[] = u"DS_RainConstructor";
//       ...
//   };

#include <memory>

#include "document/stored_class.h"
#include "generators/core/generator.h"

template <class Derived, class Base>
class GeneratorClass : public StoredClass<Derived, Base, Generator> {
public:
    using StoredClass<Derived, Base, Generator>::StoredClass;

    std::unique_ptr<Generator> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};
