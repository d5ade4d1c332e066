#include "document/description_sink.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Every float of a document is a 32-bit one: it is shown by its shortest decimal form (0.1, not
// 0.10000000149011612) when that form, read back as a double and narrowed, gives the same float.
double Readable(float number) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    const double shortest = std::stod(std::string(text, end));
    return static_cast<float>(shortest) == number ? shortest : static_cast<double>(number);
}

// JSON has no NaN or infinity: they travel as strings.
nlohmann::ordered_json Describe(const nlohmann::json& value) {
    if (!value.is_number_float()) return nlohmann::ordered_json(value);
    const auto number = static_cast<float>(value.get<double>());
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number > 0 ? "inf" : "-inf";
    return Readable(number);
}

nlohmann::ordered_json Head(const std::string& className, std::int32_t version) {
    return {{"class", className}, {"version", version}};
}

}  // namespace

DescriptionSink::DescriptionSink(FileWriter writeFile) : writeFile_(std::move(writeFile)) { open_.push_back(&root_); }

void DescriptionSink::BeginRecord(const std::string& className, std::int32_t version, std::size_t, const char* key) {
    nlohmann::ordered_json& open = *open_.back();
    sections_.push_back(className);
    const bool ownObject = open.is_array() || key != nullptr;
    recordOpened_.push_back(ownObject);
    if (ownObject) {
        open_.push_back(&Put(key ? key : "", Head(className, version)));
    } else {
        open["levels"].push_back(Head(className, version));
    }
}

void DescriptionSink::EndRecord() {
    if (recordOpened_.back()) open_.pop_back();
    recordOpened_.pop_back();
    sections_.pop_back();
}

void DescriptionSink::BeginList(const std::string& name, std::size_t, std::int64_t) {
    open_.push_back(&Put(name, nlohmann::ordered_json::array()));
}

void DescriptionSink::BeginEntry(std::size_t) { open_.push_back(&Put("", nlohmann::ordered_json::object())); }

void DescriptionSink::Field(const std::string& name, std::size_t, const nlohmann::json& value) {
    Put(name, Describe(value));
}

void DescriptionSink::File(const std::string& name, std::size_t, const FileData& file, const nlohmann::json& summary) {
    nlohmann::ordered_json described = summary;
    described.erase("size");
    if (file.HasBytes()) described["file"] = writeFile_(file);
    Put(name, std::move(described));
}

nlohmann::ordered_json& DescriptionSink::Put(const std::string& name, nlohmann::ordered_json value) {
    nlohmann::ordered_json& open = *open_.back();
    if (open.is_array()) {
        open.push_back(std::move(value));
        return open.back();
    }
    const std::string key = open.contains(name) && !sections_.empty() ? sections_.back() + "." + name : name;
    // Field names come from the classes' walks, never from documents: a clash is a walk's fault.
    if (open.contains(key)) throw std::logic_error("the field \"" + key + "\" appears twice in one record");
    return open[key] = std::move(value);
}
