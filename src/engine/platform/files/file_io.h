#pragma once
// Whole-file reads and writes.
//
// Reading opens only regular files, and checks that before reading anything: a directory, a FIFO
// or a device is refused with a clear reason instead of blocking or failing half way. Writing
// goes to a temporary file beside the target that is renamed into place once complete, so a
// reader never sees half a file and an interrupted write leaves the old file (or none).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Files larger than this are refused rather than read into memory.
inline constexpr std::size_t kMaxReadFileBytes = std::size_t{1} << 30;

// Reads the whole regular file; on failure returns false and says why in `error` ("cannot open
// PATH: No such file or directory", "PATH is a directory, not a file", ...).
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

// Reads the file that `relative` names inside `folder`, only when it lies in that folder or below
// it: an absolute name, one that climbs out with "..", or one whose links lead out of the folder
// is refused with the reason in `error`, as is anything ReadWholeFile refuses.
bool ReadWholeFileBeneath(const std::string& folder, const std::string& relative, std::vector<std::uint8_t>& bytes,
                          std::string& error);

// Writes the bytes, replacing the file at once when complete; on failure returns false, says why
// in `error` and leaves any file at `path` as it was.
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
// The same, with the file's bytes given as pieces, in order.
bool WriteWholeFileInPieces(const std::string& path, std::span<const std::span<const std::uint8_t>> pieces,
                            std::string& error);

// The file's last modification time in seconds since 1970-01-01 UTC; nullopt when it has none.
std::optional<std::int64_t> FileModificationTime(const std::string& path);

// True when a regular file (or a link to one) exists at the path.
bool FileExists(const std::string& path);

// True when both paths name the same existing file (through links or other spellings).
bool SameFile(const std::string& first, const std::string& second);

}  // namespace platform
