#pragma once
// Builds the outline of a document while it is read: every record, list, entry and field with the
// byte range it occupies and, for fields, how it is stored. An editor changes a document by
// replacing such ranges with new bytes, so whatever it does not touch keeps its bytes as read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/field_walk.h"

struct OutlineNode {
    enum class Kind : std::uint8_t { Record, List, Entry, Field };

    Kind kind = Kind::Field;
    // A record's class name; a list's or a field's name (empty for a list element's value).
    std::string name;
    // For a record held by a field of its record, that field ("layer"); empty otherwise.
    std::string key;
    std::int32_t version = 0;  // records
    std::int64_t count = 0;    // lists
    FieldForm form = FieldForm::Int;  // fields
    nlohmann::json value;             // fields: the value as `inspect` shows it
    std::vector<std::string> valueNames;  // fields whose values 0, 1, ... have names
    std::size_t begin = 0;            // the byte range in the document
    std::size_t end = 0;
    std::vector<OutlineNode> children;

    // The first child of `kind` named `name`, or null.
    const OutlineNode* Child(Kind kind, const std::string& name) const;
    // A record's own fields and those of its levels (the nested sections without a key), in
    // document order; records held by fields and lists are left out.
    std::vector<const OutlineNode*> LevelFields() const;
    // The class names of a record's levels, outermost first, the record's own included.
    std::vector<std::string> LevelClasses() const;
};

class OutlineSink final : public FieldSink {
public:
    OutlineSink();

    void BeginRecord(const std::string& className, std::int32_t version, std::size_t offset, const char* key) override;
    void EndRecord() override { Close(); }
    void BeginList(const std::string& name, std::size_t offset, std::int64_t count) override;
    void EndList() override { Close(); }
    void BeginEntry(std::size_t offset) override;
    void EndEntry() override { Close(); }
    void Field(const std::string& name, std::size_t offset, const nlohmann::json& value) override;
    void FieldEnd(FieldForm form, std::size_t end) override;
    void FieldValueNames(const std::vector<std::string>& names) override;
    void ClosesAt(std::size_t end) override;

    // The top-level nodes read; call once, after the walk. Nodes still open are closed first.
    std::vector<OutlineNode> TakeNodes();

private:
    void Open(OutlineNode node);
    void Close();
    OutlineNode& Innermost() { return open_.back(); }

    std::vector<OutlineNode> open_;  // open_[0] holds the top-level nodes
};
