#pragma once
// Tokens and numbers of an X file (text or binary form), read with the rules of the import
// library's X reader but with every read bounded by the data that is really there. Used by the
// pre-flight check in x_file_check.cpp.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::xfile {

class XFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws XFormatError.
[[noreturn]] void Fail(const std::string& what);

class XTokenReader {
public:
    explicit XTokenReader(std::span<const std::uint8_t> bytes);

    std::size_t Position() const { return pos_; }

    std::string NextToken();
    std::uint32_t ReadInt();
    void SkipFloat();
    // `components` floats followed by an optional separator: a vector, a colour or a texture
    // coordinate pair.
    void SkipVector(int components);
    std::string ReadString();
    // The head of a data object: an optional name, then "{". Returns the name.
    std::string ReadObjectHead();

    void TestForSeparator();
    void CheckForSeparator();
    void CheckForSemicolon();
    void CheckForClosingBrace();
    // The extra separator some exporters put after an indexed colour.
    void SkipColourTail();
    // The second semicolon that ends a material index list in some files.
    void SkipMaterialListTail();

private:
    enum class ListKind { Ints, Floats };

    char At(std::size_t i) const { return i < end_ ? buf_[i] : '\0'; }
    std::size_t Remaining() const { return pos_ < end_ ? end_ - pos_ : 0; }
    bool Matches(const char* literal) const;
    void Need(std::uint64_t count) const;
    std::uint16_t TakeWord();
    std::uint32_t TakeDWord();

    void ReadHeader();
    void SkipLine();
    void SkipWhitespaceAndComments();
    std::string NextTextToken();
    std::string NextBinaryToken();
    std::string TakeBinaryText(std::uint32_t length, std::uint32_t trailer);
    std::uint32_t ReadTextInt();
    std::uint32_t ReadBinaryInt();
    void SkipTextFloat();
    void SkipBinaryFloat();
    void StartBinaryList(ListKind kind);

    std::vector<char> buf_;  // the file followed by a terminating zero, as the reader keeps it
    std::size_t pos_ = 0;
    std::size_t end_ = 0;    // index of the terminating zero
    bool binary_ = false;
    std::size_t floatBytes_ = 4;
    std::uint32_t listLeft_ = 0;  // numbers left in the current binary number list
};

}  // namespace platform::xfile
