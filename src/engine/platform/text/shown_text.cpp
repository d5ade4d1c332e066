#include "platform/text/shown_text.h"

#include <array>
#include <cstdint>

#include "platform/text/utf8_sequence.h"

namespace platform {

namespace {

// One character of the text, or one unit of it that is not a character.
struct Piece {
    char32_t value = 0;
    bool strayByte = false;  // a byte that begins no valid UTF-8 sequence
};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The UTF-8 sequence at `at`, or the byte there on its own when it starts no valid sequence
// (overlong forms, encoded surrogates and values above U+10FFFF are not valid).
Piece NextPiece(std::string_view text, std::size_t& at) {
    constexpr std::array<char32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(text[at]);
    const int length = platform::Utf8SequenceLength(lead);
    const Piece stray{lead, true};
    if (length == 0 || at + length > text.size()) {
        ++at;
        return stray;
    }
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[at + k]);
        if (!IsContinuation(byte)) {
            ++at;
            return stray;
        }
        value = value << 6 | (byte & 0x3F);
    }
    if (value < kLeast[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        ++at;
        return stray;
    }
    at += length;
    return {value, false};
}

// The code point at `at`; a surrogate without its partner is itself.
Piece NextPiece(std::u16string_view text, std::size_t& at) {
    const char32_t unit = text[at++];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF) {
        return {0x10000 + ((unit - 0xD800) << 10) + (text[at++] - 0xDC00), false};
    }
    return {unit, false};
}

// Characters that act on a terminal, change the direction of what follows, break the line or
// hide themselves.
bool NeedsEscape(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    if (c >= 0xD800 && c <= 0xDFFF) return true;
    if (c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
        return true;
    }
    return c == 0x2028 || c == 0x2029 || c == 0xFEFF;
}

void AppendHex(std::string& out, std::uint32_t value, int digits) {
    constexpr const char* kDigits = "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void Append(std::string& out, const Piece& piece) {
    if (piece.strayByte || (NeedsEscape(piece.value) && piece.value < 0x80)) {
        out += "\\x";
        AppendHex(out, piece.value, 2);
    } else if (NeedsEscape(piece.value)) {
        out += "\\u";
        AppendHex(out, piece.value, 4);
    } else {
        AppendUtf8(out, piece.value);
    }
}

template <class Text>
std::string Shown(Text text, std::size_t mostCharacters) {
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        const Piece piece = NextPiece(text, at);
        if (characters < mostCharacters) Append(shown, piece);
    }
    if (characters > mostCharacters) shown += "\u2026 (" + std::to_string(characters) + " characters)";
    return shown;
}

}  // namespace

std::string ShownText(std::string_view text, std::size_t mostCharacters) { return Shown(text, mostCharacters); }

std::string ShownText(std::u16string_view text, std::size_t mostCharacters) { return Shown(text, mostCharacters); }

}  // namespace platform
