#include "platform/resources/resource_library.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/files/file_io.h"
#include "platform/resources/executable_path.h"
#include "platform/text/shown_text.h"

#ifndef LUMORAPLAY_DATA_DIR
#define LUMORAPLAY_DATA_DIR "/usr/local/share/lumoraplay"
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

bool IsControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool IsRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// A regular file in `directory` whose name equals `name` ignoring ASCII letter case.
std::optional<fs::path> FindIgnoringCase(const fs::path& directory, std::string_view name) {
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const fs::path& candidate = it->path();
        if (EqualIgnoringAsciiCase(candidate.filename().string(), name) && IsRegularFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::string JoinDirectories(const std::vector<std::string>& directories) {
    std::string joined;
    for (const std::string& directory : directories) joined += (joined.empty() ? "" : ", ") + ShownText(directory);
    return joined.empty() ? "no directories" : joined;
}

// The file's identity for sharing one pack between names that reach the same file.
std::string FileIdentity(const std::string& path) {
    std::error_code error;
    const fs::path canonical = fs::canonical(path, error);
    return error ? path : canonical.string();
}

// Reads and checks the pack at `path`, refusing one too large to hold in memory.
std::optional<ResourcePack> ReadPackFile(const std::string& path, std::string& reason) {
    std::error_code sizeError;
    const std::uintmax_t size = fs::file_size(path, sizeError);
    if (sizeError || size > kResourceLibraryMaxBytes) {
        reason = ShownText(path) + ": " + (sizeError ? sizeError.message() : "larger than a resource library may be");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, reason)) return std::nullopt;
    std::string error;
    std::optional<ResourcePack> pack = ResourcePack::Parse(std::move(bytes), error);
    if (!pack) reason = ShownText(path) + ": " + error;
    return pack;
}

// The resources of both packs, `first`'s where both hold the same (type, number).
std::shared_ptr<const ResourcePack> MergedPack(const ResourcePack& first, const ResourcePack& second) {
    ResourcePackWriter writer;
    for (const ResourcePack* pack : {&second, &first}) {
        for (const auto& [type, number] : pack->Entries()) writer.Add(type, number, *pack->Find(type, number));
    }
    return std::make_shared<const ResourcePack>(writer.Build());
}

}  // namespace

std::string LibraryNameProblem(std::string_view name) {
    if (name.empty()) return "an empty library name";
    if (name == "." || name == "..") return "\"" + ShownText(name) + "\" is a directory, not a library name";
    if (name.size() > kLibraryNameMaxBytes) return "a library name longer than 255 bytes";
    if (std::any_of(name.begin(), name.end(), IsControlCharacter)) return "a library name with a control character";
    if (name.find_first_of("/\\:") != std::string_view::npos) {
        return "\"" + ShownText(name) + "\" is not a plain file name";
    }
    return {};
}

std::vector<std::string> DefaultResourceLibraryDirectories() {
    std::vector<std::string> directories;
    if (std::string beside = ExecutableDirectory(); !beside.empty()) directories.push_back(std::move(beside));
    directories.emplace_back(LUMORAPLAY_DATA_DIR);
    return directories;
}

ResourceLibraries::ResourceLibraries(std::vector<std::string> directories, std::vector<CarriedLibrary> carried)
    : directories_(std::move(directories)), carried_(std::move(carried)) {}

std::shared_ptr<const ResourcePack> ResourceLibraries::Open(std::string_view name, std::string& reason) {
    if (std::string problem = LibraryNameProblem(name); !problem.empty()) {
        reason = "resource library refused: " + problem;
        return nullptr;
    }
    const std::lock_guard lock(mutex_);
    if (const auto opened = byName_.find(name); opened != byName_.end()) return opened->second;
    std::shared_ptr<const ResourcePack> pack = OpenFile(name, reason);
    if (const auto carried = Carried(name)) pack = pack ? MergedPack(*carried, *pack) : carried;
    if (pack) byName_.emplace(std::string(name), pack);
    return pack;
}

std::shared_ptr<const ResourcePack> ResourceLibraries::OpenFile(std::string_view name, std::string& reason) {
    const std::optional<std::string> path = Locate(name);
    if (!path) {
        reason = "resource library " + ShownText(name) + " is not in " + JoinDirectories(directories_);
        return nullptr;
    }
    return Load(*path, reason);
}

std::shared_ptr<const ResourcePack> ResourceLibraries::Carried(std::string_view name) const {
    for (const CarriedLibrary& library : carried_) {
        if (EqualIgnoringAsciiCase(library.name, name)) return library.pack;
    }
    return nullptr;
}

void ResourceLibraries::SetDirectories(std::vector<std::string> directories) {
    const std::lock_guard lock(mutex_);
    directories_ = std::move(directories);
    byName_.clear();
    byFile_.clear();
}

std::optional<std::string> ResourceLibraries::Locate(std::string_view name) const {
    for (const std::string& directory : directories_) {
        if (directory.empty()) continue;
        const fs::path exact = fs::path(directory) / fs::path(name);
        if (IsRegularFile(exact)) return exact.string();
        if (std::optional<fs::path> other = FindIgnoringCase(directory, name)) return other->string();
    }
    return std::nullopt;
}

std::shared_ptr<const ResourcePack> ResourceLibraries::Load(const std::string& path, std::string& reason) {
    const std::string identity = FileIdentity(path);
    if (const auto opened = byFile_.find(identity); opened != byFile_.end()) return opened->second;
    std::optional<ResourcePack> pack = ReadPackFile(path, reason);
    if (!pack) return nullptr;
    auto shared = std::make_shared<const ResourcePack>(std::move(*pack));
    byFile_.emplace(identity, shared);
    return shared;
}

ResourceLibraries& ProcessResourceLibraries() {
    static ResourceLibraries libraries = [] {
        const auto& own = OwnExecutableResources();
        return ResourceLibraries(DefaultResourceLibraryDirectories(),
                                 own.pack ? CarriedLibraries(*own.pack) : std::vector<CarriedLibrary>{});
    }();
    return libraries;
}

std::shared_ptr<const ResourcePack> OpenResourceLibrary(std::string_view name, std::string& reason) {
    return ProcessResourceLibraries().Open(name, reason);
}

void SetResourceLibraryDirectories(std::vector<std::string> directories) {
    ProcessResourceLibraries().SetDirectories(std::move(directories));
}

}  // namespace platform
