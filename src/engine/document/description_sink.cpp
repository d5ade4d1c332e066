#include "document/description_sink.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

void Indent(std::string& out, std::size_t depth) { out.append(2 * depth, ' '); }

// Text is valid UTF-8 here (ToUtf8 makes it): only quotes, backslashes and control characters
// are escaped.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

template <class Number>
void AppendNumber(std::string& out, Number number) {
    char text[32];
    out.append(text, std::to_chars(text, text + sizeof text, number).ptr);
}

// Every float of a document is a 32-bit one: it is written in its shortest decimal form (0.1, not
// 0.10000000149011612) when that form, read back as a double and narrowed, gives the same float,
// else in the shortest form of its double; with ".0" when nothing else marks it as a float. JSON
// has no NaN or infinity: they travel as strings.
void AppendFloat(std::string& out, float number) {
    if (std::isnan(number)) return void(out += "\"nan\"");
    if (std::isinf(number)) return void(out += number > 0 ? "\"inf\"" : "\"-inf\"");
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, number).ptr;
    double readBack = 0;
    std::from_chars(text, end, readBack);
    if (static_cast<float>(readBack) != number) end = std::to_chars(text, text + sizeof text, double{number}).ptr;
    out.append(text, end);
    if (std::none_of(text, end, [](char c) { return c == '.' || c == 'e'; })) out += ".0";
}

// The members of one object value, `depth` levels in.
class ObjectText {
public:
    ObjectText(std::string& out, std::size_t depth) : out_(out), depth_(depth) { out_ += '{'; }
    // Starts the member `key`; its value follows.
    std::string& Member(std::string_view key) {
        out_ += written_++ == 0 ? "\n" : ",\n";
        Indent(out_, depth_ + 1);
        AppendString(out_, key);
        out_ += ": ";
        return out_;
    }
    void Close() {
        if (written_ > 0) out_ += '\n', Indent(out_, depth_);
        out_ += '}';
    }

private:
    std::string& out_;
    std::size_t depth_;
    std::size_t written_ = 0;
};

// A field's value as the walk reports it: a number, a flag, a text, or an object of such (a point,
// a link).
void AppendValue(std::string& out, const nlohmann::json& value, std::size_t depth) {
    switch (value.type()) {
        case nlohmann::json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
        case nlohmann::json::value_t::number_integer: AppendNumber(out, value.get<std::int64_t>()); break;
        case nlohmann::json::value_t::number_unsigned: AppendNumber(out, value.get<std::uint64_t>()); break;
        case nlohmann::json::value_t::number_float: AppendFloat(out, static_cast<float>(value.get<double>())); break;
        case nlohmann::json::value_t::string: AppendString(out, value.get_ref<const std::string&>()); break;
        case nlohmann::json::value_t::object: {
            ObjectText object(out, depth);
            for (const auto& [key, member] : value.items()) AppendValue(object.Member(key), member, depth + 1);
            object.Close();
            break;
        }
        default: throw std::logic_error("a field walk reported a value of no field type: " + value.dump());
    }
}

}  // namespace

DescriptionSink::DescriptionSink(FileWriter writeFile) : writeFile_(std::move(writeFile)) { open_.emplace_back(); }

std::string& DescriptionSink::Place(const std::string& name) {
    Frame& open = open_.back();
    std::string key;
    if (!open.list) {
        const auto taken = [&open](const std::string& candidate) {
            return std::find(open.keys.begin(), open.keys.end(), candidate) != open.keys.end();
        };
        key = taken(name) && !sections_.empty() ? sections_.back() + "." + name : name;
        // Field names come from the classes' walks, never from documents: a clash is a walk's fault.
        if (taken(key)) throw std::logic_error("the field \"" + key + "\" appears twice in one record");
        open.keys.push_back(key);
    }
    std::string& out = open_[open.target].text;
    out += open.written++ == 0 ? "\n" : ",\n";
    Indent(out, open.depth + 1);
    if (open.list) return out;
    AppendString(out, key);
    out += ": ";
    return out;
}

void DescriptionSink::OpenObject() {
    Frame object;
    object.depth = open_.back().depth + 1;
    object.target = open_.size();
    open_.push_back(std::move(object));
}

void DescriptionSink::CloseObject() {
    AppendClosed(open_[open_[open_.size() - 2].target].text, open_.back());
    open_.pop_back();
}

void DescriptionSink::AppendClosed(std::string& out, Frame& object) {
    if (object.levelsAt != std::string::npos) {
        std::string member = object.levelsFirst ? "\n" : ",\n";
        Indent(member, object.depth + 1);
        member += "\"levels\": [";
        member += object.levels;
        member += '\n';
        Indent(member, object.depth + 1);
        member += ']';
        object.text.insert(object.levelsAt, member);
    }
    out += '{';
    out += object.text;
    if (object.written > 0) out += '\n', Indent(out, object.depth);
    out += '}';
}

void DescriptionSink::AddLevel(const std::string& className, std::int32_t version) {
    Frame& open = open_.back();
    if (open.levelsAt == std::string::npos) {
        open.levelsAt = open.text.size();
        open.levelsFirst = open.written++ == 0;
        open.keys.emplace_back("levels");
    }
    open.levels += open.levels.empty() ? "\n" : ",\n";
    Indent(open.levels, open.depth + 2);
    ObjectText head(open.levels, open.depth + 2);
    AppendString(head.Member("class"), className);
    AppendNumber(head.Member("version"), version);
    head.Close();
}

void DescriptionSink::BeginRecord(const std::string& className, std::int32_t version, std::size_t, const char* key) {
    sections_.push_back(className);
    const bool ownObject = open_.back().list || key != nullptr;
    recordOpened_.push_back(ownObject);
    if (!ownObject) return AddLevel(className, version);
    Place(key ? key : "");
    OpenObject();
    AppendString(Place("class"), className);
    AppendNumber(Place("version"), version);
}

void DescriptionSink::EndRecord() {
    if (recordOpened_.back()) CloseObject();
    recordOpened_.pop_back();
    sections_.pop_back();
}

void DescriptionSink::BeginList(const std::string& name, std::size_t, std::int64_t) {
    std::string& out = Place(name);
    out += '[';
    Frame list;
    list.list = true;
    list.depth = open_.back().depth + 1;
    list.target = open_.back().target;
    open_.push_back(std::move(list));
}

void DescriptionSink::EndList() {
    const Frame& list = open_.back();
    std::string& out = open_[list.target].text;
    if (list.written > 0) out += '\n', Indent(out, list.depth);
    out += ']';
    open_.pop_back();
}

void DescriptionSink::BeginEntry(std::size_t) {
    Place("");
    OpenObject();
}

void DescriptionSink::Field(const std::string& name, std::size_t, const nlohmann::json& value) {
    const std::size_t depth = open_.back().depth + 1;
    AppendValue(Place(name), value, depth);
}

void DescriptionSink::File(const std::string& name, std::size_t, const FileData& file, const nlohmann::json& summary) {
    const std::size_t depth = open_.back().depth + 1;
    ObjectText described(Place(name), depth);
    for (const auto& [key, value] : summary.items()) {
        if (key != "size") AppendValue(described.Member(key), value, depth + 1);
    }
    if (file.HasBytes()) AppendString(described.Member("file"), writeFile_(file));
    described.Close();
}

std::string DescriptionSink::TakeText() {
    std::string text;
    AppendClosed(text, open_.front());
    return text + '\n';
}
