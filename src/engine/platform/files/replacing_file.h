#pragma once
// A file written piece by piece that appears under its name only when complete. The bytes go to a
// temporary file beside the target (created exclusively, mode 0644, named "TARGET.tmp-PID-N"),
// which Commit renames over the target. Until then a file already at the target stays as it was;
// a ReplacingFile that goes without Commit removes its temporary file, so a writer that fails or
// is interrupted leaves nothing behind. Writes and seeks go anywhere in the temporary file, as
// writers that patch their headers at the end need.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform {

enum class SeekFrom : std::uint8_t { Start, Current, End };

class ReplacingFile {
public:
    // Opens the temporary file for `path`; null, with "cannot write PATH: REASON" in `error`, when
    // it cannot be made.
    static std::unique_ptr<ReplacingFile> Create(const std::string& path, std::string& error);
    // Without Commit: closes and removes the temporary file.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Writes all the bytes at the current position. False on failure; the reason goes into the
    // error Commit reports, and errno holds it.
    bool Write(std::span<const std::uint8_t> bytes);
    // Moves the position; the new position in bytes from the start, or nothing (errno set).
    std::optional<std::int64_t> Seek(std::int64_t offset, SeekFrom from);
    // The temporary file's length in bytes, or nothing (errno set).
    std::optional<std::int64_t> Size() const;
    // Closes the temporary file and renames it over the target. False, with "cannot write PATH:
    // REASON" in `error`, when a write failed or the file cannot be closed or renamed; the
    // temporary file is then removed.
    bool Commit(std::string& error);

    const std::string& Path() const { return path_; }

private:
    ReplacingFile(std::string path, std::string temporary, int descriptor);
    void Discard();

    std::string path_;
    std::string temporary_;
    int descriptor_;        // -1 once closed
    int writeErrno_ = 0;    // the first failed write's reason; 0 while all went well
    bool committed_ = false;
};

}  // namespace platform
