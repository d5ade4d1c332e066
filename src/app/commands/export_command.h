#pragma once
// lumoraplay export DOCUMENT -o DIR: writes DIR/scene.json, the editable description of the whole
// document (see document/description_sink.h), and every embedded file beside it under a safe,
// unique, readable name that the description refers to. Library references stay references.
// Nothing is written unless the whole document reads; DIR must be empty, new, or an earlier
// export, unless forced.

#include <set>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "document/byte_block.h"

inline constexpr const char* kSceneDescriptionName = "scene.json";

struct ExportOptions {
    std::string document;
    std::string directory;
    bool force = false;  // write into a non-empty directory that holds no earlier export
};

// Names for embedded files inside one directory, from the paths the document stored: the last
// component of the path (after "/" or "\"), kept to letters, digits, ".", "_" and "-" (others
// become "_"), no leading dot, at most 64 characters, "file" when nothing is left; a name already
// given (compared without letter case) gets "-2", "-3"... before its extension. No name can leave
// the directory or replace the description.
class ExportFileNames {
public:
    ExportFileNames();
    std::string Claim(std::string_view storedPath);

private:
    std::set<std::string> taken_;  // lower case
};

// A document as export writes it: the text of its description and the files it names.
struct ExportedScene {
    struct File {
        std::string name;  // in the folder
        ByteBlock bytes;
    };
    std::string description;
    std::vector<File> files;
};

// The exported form of the document's bytes. Raises DocumentError when they do not read.
ExportedScene ExportScene(const ByteBlock& document);

// 0 on success; 1 when the document does not read, the directory is refused or a file cannot be
// written.
int RunExport(const ExportOptions& options, std::ostream& err);
