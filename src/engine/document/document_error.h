#pragma once
// The one failure of document loading. Every kind shows the user the same message box text;
// the kind, byte offset and context are for standard error and for tests.

#include <cstddef>
#include <stdexcept>
#include <string>

// What the user is shown whenever a document cannot be loaded or prepared.
inline constexpr const char* kOpenFailureMessage = "Cannot open file: Wrong file format.";
inline constexpr const char* kOpenFailureCaption = "Lumoraplay";

enum class DocumentErrorKind {
    NoDocument,    // no document bytes at all
    Truncated,     // a read would pass the end of the document
    BadLength,     // a string length or file size larger than the bytes left
    UnknownClass,  // a class name that its registry does not know
    BadContent,    // a value the player cannot accept (a document with no slides, say)
};

const char* DocumentErrorKindName(DocumentErrorKind kind);

class DocumentError : public std::runtime_error {
public:
    DocumentError(DocumentErrorKind kind, std::size_t offset, std::string detail);

    DocumentErrorKind Kind() const { return kind_; }
    std::size_t Offset() const { return offset_; }
    const std::string& Detail() const { return detail_; }
    // The records and the field being read when the failure happened, outermost first.
    const std::string& Context() const { return context_; }

    // Names where the failure happened; only the first call, made where it was raised, counts.
    void SetContext(const std::string& recordsAndField);

    const char* what() const noexcept override { return message_.c_str(); }

private:
    void Compose();

    DocumentErrorKind kind_;
    std::size_t offset_;
    std::string detail_;
    std::string context_;
    std::string message_;
};
