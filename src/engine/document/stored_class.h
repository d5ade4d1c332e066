#pragma once
// The base every concrete class of a registry family derives through:
//
//   class RainGenerator final : public GeneratorClass<RainGenerator, FlowGenerator> { ... };
//   class PictureLayer : public StoredClass<PictureLayer, StoredItem, PictureLayer>, ... { ... };
//
// It supplies ClassName from the class's one stored-name constant, Derived::kStoredName, and
// registers the class's factory and Derived::kDescription (one line saying what the class is,
// for people choosing one) under that name in the registry of `Family`, so that a class
// cannot be written under one name and read under another. Constructors are those of `Base`.

#include "document/item_registry.h"
#include "document/stored_item.h"

template <class Derived, class Base, class Family>
class StoredClass : public Base {
public:
    using Base::Base;

    // Naming the registration here makes every class that is ever instantiated registered.
    WideString ClassName() const override { return registration_.Name(); }

private:
    static inline const RegisterClass<Derived, Family> registration_{};
};
