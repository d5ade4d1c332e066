#include "document/json_field_sink.h"

namespace {

// The member of a node that holds its children.
const char* ChildrenKey(const nlohmann::json& node) { return node.at("kind") == "list" ? "items" : "fields"; }

}  // namespace

JsonFieldSink::JsonFieldSink() { open_.push_back({{"kind", "root"}, {"fields", nlohmann::json::array()}}); }

void JsonFieldSink::BeginRecord(const std::string& className, std::int32_t version, std::size_t offset, const char*) {
    Open({{"kind", "record"}, {"class", className}, {"version", version}, {"offset", offset}, {"fields", nlohmann::json::array()}});
}

void JsonFieldSink::BeginList(const std::string& name, std::size_t offset, std::int64_t count) {
    Open({{"kind", "list"}, {"name", name}, {"offset", offset}, {"count", count}, {"items", nlohmann::json::array()}});
}

void JsonFieldSink::BeginEntry(std::size_t offset) {
    Open({{"kind", "entry"}, {"offset", offset}, {"fields", nlohmann::json::array()}});
}

void JsonFieldSink::Field(const std::string& name, std::size_t offset, const nlohmann::json& value) {
    Append({{"kind", "field"}, {"name", name}, {"offset", offset}, {"value", value}});
}

nlohmann::json JsonFieldSink::TakeNodes() {
    while (open_.size() > 1) Close();
    auto nodes = std::move(open_.front()["fields"]);
    open_.front()["fields"] = nlohmann::json::array();
    return nodes;
}

void JsonFieldSink::Open(nlohmann::json node) { open_.push_back(std::move(node)); }

void JsonFieldSink::Close() {
    if (open_.size() <= 1) return;
    auto node = std::move(open_.back());
    open_.pop_back();
    Append(std::move(node));
}

void JsonFieldSink::Append(nlohmann::json node) {
    auto& parent = open_.back();
    parent[ChildrenKey(parent)].push_back(std::move(node));
}
