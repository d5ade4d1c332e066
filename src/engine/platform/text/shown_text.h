#pragma once
// Text that came from outside the program (a document, a scene description, a file name, the
// environment, a library's message about such input) made safe to put before a person, in a
// message line, the inspect tree or the error box. It knows nothing of terminals: it only makes
// sure that what it returns cannot act on one and cannot hide or fake text.
//
//   C0 controls and DEL    \x1b, \x0a, \x7f
//   C1 controls            \u009b
//   bytes that are not UTF-8 (code-page text, damage)   \xe9, each byte on its own
//   lone UTF-16 surrogates \ud800
//   direction controls     \u202e (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069)
//   line separators, BOM   \u2028, \u2029, \ufeff
//
// Everything else, backslashes included, is kept as it is. A text longer than `mostCharacters`
// characters (code points; a stray byte counts as one) is cut after that many, followed by
// "… (N characters)" with its full length.
//
// Escape each outside string where it is put into a message, never a whole message: the
// message's own line breaks are ours. The result holds only safe characters, so showing it again
// changes nothing (but its length).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kMostShownCharacters = 200;
// For a whole message that a library or an exception made from outside text, which cannot be
// taken apart; long enough never to cut one of our own messages that went through it already.
inline constexpr std::size_t kMostShownMessageCharacters = 4000;

// `text` as UTF-8, whatever bytes it holds.
std::string ShownText(std::string_view text, std::size_t mostCharacters = kMostShownCharacters);
// `text` as UTF-16, as documents store it.
std::string ShownText(std::u16string_view text, std::size_t mostCharacters = kMostShownCharacters);

}  // namespace platform
