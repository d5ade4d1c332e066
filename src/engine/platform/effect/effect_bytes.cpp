/*
 * Sorts an effect resource's bytes into our own text, compiled Direct3D code or anything else,
 * without building an effect. The tests run in a fixed order: no bytes at all, a compiled header
 * in the first four bytes, a zero byte anywhere, and only then the first word of the text. The
 * yes/no query shares the header test with the full classification, so the two agree on what
 * counts as compiled.
 */
#include "platform/effect/effect_bytes.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/effect/effect_source.h"

namespace platform::effect {
namespace {

// Needs at least four bytes. Shifting them together gives the same value on any host: 01 09 FF FE
// becomes 0xFEFF0901.
std::uint32_t LeadingWord(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

enum class CompiledKind : std::uint8_t { None, Effect, VertexShader, PixelShader };

CompiledKind CompiledKindOf(std::span<const std::uint8_t> bytes) {
    // Keeps LeadingWord inside the span; shorter input has no header to judge.
    if (bytes.size() < 4) return CompiledKind::None;
    const std::uint32_t word = LeadingWord(bytes);
    // The masks drop the version digits: the low 8 bits for an effect, the low 12 for a shader.
    // 0xFFFF0200 is thus reduced to 0xFFFF0000, a pixel shader.
    if ((word & 0xFFFFFF00u) == 0xFEFF0900u) return CompiledKind::Effect;
    if ((word & 0xFFFFF000u) == 0xFFFE0000u) return CompiledKind::VertexShader;
    if ((word & 0xFFFFF000u) == 0xFFFF0000u) return CompiledKind::PixelShader;
    return CompiledKind::None;
}

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// None would be worded as a pixel shader, so callers rule it out first.
std::string CompiledReason(CompiledKind kind, std::uint32_t word) {
    const char* what = kind == CompiledKind::Effect         ? "a compiled Direct3D effect"
                       : kind == CompiledKind::VertexShader ? "a compiled Direct3D vertex shader"
                                                            : "a compiled Direct3D pixel shader";
    return std::string(what) + " (header " + Hex(word) + "), which cannot run on this device";
}

// The first statement of the text: past a UTF-8 byte order mark, blank lines and "//" comment
// lines, up to the end of its line.
std::string_view FirstStatement(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) return {};
        text.remove_prefix(start);
        const std::string_view line = text.substr(0, text.find('\n'));
        // The line begins with a non-blank character, so the search for its last one succeeds.
        if (!line.starts_with("//")) return line.substr(0, line.find_last_not_of(" \t\r") + 1);
        // Leaves the newline in place; the next round skips it as blank space.
        text.remove_prefix(line.size());
    }
    return {};
}

// A short, printable excerpt for messages.
std::string Excerpt(std::string_view text) {
    std::string excerpt(text.substr(0, 40));
    std::replace_if(
        excerpt.begin(), excerpt.end(), [](char c) { return c < 0x20 || c > 0x7E; }, '?');
    return excerpt;
}

}  // namespace

bool IsCompiledForeignEffect(std::span<const std::uint8_t> bytes) {
    return CompiledKindOf(bytes) != CompiledKind::None;
}

EffectBytesKind ClassifyEffectBytes(std::span<const std::uint8_t> bytes, std::string& reason) {
    if (bytes.empty()) {
        reason = "the effect has no bytes";
        return EffectBytesKind::Foreign;
    }
    if (const CompiledKind kind = CompiledKindOf(bytes); kind != CompiledKind::None) {
        reason = CompiledReason(kind, LeadingWord(bytes));
        return EffectBytesKind::CompiledForeign;
    }
    // Must come before the text test, which would otherwise quote binary data as a statement.
    if (std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end()) {
        reason = "binary data that is not an effect of ours";
        return EffectBytesKind::Foreign;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string_view first = FirstStatement(text);
    const std::string_view word = first.substr(0, first.find_first_of(" \t"));
    // Only the word is compared, with its case; the version after it is left to the parser.
    // `reason` stays as the caller passed it.
    if (word == kEffectHeader) return EffectBytesKind::Ours;
    reason = "effect text in a form this player cannot run (it starts with \"" + Excerpt(first) + "\", not with '" +
             std::string(kEffectHeader) + "')";
    return EffectBytesKind::Foreign;
}

}  // namespace platform::effect
