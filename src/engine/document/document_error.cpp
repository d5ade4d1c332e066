#include "document/document_error.h"

const char* DocumentErrorKindName(DocumentErrorKind kind) {
    switch (kind) {
        case DocumentErrorKind::NoDocument: return "no document";
        case DocumentErrorKind::Truncated: return "truncated";
        case DocumentErrorKind::BadLength: return "bad length";
        case DocumentErrorKind::UnknownClass: return "unknown class";
        case DocumentErrorKind::BadContent: return "bad content";
    }
    return "unknown";
}

DocumentError::DocumentError(DocumentErrorKind kind, std::size_t offset, std::string detail)
    : std::runtime_error(""), kind_(kind), offset_(offset), detail_(std::move(detail)) {
    Compose();
}

void DocumentError::SetContext(const std::string& recordsAndField) {
    if (!context_.empty()) return;
    context_ = recordsAndField;
    Compose();
}

void DocumentError::Compose() {
    message_ = std::string(DocumentErrorKindName(kind_)) + " at byte " + std::to_string(offset_);
    if (!context_.empty()) message_ += " in " + context_;
    message_ += ": " + detail_;
}
