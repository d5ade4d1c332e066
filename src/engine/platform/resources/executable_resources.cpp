#include "platform/resources/executable_resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <system_error>
#include <vector>

#include "platform/files/file_io.h"
#include "platform/resources/executable_path.h"
#include "platform/files/byte_order.h"
#include "platform/text/shown_text.h"

namespace platform {

namespace {

constexpr mode_t kExecutableMode = 0755;

// Reads `length` bytes at `offset` of an open file.
bool ReadRange(std::ifstream& in, std::uint64_t offset, std::uint64_t length, std::vector<std::uint8_t>& bytes) {
    bytes.resize(static_cast<std::size_t>(length));
    in.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length)));
}

// Where the pack starts, when `trailer` (the file's last 16 bytes) is ours.
std::optional<std::uint64_t> PackOffsetFromTrailer(std::span<const std::uint8_t> trailer) {
    if (!std::equal(kExecutableResourcesMagic.begin(), kExecutableResourcesMagic.end(), trailer.begin())) {
        return std::nullopt;
    }
    return ReadLittleEndian<std::uint64_t>(trailer, kExecutableResourcesMagic.size());
}

std::vector<std::uint8_t> MakeTrailer(std::uint64_t packOffset) {
    std::vector<std::uint8_t> trailer(kExecutableResourcesMagic.begin(), kExecutableResourcesMagic.end());
    AppendLittleEndian(trailer, packOffset);
    return trailer;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes `parts` one after another to a new file beside `path`, marks it executable and renames
// it to `path`. The new file is removed again when any step fails.
bool WriteExecutableFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> parts,
                         std::string& error) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int failure = errno;
        error = ShownText(path) + ": cannot create a file beside it: " + std::strerror(failure);
        return false;
    }
    bool written = std::all_of(parts.begin(), parts.end(), [fd](auto part) { return WriteAll(fd, part); });
    written = written && ::fchmod(fd, kExecutableMode) == 0;
    written = (::close(fd) == 0) && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int failure = errno;
        error = ShownText(path) + ": " + std::strerror(failure);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The decimal side length in `text`, when it is one from 1 to kWindowSideLimit - 1.
std::optional<int> ParseWindowSide(const std::optional<std::string>& text) {
    if (!text || text->empty() || text->size() > 5) return std::nullopt;
    if (!std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const int side = std::stoi(*text);
    if (side < 1 || side >= kWindowSideLimit) return std::nullopt;
    return side;
}

}  // namespace

std::optional<ResourcePack> ReadAppendedResources(const std::string& path, std::string& error) {
    error.clear();
    std::error_code status;
    if (!std::filesystem::is_regular_file(path, status)) {
        error = ShownText(path) + ": not a readable file" + (status ? ": " + status.message() : std::string());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff end = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (end < 0) {
        const int failure = errno;
        error = ShownText(path) + ": " + std::strerror(failure);
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(end);
    std::vector<std::uint8_t> trailer;
    if (size < kExecutableTrailerSize) return std::nullopt;
    if (!ReadRange(in, size - kExecutableTrailerSize, kExecutableTrailerSize, trailer)) {
        error = ShownText(path) + ": cannot read its last bytes";
        return std::nullopt;
    }
    const std::optional<std::uint64_t> packOffset = PackOffsetFromTrailer(trailer);
    if (!packOffset) return std::nullopt;
    const std::uint64_t packEnd = size - kExecutableTrailerSize;
    if (*packOffset > packEnd) {
        error = ShownText(path) + ": damaged resource block: it starts at " + std::to_string(*packOffset) +
                ", past its end at " + std::to_string(packEnd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> packBytes;
    if (!ReadRange(in, *packOffset, packEnd - *packOffset, packBytes)) {
        error = ShownText(path) + ": cannot read its resource block";
        return std::nullopt;
    }
    std::optional<ResourcePack> pack = ResourcePack::Parse(std::move(packBytes), error);
    if (!pack) error = ShownText(path) + ": damaged resource block: " + error;
    return pack;
}

std::optional<ResourcePack> AppendedResourcesOf(std::span<const std::uint8_t> file, const std::string& name,
                                                std::string& error) {
    error.clear();
    if (file.size() < kExecutableTrailerSize) return std::nullopt;
    const std::optional<std::uint64_t> packOffset = PackOffsetFromTrailer(file.last(kExecutableTrailerSize));
    if (!packOffset) return std::nullopt;
    const std::uint64_t packEnd = file.size() - kExecutableTrailerSize;
    if (*packOffset > packEnd) {
        error = ShownText(name) + ": damaged resource block: it starts at " + std::to_string(*packOffset) + ", past its end at " +
                std::to_string(packEnd);
        return std::nullopt;
    }
    const auto block = file.subspan(static_cast<std::size_t>(*packOffset), static_cast<std::size_t>(packEnd - *packOffset));
    std::optional<ResourcePack> pack = ResourcePack::Parse(std::vector<std::uint8_t>(block.begin(), block.end()), error);
    if (!pack) error = ShownText(name) + ": damaged resource block: " + error;
    return pack;
}

const ExecutableResources& OwnExecutableResources() {
    static const ExecutableResources own = [] {
        ExecutableResources resources;
        std::optional<ResourcePack> pack = ReadAppendedResources(kOwnExecutableFile, resources.error);
        if (pack) resources.pack = std::make_shared<const ResourcePack>(std::move(*pack));
        return resources;
    }();
    return own;
}

bool WriteExecutableWithResources(const std::string& executablePath, const ResourcePack& resources,
                                  const std::string& outputPath, std::string& error) {
    const std::optional<ResourcePack> carried = ReadAppendedResources(executablePath, error);
    if (!error.empty()) return false;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(executablePath, bytes, error)) return false;
    const std::size_t carriedBlock = carried ? carried->Bytes().size() + kExecutableTrailerSize : 0;
    if (carriedBlock > bytes.size()) {
        error = executablePath + ": changed while it was being read";
        return false;
    }
    const std::span<const std::uint8_t> program(bytes.data(), bytes.size() - carriedBlock);
    const std::vector<std::uint8_t> trailer = MakeTrailer(program.size());
    return WriteExecutableFile(outputPath, {program, resources.Bytes(), trailer}, error);
}

std::vector<CarriedLibrary> CarriedLibraries(const ResourcePack& block) {
    std::vector<CarriedLibrary> libraries;
    for (std::uint32_t index = 0; index < kMaxCarriedLibraries; ++index) {
        const auto bytes = block.Find(kTypeLibrary, index);
        const auto name = block.FindString(kLibraryNameStrings + index);
        if (!bytes || !name) continue;
        std::string error;
        std::optional<ResourcePack> pack = ResourcePack::Parse(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), error);
        if (pack) libraries.push_back({*name, std::make_shared<const ResourcePack>(std::move(*pack))});
    }
    return libraries;
}

void AddCarriedLibrary(ResourcePackWriter& block, std::uint32_t index, const std::string& name,
                       const ResourcePack& library) {
    block.Add(kTypeLibrary, index, library.Bytes());
    block.AddString(kLibraryNameStrings + index, name);
}

WindowSize WindowSizeFromStrings(const ResourcePack* resources) {
    WindowSize size;
    if (resources == nullptr) return size;
    size.width = ParseWindowSide(resources->FindString(kWindowWidthString)).value_or(kDefaultWindowWidth);
    size.height = ParseWindowSide(resources->FindString(kWindowHeightString)).value_or(kDefaultWindowHeight);
    return size;
}

}  // namespace platform
