// Outside text shown to a person: what could act on a terminal, change the direction of the text
// or hide itself becomes a visible escape, text that is not UTF-8 shows its bytes, and long text
// is cut with its length said.

#include <gtest/gtest.h>

#include "platform/text/shown_text.h"

namespace {

using platform::ShownText;

TEST(ShownText, EscapesWhatCouldActOnATerminalOrHideText) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text", "DS_2D_Light", "DS_2D_Light"},
        {"letters beyond ASCII", "Caf\xc3\xa9 \xe6\xb0\xb4 \xf0\x9f\x8c\x8a", "Caf\xc3\xa9 \xe6\xb0\xb4 \xf0\x9f\x8c\x8a"},
        {"backslashes and quotes", "C:\\Pictures\\\"a\".jpg", "C:\\Pictures\\\"a\".jpg"},
        {"clear screen and retitle", "\x1b[2J\x1b]0;X\x07Q", "\\x1b[2J\\x1b]0;X\\x07Q"},
        {"line breaks and tab", "a\rb\nc\td", "a\\x0db\\x0ac\\x09d"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"C1 control (CSI)", "a\xc2\x9b" "2J", "a\\u009b2J"},
        {"right-to-left override", "abc\xe2\x80\xae" "cba", "abc\\u202ecba"},
        {"isolates and marks", "\xe2\x81\xa6\xe2\x81\xa9\xe2\x80\x8f\xd8\x9c", "\\u2066\\u2069\\u200f\\u061c"},
        {"BOM and line separator", "\xef\xbb\xbfx\xe2\x80\xa8", "\\ufeffx\\u2028"},
        {"code-page text", "caf\xe9", "caf\\xe9"},
        {"a sequence cut short", "a\xe2\x80", "a\\xe2\\x80"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"an encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShownText(c.text), c.shown);
        EXPECT_EQ(ShownText(c.shown), c.shown) << "showing it again changes it";
    }
}

TEST(ShownText, StoredUtf16TextShowsLoneSurrogates) {
    EXPECT_EQ(ShownText(u"Caf\u00e9 \U0001F30A"), "Caf\xc3\xa9 \xf0\x9f\x8c\x8a");
    EXPECT_EQ(ShownText(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}), "a\\ud800b\\udc00");
    EXPECT_EQ(ShownText(u"\x1b[2J\u202e"), "\\x1b[2J\\u202e");
}

TEST(ShownText, LongTextIsCutAndSaysItsLength) {
    const std::string shown = ShownText(std::string(10000, 'Q'));
    EXPECT_EQ(shown, std::string(platform::kMostShownCharacters, 'Q') + "\xe2\x80\xa6 (10000 characters)");
    // Characters are counted, not bytes, and never split; an escape counts as the one it shows.
    EXPECT_EQ(ShownText("\xc3\xa9\xc3\xa9\x1b\x1b", 3), "\xc3\xa9\xc3\xa9\\x1b\xe2\x80\xa6 (4 characters)");
    EXPECT_EQ(ShownText(std::u16string(300, u'\u202e'), 2), "\\u202e\\u202e\xe2\x80\xa6 (300 characters)");
    EXPECT_EQ(ShownText(std::string(200, 'Q')), std::string(200, 'Q'));
}

}  // namespace
