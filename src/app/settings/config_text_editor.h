#pragma once
// Edits the text of a TOML config key by key, so that everything it does not touch stays as the
// user wrote it: comments, blank lines, the order of keys and tables, keys it does not know.
//
//   Set     replaces the value of a key where it stands (a comment after it on the line stays);
//           a key the table lacks goes on a new line after the table's last key; a table the text
//           lacks is added at the end as a [header] table.
//   Remove  takes out the lines of one key and its value.
//   RemoveTable takes out a [header] table: its header and every line up to the next header.
// Values are given as TOML text (TomlString, TomlStringArray). Each edit reads the text again
// first; an edit the text's shape does not allow (an inline table, a key defined by a dotted key)
// raises ConfigShapeError, and the caller writes the config afresh instead.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class ConfigShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A table by its keys from the top: {} is the top table, {"output", "HDMI-1"} is [output."HDMI-1"].
using TablePath = std::vector<std::string>;

class ConfigTextEditor {
public:
    // `text` must be valid TOML (an empty text is).
    explicit ConfigTextEditor(std::string text) : text_(std::move(text)) {}

    void Set(const TablePath& table, std::string_view key, const std::string& value);
    void Remove(const TablePath& table, std::string_view key);
    void RemoveTable(const TablePath& table);

    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A TOML basic string: "a \"b\"\n" with control characters escaped.
std::string TomlString(std::string_view text);
// ["a", "b"]
std::string TomlStringArray(const std::vector<std::string>& texts);
// A key as a header or key-value line writes it: bare when it can be, else a basic string.
std::string TomlKey(std::string_view key);
