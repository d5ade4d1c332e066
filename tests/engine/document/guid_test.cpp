// GUIDs in their 38-character registry form.

#include <gtest/gtest.h>

#include "document/guid.h"

TEST(Guid, RegistryFormParsesInEitherCaseAndFormatsBack) {
    const Guid upper = ParseGuid(u"{0D5C5D5E-1234-4ABC-9DEF-00AA11BB22CC}");
    EXPECT_EQ(upper.data1, 0x0D5C5D5Eu);
    EXPECT_EQ(upper.data2, 0x1234);
    EXPECT_EQ(upper.data3, 0x4ABC);
    EXPECT_EQ(upper.data4, (std::array<std::uint8_t, 8>{0x9D, 0xEF, 0x00, 0xAA, 0x11, 0xBB, 0x22, 0xCC}));
    EXPECT_EQ(ParseGuid(u"{0d5c5d5e-1234-4abc-9def-00aa11bb22cc}"), upper);
    EXPECT_EQ(FormatGuid(upper), u"{0D5C5D5E-1234-4ABC-9DEF-00AA11BB22CC}");
}

TEST(Guid, AnythingElseIsTheAllZeroGuid) {
    for (const char16_t* text : {u"", u"0D5C5D5E-1234-4ABC-9DEF-00AA11BB22CC", u"{0D5C5D5E-1234-4ABC-9DEF-00AA11BB22C}",
                                 u"{0D5C5D5E-1234-4ABC-9DEF-00AA11BB22CG}", u"{0D5C5D5E+1234-4ABC-9DEF-00AA11BB22CC}",
                                 u"(0D5C5D5E-1234-4ABC-9DEF-00AA11BB22CC)", u"{0D5C5D5E-1234-4ABC-9DEF-00AA11BB22CC}x"}) {
        EXPECT_TRUE(ParseGuid(text).IsNull()) << ToUtf8(text);
    }
}
