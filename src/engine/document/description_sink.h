#pragma once
// Writes the editable description of a document (`lumoraplay export`) while it is read: one JSON
// object per record with its "class", "version" and every field by its name, in document order.
//   - a record held by a field of its record is that field's object ("layer");
//   - a list is an array of its elements (records, entries, or values);
//   - the levels of one record share its object: their fields join it, and their heads follow
//     in order in its "levels" array ([{"class", "version"}, ...]), which stands where the first
//     of them was read; at the top level the slide show and the resource record are such levels
//     of the document;
//   - a field whose name an earlier level of the same record already used is named
//     "<level class>.<name>" (the rectangle fields of two levels, say);
//   - a float that is not finite is the string "nan", "inf" or "-inf";
//   - an embedded file is {"path": its stored path, "file": the name it was written under}
//     (with "resource" and "library" for a library resource); "file" is absent when the
//     document carries no bytes for it.
// The text is written as the walk goes, indented by two spaces per level, with no document tree
// in between: each object's members are kept as text until it closes.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "document/field_walk.h"

class DescriptionSink final : public FieldSink {
public:
    // Writes an embedded file's bytes somewhere and returns the reference the description keeps.
    using FileWriter = std::function<std::string(const FileData&)>;

    explicit DescriptionSink(FileWriter writeFile);

    void BeginRecord(const std::string& className, std::int32_t version, std::size_t offset, const char* key) override;
    void EndRecord() override;
    void BeginList(const std::string& name, std::size_t offset, std::int64_t count) override;
    void EndList() override;
    void BeginEntry(std::size_t offset) override;
    void EndEntry() override { CloseObject(); }
    void Field(const std::string& name, std::size_t offset, const nlohmann::json& value) override;
    void File(const std::string& name, std::size_t offset, const FileData& file, const nlohmann::json& summary) override;

    // The description's text, ending with a newline; call once, when the walk is done.
    std::string TakeText();

private:
    // An open object (a record, an entry, the document) or list.
    struct Frame {
        bool list = false;
        std::size_t depth = 0;    // 0 for the document; members or elements are indented one more
        std::size_t written = 0;  // members or elements so far
        std::size_t target = 0;   // the object whose text a list's elements go into; an object's own
        // Objects only:
        std::string text;                                 // the members so far, without the braces
        std::vector<std::string> keys;                    // their names
        std::size_t levelsAt = std::string::npos;         // where in `text` the "levels" member goes
        bool levelsFirst = false;                         // whether it is the first member
        std::string levels;                               // the elements of "levels"
    };

    // Starts the next member of the open object (its name as the rule above gives it) or the next
    // element of the open list; the value follows in the returned text.
    std::string& Place(const std::string& name);
    void OpenObject();
    // Closes the innermost object, which is written into its container.
    void CloseObject();
    // Writes the object, with its "levels" in their place.
    static void AppendClosed(std::string& out, Frame& object);
    void AddLevel(const std::string& className, std::int32_t version);

    FileWriter writeFile_;
    std::vector<Frame> open_;                    // innermost last; open_[0] is the document
    std::vector<bool> recordOpened_;             // per open section: whether it opened an object of its own
    std::vector<std::string> sections_;          // class names of the open records and levels
};
