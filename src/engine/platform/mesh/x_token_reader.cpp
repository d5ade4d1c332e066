/*
 * Steps through the bytes of an X file, text or binary, and throws an XFormatError at the first
 * thing that does not fit. Construction reads the 16-byte header, which settles the form and the
 * float width for all later reads. The reads share one cursor, pos_, so a caller must ask for
 * items in the order the file stores them. Integers are returned, while floats are only stepped
 * over. In the binary form listLeft_ also carries over between calls: it counts the numbers still
 * unread in the current list.
 */
#include "platform/mesh/x_token_reader.h"

#include <assimp/fast_atof.h>

#include <cctype>
#include <cstring>

#include "platform/mesh/x_file_check.h"

namespace platform::xfile {

// Does not return, so callers rely on the code after it running only when their test passed.
void Fail(const std::string& what) { throw XFormatError(what); }

namespace {

// What the library's number parser throws; we run that same parser so that a float takes exactly
// the characters the reader will take.
struct NumberSyntaxError {
    // Takes whatever arguments the parser builds its exception from and drops them; SkipTextFloat
    // reports its own message instead.
    template <typename... Args>
    explicit NumberSyntaxError(Args&&...) {}
};

// The cast matters: isspace and isdigit are undefined for negative values other than EOF, and a
// plain char above 0x7F can be negative.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsDelimiter(char c) { return c == ';' || c == '}' || c == '{' || c == ','; }

}  // namespace

XTokenReader::XTokenReader(std::span<const std::uint8_t> bytes) {
    buf_.assign(bytes.begin(), bytes.end());
    // The extra zero stops the number parser at the end of the data, since it gets a pointer and
    // no length. end_ leaves it out, so it never counts as file content.
    buf_.push_back('\0');
    end_ = bytes.size();
    ReadHeader();
}

// Layout: "xof " at 0, four bytes at 4 that are not examined, the form at 8, the float size in
// bits at 12. The size test comes first because the fixed offsets are read without further checks.
void XTokenReader::ReadHeader() {
    if (end_ < 16) Fail("too short for an X file header");
    if (std::memcmp(buf_.data(), "xof ", 4) != 0) Fail("not an X file (it does not start with \"xof \")");
    const std::string format(buf_.data() + 8, 4);
    if (format == "tzip" || format == "bzip") Fail("compressed X files are not supported");
    if (format != "txt " && format != "bin ") Fail("unknown X file format \"" + format + "\"");
    binary_ = format == "bin ";
    const std::string floatSize(buf_.data() + 12, 4);
    if (floatSize != "0032" && floatSize != "0064") Fail("unknown float size \"" + floatSize + "\"");
    floatBytes_ = floatSize == "0032" ? 4 : 8;
    pos_ = 16;
    // Text data starts on the line after the header; binary tokens follow directly at byte 16.
    if (!binary_) SkipLine();
}

bool XTokenReader::Matches(const char* literal) const {
    const std::size_t length = std::strlen(literal);
    for (std::size_t i = 0; i < length; ++i) {
        if (At(pos_ + i) != literal[i]) return false;
    }
    return true;
}

// Takes 64 bits so that callers can pass a product of a file count and an element size without it
// wrapping.
void XTokenReader::Need(std::uint64_t count) const {
    if (count > Remaining()) Fail("unexpected end of file");
}

std::uint16_t XTokenReader::TakeWord() {
    Need(2);
    const auto* q = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
    pos_ += 2;
    return static_cast<std::uint16_t>(q[0] | (q[1] << 8));
}

std::uint32_t XTokenReader::TakeDWord() {
    Need(4);
    const auto* q = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
    pos_ += 4;
    return std::uint32_t{q[0]} | (std::uint32_t{q[1]} << 8) | (std::uint32_t{q[2]} << 16) |
           (std::uint32_t{q[3]} << 24);
}

// Stops after the first line-end character. For "\r\n" the '\n' stays behind and is later skipped
// as whitespace.
void XTokenReader::SkipLine() {
    while (pos_ < end_) {
        const char c = buf_[pos_++];
        if (c == '\n' || c == '\r') return;
    }
}

void XTokenReader::SkipWhitespaceAndComments() {
    for (;;) {
        while (pos_ < end_ && IsSpace(buf_[pos_])) ++pos_;
        if (pos_ >= end_) return;
        if ((At(pos_) == '/' && At(pos_ + 1) == '/') || At(pos_) == '#') {
            SkipLine();
        } else {
            return;
        }
    }
}

std::string XTokenReader::NextToken() {
    std::string token = binary_ ? NextBinaryToken() : NextTextToken();
    if (token.size() > XFileLimits::kMaxNameBytes) Fail("a name is longer than 1023 bytes");
    return token;
}

// A delimiter is a token of its own and also ends the one before it, so "Frame{" gives "Frame" and
// then "{". An empty result means the end of the file.
std::string XTokenReader::NextTextToken() {
    SkipWhitespaceAndComments();
    std::string token;
    while (pos_ < end_ && !IsSpace(buf_[pos_])) {
        if (IsDelimiter(buf_[pos_])) {
            if (token.empty()) token.push_back(buf_[pos_++]);
            break;
        }
        token.push_back(buf_[pos_++]);
        // Tested while the token grows, so a long run without spaces fails at byte 1024 instead of
        // being copied whole.
        if (token.size() > XFileLimits::kMaxNameBytes) Fail("a name is longer than 1023 bytes");
    }
    return token;
}

std::string XTokenReader::TakeBinaryText(std::uint32_t length, std::uint32_t trailer) {
    if (length > XFileLimits::kMaxNameBytes) Fail("a name is longer than 1023 bytes");
    Need(std::uint64_t{length} + trailer);
    std::string text(buf_.data() + pos_, length);
    pos_ += length + trailer;
    return text;
}

std::string XTokenReader::NextBinaryToken() {
    // Anything left of a number list would be taken for tokens by the reader.
    if (listLeft_ != 0) Fail("a number list is longer than the object that holds it");
    // Fewer than two bytes cannot hold a token; the empty string signals the end, as in the text
    // form.
    if (Remaining() < 2) return {};
    const std::uint16_t token = TakeWord();
    switch (token) {
        case 0x01: return TakeBinaryText(TakeDWord(), 0);  // name
        case 0x02: return TakeBinaryText(TakeDWord(), 2);  // string, then its terminator token
        case 0x03: Need(4); pos_ += 4; return "<integer>";
        case 0x05: Need(16); pos_ += 16; return "<guid>";
        case 0x06: {
            const std::uint32_t count = TakeDWord();
            // Widened before multiplying: a count of 0x40000000 times 4 is 2^32, which would wrap
            // to 0 in 32 bits and pass the test. The list is skipped whole here, without touching
            // listLeft_.
            Need(std::uint64_t{count} * 4);
            pos_ += std::size_t{count} * 4;
            return "<int_list>";
        }
        case 0x07: {
            const std::uint32_t count = TakeDWord();
            // The header decides the width: three floats take 12 bytes under "0032" and 24 under
            // "0064".
            Need(std::uint64_t{count} * floatBytes_);
            pos_ += std::size_t{count} * floatBytes_;
            return "<flt_list>";
        }
        case 0x0a: return "{";
        case 0x0b: return "}";
        case 0x0c: return "(";
        case 0x0d: return ")";
        case 0x0e: return "[";
        case 0x0f: return "]";
        case 0x10: return "<";
        case 0x11: return ">";
        case 0x12: return ".";
        case 0x13: return ",";
        case 0x14: return ";";
        case 0x1f: return "template";
        case 0x28: return "WORD";
        case 0x29: return "DWORD";
        case 0x2a: return "FLOAT";
        case 0x2b: return "DOUBLE";
        case 0x2c: return "CHAR";
        case 0x2d: return "UCHAR";
        case 0x2e: return "SWORD";
        case 0x2f: return "SDWORD";
        case 0x30: return "void";
        case 0x31: return "string";
        case 0x32: return "unicode";
        case 0x33: return "cstring";
        case 0x34: return "array";
        default: Fail("unknown binary token " + std::to_string(token));
    }
}

std::uint32_t XTokenReader::ReadInt() { return binary_ ? ReadBinaryInt() : ReadTextInt(); }

std::uint32_t XTokenReader::ReadTextInt() {
    SkipWhitespaceAndComments();
    if (pos_ >= end_) Fail("unexpected end of file");
    const bool negative = At(pos_) == '-';
    if (negative) ++pos_;
    if (!IsDigit(At(pos_))) Fail("number expected");
    std::uint64_t number = 0;
    while (pos_ < end_ && IsDigit(buf_[pos_])) {
        number = number * 10 + static_cast<std::uint64_t>(buf_[pos_] - '0');
        // Checked after every digit, so the 64-bit sum cannot overflow however long the digits
        // run: 4294967295 passes, 4294967296 fails.
        if (number > 0xFFFFFFFFu) Fail("number out of range");
        ++pos_;
    }
    // Also rejects a fraction: "12.5;" stops after 12, and the next token ".5" is no separator.
    CheckForSeparator();
    const auto value = static_cast<std::uint32_t>(number);
    // A minus sign wraps the value round, as the reader does; counts and indices then fail
    // their range checks.
    return negative ? 0u - value : value;
}

// The binary form keeps numbers in lists; the reader takes them one at a time from a shared
// count, whatever the element type, and starts a new list when the count runs out. A new list
// must be of the kind asked for (a single integer counts as an integer list of one).
void XTokenReader::StartBinaryList(ListKind kind) {
    const std::uint16_t token = TakeWord();
    if (kind == ListKind::Ints && token == 0x03) {
        listLeft_ = 1;
    } else if ((kind == ListKind::Ints && token == 0x06) || (kind == ListKind::Floats && token == 0x07)) {
        listLeft_ = TakeDWord();
        if (listLeft_ == 0) Fail("empty number list");
    } else {
        Fail(kind == ListKind::Ints ? "integer expected" : "float expected");
    }
}

std::uint32_t XTokenReader::ReadBinaryInt() {
    if (listLeft_ == 0) StartBinaryList(ListKind::Ints);
    // A list may span several calls: with a count of 3, the first call leaves 2, and the next two
    // read on without a new list header.
    --listLeft_;
    return TakeDWord();
}

void XTokenReader::SkipFloat() { binary_ ? SkipBinaryFloat() : SkipTextFloat(); }

void XTokenReader::SkipBinaryFloat() {
    if (listLeft_ == 0) StartBinaryList(ListKind::Floats);
    --listLeft_;
    Need(floatBytes_);
    pos_ += floatBytes_;
}

void XTokenReader::SkipTextFloat() {
    SkipWhitespaceAndComments();
    // Spellings of not-a-number some exporters write; the reader skips nine characters for the
    // eight-character one too.
    if (Matches("-1.#IND00") || Matches("1.#IND00")) {
        // If the eight-character spelling ends the file, this puts pos_ one past end_. The scans
        // compare with < and >=, so CheckForSeparator then gets an empty token and fails.
        pos_ += 9;
        CheckForSeparator();
        return;
    }
    if (Matches("1.#QNAN0")) {
        pos_ += 8;
        CheckForSeparator();
        return;
    }
    if (pos_ >= end_) Fail("unexpected end of file");
    const char* start = buf_.data() + pos_;
    const char* next = start;
    float ignored = 0.0f;
    try {
        next = Assimp::fast_atoreal_move<float, NumberSyntaxError>(start, ignored);
    } catch (const NumberSyntaxError&) {
        Fail("number expected");
    }
    pos_ += static_cast<std::size_t>(next - start);
    CheckForSeparator();
}

// In text each component consumes its own separator, and one more may close the vector: "1;2;3;,"
// is taken whole.
void XTokenReader::SkipVector(int components) {
    for (int i = 0; i < components; ++i) SkipFloat();
    TestForSeparator();
}

std::string XTokenReader::ReadString() {
    if (binary_) return NextToken();
    SkipWhitespaceAndComments();
    if (At(pos_) != '"') Fail("quotation mark expected");
    const std::size_t start = ++pos_;
    while (pos_ < end_ && buf_[pos_] != '"') ++pos_;
    // Covers both a missing closing quote and a quote that is the last byte, so the next line can
    // look one byte ahead.
    if (pos_ + 1 >= end_) Fail("unexpected end of file inside a string");
    if (buf_[pos_ + 1] != ';') Fail("a string must end with a quotation mark and a semicolon");
    if (pos_ - start > XFileLimits::kMaxNameBytes) Fail("a string is longer than 1023 bytes");
    std::string text(buf_.data() + start, pos_ - start);
    pos_ += 2;
    return text;
}

// Returns the object's name, or an empty string when the brace comes at once. The brace is
// consumed either way.
std::string XTokenReader::ReadObjectHead() {
    std::string first = NextToken();
    if (first == "{") return {};
    if (NextToken() != "{") Fail("opening brace expected");
    return first;
}

// The separator is optional here, whereas CheckForSeparator demands one. Binary files carry none
// at these places, so these helpers do nothing there.
void XTokenReader::TestForSeparator() {
    if (binary_) return;
    SkipWhitespaceAndComments();
    if (pos_ < end_ && (buf_[pos_] == ';' || buf_[pos_] == ',')) ++pos_;
}

void XTokenReader::CheckForSeparator() {
    if (binary_) return;
    const std::string token = NextTextToken();
    if (token != "," && token != ";") Fail("separator (';' or ',') expected");
}

void XTokenReader::CheckForSemicolon() {
    if (binary_) return;
    if (NextTextToken() != ";") Fail("semicolon expected");
}

void XTokenReader::CheckForClosingBrace() {
    // In the binary form this also fails when numbers of the current list are left over, because
    // NextBinaryToken refuses to start then.
    if (NextToken() != "}") Fail("closing brace expected");
}

void XTokenReader::SkipColourTail() {
    if (binary_) return;
    SkipWhitespaceAndComments();
    if (At(pos_) == ';' || At(pos_) == ',') ++pos_;
}

void XTokenReader::SkipMaterialListTail() {
    if (binary_) return;
    // Looks only at the very next byte: a semicolon after a space or line break is left for the
    // following read.
    if (At(pos_) == ';') ++pos_;
}

}  // namespace platform::xfile
