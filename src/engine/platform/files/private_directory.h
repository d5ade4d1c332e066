#pragma once
// A directory of the program's own for files it must hand to other libraries by path (embedded
// music for the mixer), which only this user can enter and which goes away with its owner.
//
//   Where: a fresh directory (mode 0700) under $XDG_RUNTIME_DIR when that is set and usable (an
//     absolute path to a directory owned by this user and closed to everyone else), otherwise a
//     fresh mkdtemp directory under $TMPDIR (when absolute and a directory) or /tmp.
//   Files: made only inside it, by a single name, created exclusively (never replacing or
//     following anything already there), mode 0600.
//   Lifetime: the destructor removes the files it wrote, then the directory.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when `name` names an entry of a directory by itself: not empty, not "." or "..", without
// '/' or NUL.
bool IsPlainFileName(std::string_view name);

class PrivateDirectory {
public:
    // A new directory whose name starts with `prefix`; null, with the reason in `error`, when none
    // can be made.
    static std::unique_ptr<PrivateDirectory> Create(std::string_view prefix, std::string& error);
    ~PrivateDirectory();
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;

    const std::string& Path() const { return path_; }

    // Writes the bytes to a new file `name` (a plain file name) in the directory; returns its path,
    // or nothing with the reason in `error` (bad name, name taken, write failure: nothing is left).
    std::optional<std::string> WriteNewFile(std::string_view name, std::span<const std::uint8_t> bytes,
                                            std::string& error);

private:
    PrivateDirectory(std::string path, int descriptor) : path_(std::move(path)), descriptor_(descriptor) {}

    std::string path_;
    int descriptor_;                 // the directory, held open: files are made relative to it
    std::vector<std::string> files_;  // names written, removed with the directory
};

}  // namespace platform
