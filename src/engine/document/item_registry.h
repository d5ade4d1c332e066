#pragma once
// Registries of item factories, one per family of items that a document may hold in the same
// place (layers, slides, generators). A registered name is compared exactly, code unit by code
// unit; registration happens once per class during static initialisation, through the
// RegisterClass object that the class's StoredClass base holds.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/document_error.h"
#include "document/field_walk.h"
#include "document/archive.h"
#include "document/nearest_name.h"
#include "document/primitives.h"
#include "platform/text/shown_text.h"

// Creates an item of the family `Base`: constructs it with its defaults and reads its fields.
template <class Base>
class ItemFactory {
public:
    virtual ~ItemFactory() = default;
    virtual std::unique_ptr<Base> Create(FieldWalk& walk, std::int32_t version) const = 0;
};

template <class X, class Base>
class ItemFactoryFor final : public ItemFactory<Base> {
public:
    std::unique_ptr<Base> Create(FieldWalk& walk, std::int32_t version) const override {
        auto item = std::make_unique<X>();
        if (walk.HeadVersionGiven()) item->SetRecordVersion(version);
        item->WalkFields(walk);
        return item;
    }
};

template <class Base>
class ItemRegistry {
public:
    // Created on first use, which is the first registration that touches it.
    static ItemRegistry& Instance() {
        static ItemRegistry registry;
        return registry;
    }

    // Stores the factory and the class's description under the name, replacing what was stored
    // there before.
    void Register(WideString name, const ItemFactory<Base>* factory, const char* description) {
        factories_[name] = factory;
        descriptions_[std::move(name)] = description;
    }

    const ItemFactory<Base>* Find(const WideString& name) const {
        const auto found = factories_.find(name);
        return found == factories_.end() ? nullptr : found->second;
    }

    // What the class is, in a line for people choosing one; empty for a name not registered.
    std::string Description(const WideString& name) const {
        const auto found = descriptions_.find(name);
        return found == descriptions_.end() ? std::string() : std::string(found->second);
    }

    std::vector<WideString> Names() const {
        std::vector<WideString> names;
        for (const auto& entry : factories_) names.push_back(entry.first);
        return names;
    }

private:
    ItemRegistry() = default;
    std::map<WideString, const ItemFactory<Base>*> factories_;
    std::map<WideString, const char*> descriptions_;
};

// Puts the factory and the description of X (X::kDescription, one line saying what the class is)
// into the registry of `Base` under X's stored name when it is made; one
// static object per registered class (StoredClass, stored_class.h, holds it).
template <class X, class Base>
class RegisterClass {
public:
    RegisterClass() { ItemRegistry<Base>::Instance().Register(X::kStoredName, &factory_, X::kDescription); }

    const char16_t* Name() const { return X::kStoredName; }

private:
    static inline const ItemFactoryFor<X, Base> factory_{};
};

// Reads one record through the registry of `Base`: the class name and version, then the fields
// through the registered factory. An unknown name raises the document failure, because the
// record's body cannot be skipped without knowing its class.
template <class Base>
std::unique_ptr<Base> ReadRegisteredItem(FieldWalk& walk, const char* family) {
    WideString name;
    std::int32_t version = 0;
    const std::size_t offset = walk.Archive().Position();
    FieldWalk::Section section(walk, name, version, family);
    // A description may leave out the class of a family that has only one.
    const auto& registry = ItemRegistry<Base>::Instance();
    if (name.empty() && walk.Source() && registry.Names().size() == 1) name = registry.Names().front();
    const auto* factory = registry.Find(name);
    if (!factory) {
        walk.Guarded("class name", [&] {
            std::vector<std::string> known;
            for (const auto& registered : ItemRegistry<Base>::Instance().Names()) known.push_back(ToUtf8(registered));
            throw DocumentError(DocumentErrorKind::UnknownClass, offset,
                                "\"" + platform::ShownText(name) + "\" is not a known " + family + " class" +
                                    DidYouMean(ToUtf8(name), known));
        });
    }
    return factory->Create(walk, version);
}
