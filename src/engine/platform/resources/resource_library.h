#pragma once
// Shared resource libraries: resource packs (see resource_pack.h) that documents name by a plain
// file name, "common_res.dll" in practice. A library is looked for beside the running executable,
// then in the installed data directory; once opened it is kept for the life of the process, and
// every later request for it gets the same pack. Opening a library only reads it. The resources
// a player executable carries for a library (executable_resources.h) come first: they are what
// the document was packed with, and the file, when there is one, fills in the rest.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/executable_resources.h"
#include "platform/resources/resource_pack.h"

namespace platform {

// A library larger than this is refused rather than read into memory.
inline constexpr std::size_t kResourceLibraryMaxBytes = std::size_t{1} << 30;
inline constexpr std::size_t kLibraryNameMaxBytes = 255;

// Why `name` is not a plain file name that may be looked up (empty, "." or "..", longer than 255
// bytes, holding a '/', '\\', ':' or a control character), or empty when it is one.
std::string LibraryNameProblem(std::string_view name);

// The directory beside the executable, then the installed data directory.
std::vector<std::string> DefaultResourceLibraryDirectories();

// Opened libraries and the directories searched for more.
class ResourceLibraries {
public:
    explicit ResourceLibraries(std::vector<std::string> directories, std::vector<CarriedLibrary> carried = {});

    // The library with the file name `name` (UTF-8), from the first directory that holds it; a
    // file whose name differs only in ASCII letter case counts, as file names on the original
    // platform did. Returns null and says why in `reason` when the name is refused, no directory
    // holds the file, or the file is not a valid resource pack. Only successes are remembered, so a
    // library installed later is found by a later request.
    std::shared_ptr<const ResourcePack> Open(std::string_view name, std::string& reason);

    // Searches `directories` from now on and forgets the libraries opened so far; packs already
    // handed out stay valid.
    void SetDirectories(std::vector<std::string> directories);

private:
    std::optional<std::string> Locate(std::string_view name) const;
    std::shared_ptr<const ResourcePack> Load(const std::string& path, std::string& reason);
    // What the executable carries for `name`; null when nothing.
    std::shared_ptr<const ResourcePack> Carried(std::string_view name) const;
    std::shared_ptr<const ResourcePack> OpenFile(std::string_view name, std::string& reason);

    std::mutex mutex_;
    std::vector<std::string> directories_;
    std::vector<CarriedLibrary> carried_;
    std::map<std::string, std::shared_ptr<const ResourcePack>, std::less<>> byName_;
    std::map<std::string, std::shared_ptr<const ResourcePack>> byFile_;
};

// The process's libraries, searched in DefaultResourceLibraryDirectories() until told otherwise,
// with what the running executable carries.
ResourceLibraries& ProcessResourceLibraries();

// ProcessResourceLibraries().Open(name, reason).
std::shared_ptr<const ResourcePack> OpenResourceLibrary(std::string_view name, std::string& reason);

// ProcessResourceLibraries().SetDirectories(directories): for tests and tools that bring their
// own library.
void SetResourceLibraryDirectories(std::vector<std::string> directories);

}  // namespace platform
