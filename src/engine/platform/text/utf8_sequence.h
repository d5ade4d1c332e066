#pragma once
// The shape of UTF-8 text: how long a sequence is, told by its first byte.

namespace platform {

// 1 to 4; 0 for a byte that no valid sequence begins with (a continuation byte, an overlong
// lead, or a lead beyond U+10FFFF).
constexpr int Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace platform
