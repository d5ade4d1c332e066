/*
 * Turns a change to one key or table into a splice of the text, using the source positions toml++
 * records while parsing. An operation parses the held text, finds the table, converts line and
 * column to byte offsets and edits a copy. The copy is parsed again to see whether the key or
 * table is now there or gone, and replaces the held text after that check. An edit that throws
 * therefore leaves the text as it was. The free functions at the end produce the TOML spelling of
 * strings, arrays and keys.
 */
#include "app/settings/config_text_editor.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include <toml++/toml.h>

namespace {

// The offsets belong to the exact text that was parsed; after an edit they are stale, which is why
// the operations take positions from text_ and splice a separate copy.
struct Parsed {
    toml::table top;
    std::vector<std::size_t> lineStarts;  // byte offset of each line, line 1 first
};

// A syntax error becomes ConfigShapeError, so callers handle one exception type. "a=1\n" gives the
// line starts 0 and 4: a final newline opens one more, empty line.
Parsed Parse(const std::string& text) {
    Parsed parsed;
    try {
        parsed.top = toml::parse(text);
    } catch (const toml::parse_error& error) {
        throw ConfigShapeError("the edited config does not read: " + std::string(error.description()));
    }
    parsed.lineStarts.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') parsed.lineStarts.push_back(i + 1);
    }
    return parsed;
}

// `line` counts from 1 and must exist; 0 would wrap around in the subtraction. The result includes
// the newline and points into `text`, so it must not outlive it.
std::string_view LineText(const std::string& text, const Parsed& parsed, std::size_t line) {
    const std::size_t begin = parsed.lineStarts[line - 1];
    const std::size_t end = line < parsed.lineStarts.size() ? parsed.lineStarts[line] : text.size();
    return std::string_view(text).substr(begin, end - begin);
}

std::string_view Trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
}

// The byte offset of a position; columns count characters, not bytes.
std::size_t Offset(const std::string& text, const Parsed& parsed, const toml::source_position& at) {
    std::size_t offset = parsed.lineStarts.at(at.line - 1);
    // One step passes a whole UTF-8 character: its first byte, then the continuation bytes
    // (10xxxxxx). In a line `é=1`, column 3 goes from offset 0 to 2 past the two-byte é, then to
    // 3, where the 1 stands.
    for (std::uint32_t column = 1; column < at.column && offset < text.size(); ++column) {
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) ++offset;
    }
    return offset;
}

// Null means that a key on the path is missing, so a header can still be added for it. A key that
// holds something other than a table raises instead, since a header of that name would clash with
// it. An empty path gives the top table.
const toml::table* FindTable(const toml::table& top, const TablePath& path) {
    const toml::table* table = &top;
    for (const std::string& key : path) {
        const toml::node* child = table->get(key);
        if (!child) return nullptr;
        table = child->as_table();
        if (!table) throw ConfigShapeError("\"" + key + "\" is not a table");
    }
    return table;
}

// The lines that begin a [header] or [[header]] anywhere in the text.
void CollectHeaderLines(const toml::node& node, const std::string& text, const Parsed& parsed, std::set<std::size_t>& lines) {
    const std::size_t line = node.source().begin.line;
    // The line's own text decides: a table made by `a.b = 1` or `a = {}` also has a position, but
    // its line begins with the key. The ordered set lets callers search for the next header and
    // drops lines met twice.
    if (line > 0 && Trimmed(LineText(text, parsed, line)).starts_with('[')) lines.insert(line);
    if (const auto* table = node.as_table()) {
        for (const auto& [key, child] : *table) {
            if (child.is_table() || child.is_array_of_tables()) CollectHeaderLines(child, text, parsed, lines);
        }
    } else if (const auto* array = node.as_array()) {
        for (const auto& element : *array) {
            if (element.is_table()) CollectHeaderLines(element, text, parsed, lines);
        }
    }
}

// Parts that are not bare keys are quoted: {"output", "DP.1"} gives [output."DP.1"], where an
// unquoted dot would name one more level.
std::string HeaderText(const TablePath& path) {
    std::string header = "[";
    for (std::size_t i = 0; i < path.size(); ++i) header += (i ? "." : "") + TomlKey(path[i]);
    return header + "]";
}

// The line after which a new key of `table` goes: its last key's; for a table without keys, its
// header's; for a top table without keys, the line before the first header (0: the very start).
std::size_t LastLineOf(const toml::table& table, const TablePath& path, const std::string& text, const Parsed& parsed) {
    std::size_t last = 0;
    for (const auto& [key, value] : table) {
        // The end line counts, not the first, so that a new key lands below an array spread over
        // several lines. Sub-tables are left out because a key put after their lines would belong
        // to them.
        if (!value.is_table() && !value.is_array_of_tables()) last = std::max<std::size_t>(last, value.source().end.line);
    }
    if (last > 0) return last;
    if (!path.empty()) return table.source().begin.line;
    std::set<std::size_t> headers;
    CollectHeaderLines(table, text, parsed, headers);
    return headers.empty() ? parsed.lineStarts.size() : *headers.begin() - 1;
}

std::size_t LineStartOffset(const std::string& text, const Parsed& parsed, std::size_t line) {
    return line < parsed.lineStarts.size() ? parsed.lineStarts[line] : text.size();
}

bool HasKey(const std::string& text, const TablePath& table, std::string_view key) {
    const Parsed parsed = Parse(text);
    const toml::table* found = FindTable(parsed.top, table);
    return found && found->contains(key);
}

}  // namespace

// Replaces, inserts or appends, depending on whether the key, just its table, or neither exists.
// `value` goes in unquoted and must already be TOML.
void ConfigTextEditor::Set(const TablePath& path, std::string_view key, const std::string& value) {
    const Parsed parsed = Parse(text_);
    const toml::table* table = FindTable(parsed.top, path);
    std::string edited = text_;
    if (const toml::node* old = table ? table->get(key) : nullptr) {
        const std::size_t begin = Offset(text_, parsed, old->source().begin);
        const std::size_t end = Offset(text_, parsed, old->source().end);
        edited.replace(begin, end - begin, value);
    } else if (table) {
        const std::size_t at = LineStartOffset(text_, parsed, LastLineOf(*table, path, text_, parsed));
        // The last line may lack its newline: after `a = 1` the new key would otherwise continue
        // that line.
        const bool needsBreak = at > 0 && edited[at - 1] != '\n';
        edited.insert(at, (needsBreak ? "\n" : "") + TomlKey(key) + " = " + value + "\n");
    } else {
        // The first break ends an unfinished last line, the second leaves a blank line before the
        // header. An empty text gets neither.
        if (!edited.empty() && edited.back() != '\n') edited += '\n';
        if (!edited.empty()) edited += '\n';
        edited += HeaderText(path) + "\n" + TomlKey(key) + " = " + value + "\n";
    }
    // Parsing the result also raises when the splice broke the syntax. This proves that the key
    // exists, not what it holds.
    if (!HasKey(edited, path, key)) throw ConfigShapeError("cannot add " + std::string(key) + " to " + HeaderText(path));
    text_ = std::move(edited);
}

// A missing table or key is no error, so callers may remove a key without looking first.
void ConfigTextEditor::Remove(const TablePath& path, std::string_view key) {
    const Parsed parsed = Parse(text_);
    const toml::table* table = FindTable(parsed.top, path);
    if (!table || !table->contains(key)) return;
    const auto entry = table->find(key);
    const std::size_t firstLine = entry->first.source().begin.line;
    const std::size_t lastLine = entry->second.source().end.line;
    const std::size_t keyStart = Offset(text_, parsed, entry->first.source().begin);
    const std::size_t valueEnd = Offset(text_, parsed, entry->second.source().end);
    const std::size_t lineEnd = LineStartOffset(text_, parsed, lastLine);
    const std::string_view before = std::string_view(text_).substr(parsed.lineStarts[firstLine - 1], keyStart - parsed.lineStarts[firstLine - 1]);
    const std::string_view after = Trimmed(std::string_view(text_).substr(valueEnd, lineEnd - valueEnd));
    // Whole lines are erased, so nothing else may stand on them. Indentation and a comment after
    // the value are accepted and go too; the front of a dotted key, or an inline table around the
    // key, is refused.
    if (!Trimmed(before).empty() || !(after.empty() || after.starts_with('#'))) {
        throw ConfigShapeError("cannot take " + std::string(key) + " out of a line it shares");
    }
    std::string edited = text_;
    edited.erase(parsed.lineStarts[firstLine - 1], lineEnd - parsed.lineStarts[firstLine - 1]);
    if (HasKey(edited, path, key)) throw ConfigShapeError("cannot take " + std::string(key) + " out of " + HeaderText(path));
    text_ = std::move(edited);
}

void ConfigTextEditor::RemoveTable(const TablePath& path) {
    const Parsed parsed = Parse(text_);
    const toml::table* table = FindTable(parsed.top, path);
    if (!table) return;
    std::set<std::size_t> headers;
    CollectHeaderLines(parsed.top, text_, parsed, headers);
    const std::size_t first = table->source().begin.line;
    // A table that exists only through its sub-headers or dotted keys has no header line of its
    // own to cut from.
    if (!headers.contains(first) || table->is_inline()) throw ConfigShapeError(HeaderText(path) + " is not a [header] table");
    const auto next = headers.upper_bound(first);
    // `end` is the first line that stays; without a later header it is one past the last line.
    std::size_t end = next == headers.end() ? parsed.lineStarts.size() + 1 : *next;
    // The comment lines just above the next header introduce it: they stay.
    while (end - 1 > first && Trimmed(LineText(text_, parsed, end - 1)).starts_with('#')) --end;
    std::string edited = text_;
    const std::size_t begin = parsed.lineStarts[first - 1];
    edited.erase(begin, LineStartOffset(text_, parsed, end - 1) - begin);
    const Parsed check = Parse(edited);
    // Taking out [a] while an [a.b] remains still leaves a table `a`, so that case is refused
    // here.
    if (FindTable(check.top, path)) throw ConfigShapeError("cannot take " + HeaderText(path) + " out");
    text_ = std::move(edited);
}

std::string TomlString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // As a signed char, a byte of a UTF-8 character would be negative and pass for a control
        // character; as unsigned it is 0x80 or more and is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string TomlStringArray(const std::vector<std::string>& texts) {
    std::string array = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) array += (i ? ", " : "") + TomlString(texts[i]);
    return array + "]";
}

std::string TomlKey(std::string_view key) {
    // An empty key fails the test because TOML allows it only in quotes. The ASCII ranges keep
    // accented letters, which need quotes too, from counting as bare.
    const bool bare = !key.empty() && std::ranges::all_of(key, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    return bare ? std::string(key) : TomlString(key);
}
