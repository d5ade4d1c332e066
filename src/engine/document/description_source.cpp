#include "document/description_source.h"

#include <cmath>
#include <exception>
#include <limits>

#include "document/nearest_name.h"
#include "platform/text/shown_text.h"

namespace {

// Longer lists are refused: no scene needs them, and each element may cost a whole record.
constexpr std::size_t kLongestList = 100000;

const nlohmann::ordered_json kEmptyObject = nlohmann::ordered_json::object();
const nlohmann::ordered_json kEmptyArray = nlohmann::ordered_json::array();

// A value as a message shows it, cut short when long.
std::string Shown(const nlohmann::ordered_json& value) {
    constexpr std::size_t kLongest = 40;
    return platform::ShownText(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), kLongest);
}

std::string Got(const nlohmann::ordered_json& value) { return ", got " + Shown(value); }

// Whether `value` is an integer within [low, high]; stores it in `out` when it is.
template <class T>
bool IntegerIn(const nlohmann::ordered_json& value, std::int64_t low, std::uint64_t high, T& out) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > high) return false;
        out = static_cast<T>(number);
        return true;
    }
    if (!value.is_number_integer()) return false;
    const auto number = value.get<std::int64_t>();
    if (number < low || (number >= 0 && static_cast<std::uint64_t>(number) > high)) return false;
    out = static_cast<T>(number);
    return true;
}

template <class T>
bool IntegerOf(const nlohmann::ordered_json& value, T& out) {
    return IntegerIn(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), out);
}

std::string Place(const std::string& path, std::string_view name) {
    if (path.empty()) return std::string(name);
    return path + "." + std::string(name);
}

// Why `text` (UTF-8) cannot replace `current` so that it reads back as itself; empty when it can.
// A document's text ends at its first U+0000, and an empty text reads as whatever the field held
// before, its default.
std::string Unstorable(const std::string& text, const WideString& current) {
    if (text.find('\0') != std::string::npos) return "a text cannot hold the character U+0000 (a document's text ends at it)";
    if (!text.empty() || current.empty()) return {};
    return "cannot be empty: a document's empty text here reads as its default \"" + ToUtf8(current) + "\"";
}

// Names every record object has besides its fields.
bool IsHeadName(std::string_view name) { return name == "class" || name == "version" || name == "levels"; }

}  // namespace

DescriptionSource::DescriptionSource(const nlohmann::ordered_json& description, FileLoader loadFile)
    : loadFile_(std::move(loadFile)) {
    OpenObject(&description, "");
}

const nlohmann::ordered_json* DescriptionSource::Take(const char* name) {
    Frame& open = frames_.back();
    if (open.node->is_array()) {
        open.lastIndex = open.nextElement++;
        return open.lastIndex < open.node->size() ? &(*open.node)[open.lastIndex] : nullptr;
    }
    const bool used = IsHeadName(name) || std::find(open.asked.begin(), open.asked.end(), name) != open.asked.end();
    if (used && !sections_.empty()) {
        open.lastName = sections_.back();
        open.lastName += '.';
        open.lastName += name;
    } else {
        open.lastName = name;
    }
    open.asked.push_back(open.lastName);
    const auto& members = open.node->get_ref<const nlohmann::ordered_json::object_t&>();
    const auto found = std::find_if(members.begin(), members.end(), [&open](const auto& member) {
        return member.first == open.lastName;
    });
    if (found == members.end()) return nullptr;
    open.taken[static_cast<std::size_t>(found - members.begin())] = true;
    return &found->second;
}

bool DescriptionSource::Gives(const char* name) const {
    const Frame& open = frames_.back();
    return open.node->is_object() && open.node->contains(name);
}

std::string DescriptionSource::LastPlace() const {
    const Frame& open = frames_.back();
    if (open.node->is_array()) return open.path + "[" + std::to_string(open.lastIndex) + "]";
    return Place(open.path, open.lastName);
}

void DescriptionSource::OpenObject(const nlohmann::ordered_json* node, std::string path) {
    if (node && !node->is_object()) Problem(path, "expected an object" + Got(*node));
    Frame frame{node && node->is_object() ? node : &kEmptyObject, std::move(path)};
    frame.taken.assign(frame.node->size(), false);
    frames_.push_back(std::move(frame));
}

void DescriptionSource::CloseFrame() {
    const Frame& open = frames_.back();
    // While a failure unwinds the walk, the fields it did not reach are not the description's fault.
    if (std::uncaught_exceptions() > 0) return frames_.pop_back();
    std::size_t index = 0;
    std::vector<std::string> known;  // made at the first unknown field
    for (const auto& [name, value] : open.node->items()) {
        if (open.taken[index++] || IsHeadName(name)) continue;
        if (known.empty()) {
            known = open.asked;
            known.insert(known.end(), {"class", "levels", "version"});
            std::sort(known.begin(), known.end());
        }
        Problem(Place(open.path, name), "unknown field" + DidYouMean(name, known));
    }
    frames_.pop_back();
}

void DescriptionSource::Finish() {
    while (frames_.size() > 1) frames_.pop_back();
    if (!frames_.empty()) CloseFrame();
}

bool DescriptionSource::BeginRecord(const char* key, WideString& className, std::int32_t& version) {
    bool versionGiven = false;
    const bool ownObject = frames_.back().node->is_array() || key != nullptr;
    recordOpened_.push_back(ownObject);
    if (ownObject) {
        const nlohmann::ordered_json* node = Take(key ? key : "");
        std::string path = LastPlace();
        if (!node) Problem(path, "missing: the description gives no record here");
        OpenObject(node, std::move(path));
        ReadHead(*frames_.back().node, frames_.back().path, className, version, versionGiven);
        sections_.push_back(ToUtf8(className));
        return versionGiven;
    }
    ReadLevelHead(className, version, versionGiven);
    sections_.push_back(ToUtf8(className));
    return versionGiven;
}

void DescriptionSource::ReadLevelHead(WideString& className, std::int32_t& version, bool& versionGiven) {
    Frame& open = frames_.back();
    const auto levels = open.node->find("levels");
    if (levels == open.node->end()) return;
    const std::string path = Place(open.path, "levels");
    if (!levels->is_array()) {
        if (open.nextLevel++ == 0) Problem(path, "expected an array" + Got(*levels));
        return;
    }
    const std::size_t index = open.nextLevel++;
    if (index < levels->size()) {
        const auto& head = (*levels)[index];
        const std::string headPath = path + "[" + std::to_string(index) + "]";
        if (head.is_object()) {
            ReadHead(head, headPath, className, version, versionGiven);
        } else {
            Problem(headPath, "expected an object" + Got(head));
        }
    }
}

void DescriptionSource::ReadHead(const nlohmann::ordered_json& head, const std::string& path, WideString& className,
                                 std::int32_t& version, bool& versionGiven) {
    if (const auto name = head.find("class"); name != head.end()) {
        const std::string why = name->is_string() ? Unstorable(name->get_ref<const std::string&>(), className)
                                                  : "expected a class name" + Got(*name);
        if (why.empty()) {
            className = FromUtf8(name->get<std::string>());
        } else {
            Problem(Place(path, "class"), why);
        }
    }
    if (const auto number = head.find("version"); number != head.end()) {
        versionGiven = IntegerOf(*number, version);
        if (!versionGiven) Problem(Place(path, "version"), "expected an integer" + Got(*number));
    }
}

void DescriptionSource::EndRecord() {
    if (recordOpened_.back()) CloseFrame();
    recordOpened_.pop_back();
    sections_.pop_back();
}

void DescriptionSource::BeginList(const char* name, std::int32_t& count) {
    const nlohmann::ordered_json* node = Take(name);
    std::string path = LastPlace();
    if (node && !node->is_array()) Problem(path, "expected an array" + Got(*node));
    const bool tooLong = node && node->is_array() && node->size() > kLongestList;
    if (tooLong) Problem(path, "more than " + std::to_string(kLongestList) + " elements");
    const nlohmann::ordered_json* list = node && node->is_array() && !tooLong ? node : &kEmptyArray;
    // A list left out keeps its default length, its elements their defaults.
    if (node) count = static_cast<std::int32_t>(std::min<std::size_t>(list->size(), std::numeric_limits<std::int32_t>::max()));
    frames_.push_back({list, std::move(path)});
}

void DescriptionSource::BeginEntry() {
    const nlohmann::ordered_json* node = Take("");
    OpenObject(node, LastPlace());
}

void DescriptionSource::Int(const char* name, std::int32_t& value) {
    const auto* given = Take(name);
    if (given && !IntegerOf(*given, value)) {
        Problem(LastPlace(), "expected an integer from -2147483648 to 2147483647" + Got(*given));
    }
}

void DescriptionSource::UInt(const char* name, std::uint32_t& value) {
    const auto* given = Take(name);
    if (!given || IntegerOf(*given, value)) return;
    const bool tooLarge = given->is_number_unsigned();
    Problem(LastPlace(), std::string(tooLarge ? "expected an unsigned integer up to 4294967295" : "expected an unsigned integer") +
                      Got(*given));
}

void DescriptionSource::Int64(const char* name, std::int64_t& value) {
    const auto* given = Take(name);
    if (given && !IntegerOf(*given, value)) Problem(LastPlace(), "expected a 64-bit integer" + Got(*given));
}

void DescriptionSource::Char(const char* name, char& value) {
    const auto* given = Take(name);
    std::int8_t number = 0;
    if (!given) return;
    if (IntegerOf(*given, number)) {
        value = static_cast<char>(number);
    } else {
        Problem(LastPlace(), "expected an integer from -128 to 127" + Got(*given));
    }
}

void DescriptionSource::Float(const char* name, float& value) {
    const auto* given = Take(name);
    if (!given) return;
    if (given->is_string()) {
        const std::string text = given->get<std::string>();
        if (text == "nan") return void(value = std::numeric_limits<float>::quiet_NaN());
        if (text == "inf") return void(value = std::numeric_limits<float>::infinity());
        if (text == "-inf") return void(value = -std::numeric_limits<float>::infinity());
    }
    if (!given->is_number()) return Problem(LastPlace(), "expected a number (or \"nan\", \"inf\", \"-inf\")" + Got(*given));
    const double number = given->get<double>();
    if (std::fabs(number) > std::numeric_limits<float>::max()) {
        return Problem(LastPlace(), "expected a number within the range of a 32-bit float" + Got(*given));
    }
    value = static_cast<float>(number);
}

void DescriptionSource::Bool(const char* name, bool& value) {
    const auto* given = Take(name);
    if (!given) return;
    if (given->is_boolean()) {
        value = given->get<bool>();
    } else {
        Problem(LastPlace(), "expected true or false" + Got(*given));
    }
}

void DescriptionSource::Point(const char* name, StoredPoint& value) {
    const auto* given = Take(name);
    if (!given) return;
    OpenObject(given, LastPlace());
    Int("x", value.x);
    Int("y", value.y);
    CloseFrame();
}

void DescriptionSource::String(const char* name, WideString& value) {
    const auto* given = Take(name);
    if (!given) return;
    if (!given->is_string()) return Problem(LastPlace(), "expected a string" + Got(*given));
    const std::string& text = given->get_ref<const std::string&>();
    if (const std::string why = Unstorable(text, value); !why.empty()) return Problem(LastPlace(), why);
    value = FromUtf8(text);
}

// A file given by its name beside the description, or as an object with "path" and "file"; true
// for the object, left open for the caller's further fields.
bool DescriptionSource::OpenFile(const char* name, FileData& value) {
    const auto* given = Take(name);
    if (!given) return false;
    if (given->is_string()) {
        const std::string why = Unstorable(given->get_ref<const std::string&>(), value.path);
        if (!why.empty()) {
            Problem(LastPlace(), why);
            return false;
        }
        value.path = FromUtf8(given->get<std::string>());
        LoadInto(given->get<std::string>(), LastPlace(), value);
        return false;
    }
    OpenObject(given, LastPlace());
    String("path", value.path);
    WideString reference;
    String("file", reference);
    if (!reference.empty()) LoadInto(ToUtf8(reference), Place(frames_.back().path, "file"), value);
    return true;
}

void DescriptionSource::File(const char* name, FileData& value) {
    if (OpenFile(name, value)) CloseFrame();
}

void DescriptionSource::Resource(const char* name, ResourceFile& value) {
    if (!OpenFile(name, value)) return;
    Int("resource", value.resourceId);
    String("library", value.library);
    CloseFrame();
}

void DescriptionSource::NameAndStamp(const char* name, WideString& linkName, std::int64_t& stamp) {
    const auto* given = Take(name);
    if (!given) return;
    if (!given->is_string()) {
        OpenObject(given, LastPlace());
        String("name", linkName);
        Int64("stamp", stamp);
        return CloseFrame();
    }
    const std::string reference = given->get<std::string>();
    if (const std::string why = Unstorable(reference, linkName); !why.empty()) return Problem(LastPlace(), why);
    linkName = FromUtf8(reference);
    stamp = 0;
    for (const auto& linked : linkedFiles_) {
        if (linked.key.name == linkName) return;
    }
    LinkedFile linked{{linkName, 0}, {}};
    linked.file.path = linkName;
    LoadInto(reference, LastPlace(), linked.file);
    linkedFiles_.push_back(std::move(linked));
}

void DescriptionSource::LoadInto(const std::string& reference, const std::string& path, FileData& file) {
    std::string error;
    file.content = loadFile_(reference, error);
    if (!file.content) Problem(path, "cannot read the file \"" + platform::ShownText(reference) + "\": " + error);
}

std::string DescriptionSource::Where() const { return frames_.empty() ? std::string{} : frames_.back().path; }

void DescriptionSource::Problem(const std::string& path, const std::string& message) {
    problems_.push_back((path.empty() ? std::string("(top level)") : platform::ShownText(path)) + ": " + message);
}
