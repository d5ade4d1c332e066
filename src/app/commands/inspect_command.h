#pragma once
// `lumoraplay inspect`: the tree of a document, every record and field with its byte offset.

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

// The inspection of a document's bytes: {"format", "formatVersion", "size", "nodes",
// "trailingBytes"} and, when it does not load, "error": {"kind", "offset", "context", "message"}.
nlohmann::json InspectDocument(std::span<const std::uint8_t> bytes);

// The same tree as indented text, one node a line, each with its byte offset.
std::string FormatInspection(const nlohmann::json& inspection);

// Runs the command on a document, or on the document a player carries; returns the exit status
// (0, or 1 when the document does not load).
int RunInspect(const std::string& path, bool asJson, std::ostream& out, std::ostream& err);
