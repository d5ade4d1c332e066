/*
 * Turns a document's bytes into a JSON tree and prints that tree as JSON or as indented text.
 * InspectDocument loads the document with a sink that records the nodes, and notes either the
 * trailing bytes or the error. FormatInspection walks the same JSON through FormatNode and
 * FormatValue, so the two printed forms share one source. RunInspect prints what was gathered even
 * for a document that does not load, and then reports the error with status 1.
 */
#include "app/commands/inspect_command.h"

#include <iomanip>
#include <sstream>

#include "document/document_error.h"
#include "document/json_field_sink.h"
#include "app/player/document_source.h"
#include "platform/text/shown_text.h"
#include "scene/scene_document.h"

namespace {

constexpr int kFormatVersion = 1;

// A value as the tree shows it: JSON's shape, with each text escaped and cut as a message would
// show it (between quotes, backslashes as they are).
std::string FormatValue(const nlohmann::json& value) {
    if (value.is_string()) return '"' + platform::ShownText(value.get_ref<const std::string&>()) + '"';
    if (!value.is_structured()) return value.dump();
    std::string text;
    for (const auto& [key, inner] : value.items()) {
        // An inner value never formats to nothing, as even an empty text has its quotes, so an
        // empty `text` reliably means the first element.
        text += text.empty() ? "" : ",";
        // items() gives array elements their index as a key, so keys are written for objects
        // alone: {"a":[1,2]} comes out in that same form.
        if (value.is_object()) text += '"' + platform::ShownText(key) + "\":";
        text += FormatValue(inner);
    }
    return value.is_object() ? '{' + text + '}' : '[' + text + ']';
}

void FormatNode(const nlohmann::json& node, int depth, std::ostringstream& text) {
    // setw holds for the offset alone, which is padded to 10 columns so that the tree lines up.
    // Each level below indents by two more spaces, and a node without an offset shows 0.
    text << '@' << std::left << std::setw(10) << node.value("offset", std::size_t{0}) << std::string(2 * depth, ' ');
    const std::string kind = node.at("kind");
    if (kind == "record") {
        text << platform::ShownText(node.at("class").get<std::string>()) << " v" << node.at("version") << '\n';
    } else if (kind == "list") {
        text << node.at("name").get<std::string>() << " [" << node.at("count") << "]\n";
    } else if (kind == "entry") {
        text << "-\n";
    } else {
        const std::string name = node.at("name");
        text << (name.empty() ? "-" : name) << " = " << FormatValue(node.at("value")) << '\n';
    }
    // A list keeps its children under another key than the other kinds; a node without that key is
    // a leaf.
    const char* children = kind == "list" ? "items" : "fields";
    if (!node.contains(children)) return;
    for (const auto& child : node.at(children)) FormatNode(child, depth + 1, text);
}

}  // namespace

nlohmann::json InspectDocument(std::span<const std::uint8_t> bytes) {
    nlohmann::json inspection = {{"format", "lumoraplay-inspect"}, {"formatVersion", kFormatVersion}, {"size", bytes.size()}};
    JsonFieldSink sink;
    try {
        const auto document = LoadSceneDocument(bytes, &sink);
        inspection["trailingBytes"] = document.trailingBytes;
    } catch (const DocumentError& error) {
        inspection["error"] = {{"kind", DocumentErrorKindName(error.Kind())},
                               {"offset", error.Offset()},
                               {"context", error.Context()},
                               {"message", error.what()}};
    }
    // Taken after the catch as well, so a document that breaks off halfway still shows the nodes
    // read before the error.
    inspection["nodes"] = sink.TakeNodes();
    return inspection;
}

std::string FormatInspection(const nlohmann::json& inspection) {
    std::ostringstream text;
    text << "document of " << inspection.at("size") << " bytes\n";
    for (const auto& node : inspection.at("nodes")) FormatNode(node, 0, text);
    // The key is there only after a successful load, so it is tested before it is read.
    if (inspection.contains("trailingBytes") && inspection.at("trailingBytes") != 0) {
        text << inspection.at("trailingBytes") << " bytes after the last record\n";
    }
    return text.str();
}

int RunInspect(const std::string& path, bool asJson, std::ostream& out, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadDocumentBytes(path);
    } catch (const UnreadableDocument& failure) {
        err << "lumoraplay: " << failure.what() << '\n';
        return 1;
    }
    const auto inspection = InspectDocument(bytes);
    if (asJson) {
        out << inspection.dump(2, ' ', true) << '\n';  // ASCII only: no text of the document acts on a terminal
    } else {
        out << FormatInspection(inspection);
    }
    // Checked after printing: the tree goes to `out` in either case, and a script still sees the
    // failure in the status.
    if (inspection.contains("error")) {
        err << "lumoraplay: " << kOpenFailureMessage << ' ' << inspection.at("error").at("message").get<std::string>() << '\n';
        return 1;
    }
    return 0;
}
