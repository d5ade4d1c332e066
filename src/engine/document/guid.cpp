#include "document/guid.h"

#include <optional>

#include "platform/crt/fresh_guid.h"

namespace {

std::optional<unsigned> HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return std::nullopt;
}

// Reads `digits` hex digits at `pos`; nullopt when any is not a hex digit.
std::optional<std::uint32_t> HexField(std::u16string_view text, std::size_t pos, std::size_t digits) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const auto digit = HexDigit(text[pos + i]);
        if (!digit) return std::nullopt;
        value = (value << 4) | *digit;
    }
    return value;
}

}  // namespace

Guid ParseGuid(std::u16string_view text) {
    constexpr std::size_t kLength = 38;
    if (text.size() != kLength || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' ||
        text[14] != u'-' || text[19] != u'-' || text[24] != u'-') {
        return {};
    }
    Guid guid;
    const auto d1 = HexField(text, 1, 8);
    const auto d2 = HexField(text, 10, 4);
    const auto d3 = HexField(text, 15, 4);
    if (!d1 || !d2 || !d3) return {};
    guid.data1 = *d1;
    guid.data2 = static_cast<std::uint16_t>(*d2);
    guid.data3 = static_cast<std::uint16_t>(*d3);
    // data4: two bytes before the last hyphen, six after it.
    constexpr std::size_t kByteOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto byte = HexField(text, kByteOffsets[i], 2);
        if (!byte) return {};
        guid.data4[i] = static_cast<std::uint8_t>(*byte);
    }
    return guid;
}

WideString FormatGuid(const Guid& guid) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    WideString out;
    auto put = [&](std::uint32_t value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
    };
    out += u'{';
    put(guid.data1, 8);
    out += u'-';
    put(guid.data2, 4);
    out += u'-';
    put(guid.data3, 4);
    out += u'-';
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == 2) out += u'-';
        put(guid.data4[i], 2);
    }
    out += u'}';
    return out;
}

Guid NewGuid() {
    const auto bytes = crt::FreshGuidBytes();
    Guid guid;
    guid.data1 = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
    guid.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (std::size_t i = 0; i < guid.data4.size(); ++i) guid.data4[i] = bytes[8 + i];
    return guid;
}
