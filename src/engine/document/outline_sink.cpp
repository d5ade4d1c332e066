/*
 * Turns the callbacks of a reading walk into a tree of nodes, using a stack whose bottom element
 * is an unnamed root. Records, lists and entries are pushed when they begin and moved into their
 * parent's children when they close, while fields go straight into the innermost open node. End
 * offsets arrive in separate calls, so the result depends on the call order that FieldSink sets
 * out.
 */
#include "document/outline_sink.h"

namespace {

void CollectLevelFields(const OutlineNode& record, std::vector<const OutlineNode*>& fields) {
    for (const auto& child : record.children) {
        if (child.kind == OutlineNode::Kind::Field) fields.push_back(&child);
        // Recursing at the child's own place, not after the loop, keeps document order. A child
        // with a key is a separate record, so its fields stay out.
        if (child.kind == OutlineNode::Kind::Record && child.key.empty()) CollectLevelFields(child, fields);
    }
}

void CollectLevelClasses(const OutlineNode& record, std::vector<std::string>& classes) {
    classes.push_back(record.name);
    for (const auto& child : record.children) {
        if (child.kind == OutlineNode::Kind::Record && child.key.empty()) CollectLevelClasses(child, classes);
    }
}

}  // namespace

const OutlineNode* OutlineNode::Child(Kind wanted, const std::string& wantedName) const {
    for (const auto& child : children) {
        // A record also matches by its key, so "layer" finds the record held by that field
        // whatever its class.
        if (child.kind == wanted && (child.name == wantedName || (wanted == Kind::Record && child.key == wantedName))) {
            return &child;
        }
    }
    return nullptr;
}

std::vector<const OutlineNode*> OutlineNode::LevelFields() const {
    std::vector<const OutlineNode*> fields;
    CollectLevelFields(*this, fields);
    return fields;
}

std::vector<std::string> OutlineNode::LevelClasses() const {
    std::vector<std::string> classes;
    CollectLevelClasses(*this, classes);
    return classes;
}

OutlineSink::OutlineSink() { open_.emplace_back(); }

void OutlineSink::Open(OutlineNode node) { open_.push_back(std::move(node)); }

void OutlineSink::Close() {
    // The root stays on the stack, because every closing node needs a parent to move into.
    if (open_.size() < 2) return;
    OutlineNode node = std::move(open_.back());
    open_.pop_back();
    open_.back().children.push_back(std::move(node));
}

void OutlineSink::BeginRecord(const std::string& className, std::int32_t version, std::size_t offset,
                              const char* key) {
    OutlineNode node;
    node.kind = OutlineNode::Kind::Record;
    node.name = className;
    node.key = key ? key : "";
    node.version = version;
    node.begin = offset;
    Open(std::move(node));
}

void OutlineSink::BeginList(const std::string& name, std::size_t offset, std::int64_t count) {
    OutlineNode node;
    node.kind = OutlineNode::Kind::List;
    node.name = name;
    node.count = count;
    node.begin = offset;
    Open(std::move(node));
}

void OutlineSink::BeginEntry(std::size_t offset) {
    OutlineNode node;
    node.kind = OutlineNode::Kind::Entry;
    node.begin = offset;
    Open(std::move(node));
}

void OutlineSink::Field(const std::string& name, std::size_t offset, const nlohmann::json& value) {
    OutlineNode node;
    node.name = name;
    node.value = value;
    node.begin = offset;
    Innermost().children.push_back(std::move(node));
}

void OutlineSink::FieldEnd(FieldForm form, std::size_t end) {
    auto& children = Innermost().children;
    // The field just reported is the innermost node's last child; a child of another kind is left
    // untouched.
    if (children.empty() || children.back().kind != OutlineNode::Kind::Field) return;
    children.back().form = form;
    children.back().end = end;
}

void OutlineSink::FieldValueNames(const std::vector<std::string>& names) {
    auto& children = Innermost().children;
    if (!children.empty() && children.back().kind == OutlineNode::Kind::Field) children.back().valueNames = names;
}

void OutlineSink::ClosesAt(std::size_t end) {
    // The closing node is still innermost at this point. The root gets no end.
    if (open_.size() > 1) Innermost().end = end;
}

// A node closed here without a ClosesAt call, as after a failed read, keeps an end of 0.
std::vector<OutlineNode> OutlineSink::TakeNodes() {
    while (open_.size() > 1) Close();
    return std::move(open_.front().children);
}
