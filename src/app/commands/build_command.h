#pragma once
// lumoraplay build SCENE.json -o DOCUMENT: writes a document from its description (see
// document/description_source.h), taking embedded files from the paths it names, relative to the
// description's folder. Every problem is reported, one line each with its place in the
// description; the document is written under a temporary name and renamed into place only when
// the whole build succeeds, so a failed build leaves no file and no change.

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "document/byte_chain.h"
#include "document/description_source.h"

struct BuildOptions {
    std::string description;
    std::string output;
};

// Descriptions larger than this are refused before they are parsed (bytes).
inline constexpr std::size_t kLargestDescription = std::size_t{64} << 20;
// Arrays and objects nested deeper than this are refused before parsing: no description needs it.
inline constexpr std::size_t kDeepestDescription = 64;

// The document made from the description `text`, its files taken through `loadFile`; none when
// the description has problems, each reported to `err` on a line that starts with `name`. Raises
// nothing, whatever the text holds.
std::optional<ByteChain> BuildDocumentFromText(std::span<const std::uint8_t> text,
                                               const DescriptionSource::FileLoader& loadFile, const std::string& name,
                                               std::ostream& err);

// The same from the description at `path`, its files read relative to the description's folder.
std::optional<ByteChain> BuildDocument(const std::string& path, std::ostream& err);

// 0 on success; 1 when the description has problems or the document cannot be written.
int RunBuild(const BuildOptions& options, std::ostream& err);
