#pragma once
// Records an editor adds to a document, made with each class's defaults by the engine itself and
// written by its writer: whatever classes are registered can be added, with no code of their own.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/editor/edited_document.h"

enum class RecordFamily : std::uint8_t { Slide, Layer, Generator };

// The stored class names registered for the family, in name order.
std::vector<std::string> RegisteredClasses(RecordFamily family);
// The whole record of a new item of `className` with its defaults; a slide has a picture layer.
// Raises DocumentError for a name the family does not know.
std::vector<std::uint8_t> DefaultRecord(RecordFamily family, const std::string& className);
// What the class is, in a line for people choosing one.
std::string ClassDescription(RecordFamily family, const std::string& className);
// The generator classes grouped by the base level they derive through that some but not all
// classes share ("DS_BaseSpriteProp", "DS_FX_Constructor"); "" holds those that share none.
std::map<std::string, std::vector<std::string>> GeneratorClassesByBase();
// The levels of a new item of the class, outermost first (its own class first): what it derives
// from, which tells a generator from a screen effect, say.
std::vector<std::string> ClassLevels(RecordFamily family, const std::string& className);

// The outline of one record of the family, read from its bytes alone.
OutlineNode RecordOutline(RecordFamily family, const std::vector<std::uint8_t>& record);

// The record of a piece of music carrying the file's bytes under its file name.
std::vector<std::uint8_t> AudioRecord(const std::string& title, const std::string& fileName,
                                      std::vector<std::uint8_t> content);

// What a file given to a link is: a picture this player decodes or, failing that, a mesh that
// passes the mesh check.
enum class LinkedFile : std::uint8_t { Picture, Mesh };
// None, with the reasons in `error`, for a file that is neither.
std::optional<LinkedFile> LinkedFileKind(const std::vector<std::uint8_t>& content, std::string& error);
// Adds the file to the document's resource record (a picture to its pictures, a mesh to its other
// files) under a key of its own, for a link to name: the file name and the lowest stamp, from 1,
// that no file of that name has. Returns the link value, {"name", "stamp"}; build it before
// changing anything earlier in the document.
nlohmann::json AddLinkedFile(std::vector<std::uint8_t>& bytes, ByteChange& change, const EditedDocument& document,
                             LinkedFile kind, const std::string& fileName, std::vector<std::uint8_t> content);

// A new document: one slide with a picture layer and its defaults.
std::vector<std::uint8_t> NewDocumentBytes();
