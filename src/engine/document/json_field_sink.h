#pragma once
// Builds the inspection tree of a document as JSON while it is read. Node kinds:
//   {"kind":"record","class":C,"version":V,"offset":O,"fields":[...]}
//   {"kind":"list","name":N,"offset":O,"count":K,"items":[...]}
//   {"kind":"entry","offset":O,"fields":[...]}
//   {"kind":"field","name":N,"offset":O,"value":X}
// Offsets are byte offsets from the start of the document.

#include <vector>

#include <nlohmann/json.hpp>

#include "document/field_walk.h"

class JsonFieldSink final : public FieldSink {
public:
    JsonFieldSink();

    void BeginRecord(const std::string& className, std::int32_t version, std::size_t offset, const char* key) override;
    void EndRecord() override { Close(); }
    void BeginList(const std::string& name, std::size_t offset, std::int64_t count) override;
    void EndList() override { Close(); }
    void BeginEntry(std::size_t offset) override;
    void EndEntry() override { Close(); }
    void Field(const std::string& name, std::size_t offset, const nlohmann::json& value) override;

    // The top-level nodes read so far; nodes still open (after a failure) are closed first.
    nlohmann::json TakeNodes();

private:
    void Open(nlohmann::json node);
    void Close();
    void Append(nlohmann::json node);

    std::vector<nlohmann::json> open_;  // open_[0] holds the top-level nodes
};
