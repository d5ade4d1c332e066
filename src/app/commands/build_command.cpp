#include "app/commands/build_command.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "document/document_error.h"
#include "platform/files/file_io.h"
#include "platform/text/shown_text.h"
#include "scene/scene_document.h"

namespace fs = std::filesystem;

namespace {

// The deepest nesting of arrays and objects in JSON text, strings skipped. Text that is no JSON
// gives some depth too; the parser then says what is wrong with it.
std::size_t DeepestNesting(std::span<const std::uint8_t> text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = static_cast<char>(text[i]);
        if (inString) {
            if (c == '\\') ++i;
            inString = c != '"';
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// The parsed description, or null with the reason reported; `name` is shown as it is.
std::optional<nlohmann::ordered_json> ParseDescription(std::span<const std::uint8_t> text, const std::string& name,
                                                       std::ostream& err) {
    if (text.size() > kLargestDescription) {
        err << "lumoraplay: " << name << ": a description larger than " << (kLargestDescription >> 20)
            << " MiB is refused\n";
        return std::nullopt;
    }
    if (DeepestNesting(text) > kDeepestDescription) {
        err << "lumoraplay: " << name << ": nested deeper than " << kDeepestDescription << " levels\n";
        return std::nullopt;
    }
    try {
        auto description = nlohmann::ordered_json::parse(text.begin(), text.end());
        if (description.is_object()) return description;
        err << "lumoraplay: " << name << ": expected a JSON object at the top level\n";
    } catch (const nlohmann::ordered_json::exception& failure) {
        err << "lumoraplay: " << name << ": not valid JSON: " << platform::ShownText(failure.what(), platform::kMostShownMessageCharacters) << '\n';
    }
    return std::nullopt;
}

// Reads embedded files relative to the description's folder, each file once. Only files in the
// folder or below it: a description from elsewhere must not pull any other file of the user's
// (a key, a private picture) into a document that may then be shared.
class EmbeddedFiles {
public:
    explicit EmbeddedFiles(fs::path folder) : folder_(std::move(folder)) {}

    ByteBlock Load(const std::string& reference, std::string& error) {
        const std::string path = (folder_ / fs::path(reference)).lexically_normal().string();
        if (const auto known = loaded_.find(path); known != loaded_.end()) return known->second;
        std::vector<std::uint8_t> bytes;
        if (!platform::ReadWholeFileBeneath(folder_.string(), reference, bytes, error)) return nullptr;
        return loaded_[path] = ByteBlock(std::move(bytes));
    }

private:
    fs::path folder_;
    std::map<std::string, ByteBlock> loaded_;
};

}  // namespace

std::optional<ByteChain> BuildDocumentFromText(std::span<const std::uint8_t> text,
                                               const DescriptionSource::FileLoader& loadFile, const std::string& name,
                                               std::ostream& err) {
    const std::string shownName = platform::ShownText(name);
    const auto description = ParseDescription(text, shownName, err);
    if (!description) return std::nullopt;
    DescriptionSource source(*description, loadFile);
    std::optional<SceneDocument> document;
    std::string fatal;
    try {
        document = ReadSceneDescription(source);
    } catch (const DocumentError& error) {
        fatal = (error.Context().empty() ? std::string("(top level)") : error.Context()) + ": " + error.Detail();
    }
    for (const auto& problem : source.Problems()) err << "lumoraplay: " << shownName << ": " << problem << '\n';
    if (!fatal.empty()) err << "lumoraplay: " << shownName << ": " << fatal << '\n';
    if (!document || !source.Problems().empty()) return std::nullopt;
    return SaveSceneDocumentChain(*document);
}

std::optional<ByteChain> BuildDocument(const std::string& path, std::ostream& err) {
    std::vector<std::uint8_t> text;
    std::string error;
    if (!platform::ReadWholeFile(path, text, error)) {
        err << "lumoraplay: " << error << '\n';
        return std::nullopt;
    }
    EmbeddedFiles files(fs::path(path).parent_path());
    return BuildDocumentFromText(text, [&files](const std::string& reference, std::string& error) {
        return files.Load(reference, error);
    }, path, err);
}

int RunBuild(const BuildOptions& options, std::ostream& err) {
    const auto bytes = BuildDocument(options.description, err);
    if (!bytes) {
        err << "lumoraplay: nothing written\n";
        return 1;
    }
    std::string error;
    if (platform::WriteWholeFileInPieces(options.output, bytes->Pieces(), error)) return 0;
    err << "lumoraplay: " << error << '\n';
    return 1;
}
