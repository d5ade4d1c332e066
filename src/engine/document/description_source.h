#pragma once
// Supplies a reading walk with the values of a document description (`lumoraplay build`), the
// JSON that DescriptionSink writes (see description_sink.h), looked up by field name. What the
// description leaves out keeps the class's default: a record's "class" is the only thing a
// description must give (for records whose place does not decide their class), so a hand-written
// scene can be short. Every value that does not fit its field, every field no walk asks for and
// every embedded file that cannot be read is a problem, named with its place in the description
// ("slides[0].generators[2].count: expected an unsigned integer, got -5"); the walk goes on with
// the default so that all of them are found in one pass.
//
// A link may be given as a file name in place of {"name", "stamp"}: the file is embedded under the
// key (that name, stamp 0), to be added to the document's pictures by the caller.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/field_walk.h"
#include "document/resource_key.h"

class DescriptionSource final : public FieldSource {
public:
    // The bytes of the file a description names, or null with the reason in `error`.
    using FileLoader = std::function<ByteBlock(const std::string& reference, std::string& error)>;

    struct LinkedFile {
        ResourceKey key;
        ResourceFile file;
    };

    DescriptionSource(const nlohmann::ordered_json& description, FileLoader loadFile);

    bool BeginRecord(const char* key, WideString& className, std::int32_t& version) override;
    void EndRecord() override;
    void BeginList(const char* name, std::int32_t& count) override;
    void EndList() override { frames_.pop_back(); }
    void BeginEntry() override;
    void EndEntry() override { CloseFrame(); }
    void Int(const char* name, std::int32_t& value) override;
    void UInt(const char* name, std::uint32_t& value) override;
    void Float(const char* name, float& value) override;
    void Int64(const char* name, std::int64_t& value) override;
    void Char(const char* name, char& value) override;
    void Bool(const char* name, bool& value) override;
    void Point(const char* name, StoredPoint& value) override;
    void String(const char* name, WideString& value) override;
    void File(const char* name, FileData& value) override;
    void Resource(const char* name, ResourceFile& value) override;
    void NameAndStamp(const char* name, WideString& linkName, std::int64_t& stamp) override;
    std::string Where() const override;

    bool Gives(const char* name) const override;
    // Reports the fields of the top level that no walk asked for; call once the walk is done.
    void Finish();
    // Every problem found, one message each, in description order.
    const std::vector<std::string>& Problems() const { return problems_; }
    // The files given in place of links, each once.
    const std::vector<LinkedFile>& LinkedFiles() const { return linkedFiles_; }
    // Adds a problem with the value at `path` ("slides[0].generators[2]"), for those who finish
    // what the walk read.
    void Problem(const std::string& path, const std::string& message);

private:
    struct Frame {
        const nlohmann::ordered_json* node;
        std::string path;
        std::size_t nextElement = 0;   // lists: the element the next value comes from
        std::size_t nextLevel = 0;     // records: the next entry of "levels"
        // Records: the names the walk asked for (besides "class", "version" and "levels"), and
        // which members of the node it took.
        std::vector<std::string> asked = {};
        std::vector<bool> taken = {};
        // The value taken last: its name in an object, or its index in a list.
        std::string lastName = {};
        std::size_t lastIndex = 0;
    };

    // The value of field `name` of the open record, or the next element of the open list; null
    // when the description gives none. LastPlace() then names its place.
    // A name an earlier level of the record already used is looked up as "<level class>.<name>".
    const nlohmann::ordered_json* Take(const char* name);
    std::string LastPlace() const;
    // Opens `node` as a record or entry (an empty one, with a problem, when it is not an object).
    void OpenObject(const nlohmann::ordered_json* node, std::string path);
    // Reports the fields of the innermost object that no walk asked for, and closes it.
    void CloseFrame();
    void ReadHead(const nlohmann::ordered_json& head, const std::string& path, WideString& className, std::int32_t& version,
                  bool& versionGiven);
    // The next head of the open record's "levels", where the description gives one.
    void ReadLevelHead(WideString& className, std::int32_t& version, bool& versionGiven);
    bool OpenFile(const char* name, FileData& value);
    void LoadInto(const std::string& reference, const std::string& path, FileData& file);

    FileLoader loadFile_;
    std::vector<Frame> frames_;
    std::vector<bool> recordOpened_;  // per open section: whether it opened an object of its own
    std::vector<std::string> sections_;  // class names of the open records and levels
    std::vector<std::string> problems_;
    std::vector<LinkedFile> linkedFiles_;
};
