#include "app/commands/export_command.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "document/description_sink.h"
#include "document/document_error.h"
#include "app/player/document_source.h"
#include "platform/files/file_io.h"
#include "platform/text/shown_text.h"
#include "scene/scene_document.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestName = 64;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string SafeBaseName(std::string_view storedPath) {
    const std::size_t slash = storedPath.find_last_of("/\\");
    if (slash != std::string_view::npos) storedPath.remove_prefix(slash + 1);
    std::string name;
    for (const char c : storedPath) {
        const auto byte = static_cast<unsigned char>(c);
        name += (std::isalnum(byte) && byte < 0x80) || c == '.' || c == '_' || c == '-' ? c : '_';
    }
    name.erase(0, name.find_first_not_of('.'));
    if (name.size() > kLongestName) {
        const std::size_t dot = name.rfind('.');
        const std::string extension = dot != std::string::npos && name.size() - dot <= 8 ? name.substr(dot) : "";
        name = name.substr(0, kLongestName - extension.size()) + extension;
    }
    return name.empty() || name.find_first_not_of('_') == std::string::npos ? "file" : name;
}

bool IsEmptyDirectory(const fs::path& directory) {
    std::error_code error;
    return fs::directory_iterator(directory, error) == fs::directory_iterator();
}

// Refuses a directory that is a file, or that holds something other than an earlier export.
bool DirectoryAccepted(const ExportOptions& options, std::ostream& err) {
    const fs::path directory(options.directory);
    std::error_code error;
    if (!fs::exists(directory, error)) return true;
    if (!fs::is_directory(directory, error)) {
        err << "lumoraplay: " << platform::ShownText(options.directory) << " exists and is not a directory\n";
        return false;
    }
    if (options.force || IsEmptyDirectory(directory) || fs::exists(directory / kSceneDescriptionName, error)) return true;
    err << "lumoraplay: " << platform::ShownText(options.directory)
        << " is not empty and holds no earlier export (no scene.json); use --force to write into it\n";
    return false;
}

bool WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::ostream& err) {
    std::string error;
    if (platform::WriteWholeFile(path.string(), bytes, error)) return true;
    err << "lumoraplay: " << error << '\n';
    return false;
}

}  // namespace

ExportFileNames::ExportFileNames() : taken_{kSceneDescriptionName} {}

std::string ExportFileNames::Claim(std::string_view storedPath) {
    const std::string base = SafeBaseName(storedPath);
    std::string name = base;
    const std::size_t dot = base.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
    const std::string extension = base.substr(stem.size());
    for (std::size_t counter = 2; taken_.contains(Lower(name)); ++counter) {
        name = stem + "-" + std::to_string(counter) + extension;
    }
    taken_.insert(Lower(name));
    return name;
}

ExportedScene ExportScene(const ByteBlock& document) {
    ExportedScene scene;
    ExportFileNames names;
    DescriptionSink sink([&](const FileData& file) {
        scene.files.push_back({names.Claim(ToUtf8(file.path)), file.content});
        return scene.files.back().name;
    });
    LoadSceneDocument(document, &sink);
    scene.description = sink.TakeText();
    return scene;
}

int RunExport(const ExportOptions& options, std::ostream& err) {
    ByteBlock document;
    try {
        document = ByteBlock(ReadDocumentBytes(options.document));
    } catch (const UnreadableDocument& failure) {
        err << "lumoraplay: " << failure.what() << '\n';
        return 1;
    }
    if (!DirectoryAccepted(options, err)) return 1;

    ExportedScene scene;
    try {
        scene = ExportScene(document);
    } catch (const DocumentError& error) {
        err << "lumoraplay: " << platform::ShownText(options.document) << ": " << error.what() << '\n';
        return 1;
    }

    const fs::path directory(options.directory);
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        err << "lumoraplay: cannot create " << platform::ShownText(options.directory) << ": " << error.message() << '\n';
        return 1;
    }
    for (const auto& file : scene.files) {
        if (!WriteFile(directory / file.name, file.bytes.Span(), err)) return 1;
    }
    const auto* text = reinterpret_cast<const std::uint8_t*>(scene.description.data());
    return WriteFile(directory / kSceneDescriptionName, {text, scene.description.size()}, err) ? 0 : 1;
}
