// Vertex layouts: offsets and strides exactly as the documents' vertex data is laid out.

#include <gtest/gtest.h>

#include "platform/gfx/vertex_format.h"

namespace {

using namespace platform::gfx;

TEST(GfxVertexLayout, ElementsFollowEachOtherInFixedOrder) {
    struct Case {
        Fvf fvf;
        std::uint32_t size;
        int normal, diffuse, texCoord0, texCoord1;
    };
    const Case cases[] = {
        {Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1, 24, -1, 12, 16, -1},                  // sprites, 0x142
        {Fvf::Xyz | Fvf::Tex1, 20, -1, -1, 12, -1},                                 // picture quad
        {Fvf::XyzRhw | Fvf::Diffuse, 20, -1, 16, -1, -1},                           // bars
        {Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1, 28, -1, 16, 20, -1},               // glyphs
        {Fvf::Xyz | Fvf::Tex2, 28, -1, -1, 12, 20},                                 // lake surface
        {Fvf::Xyz | Fvf::Normal | Fvf::Tex2, 40, 12, -1, 24, 32},                   // wobble quad
        {Fvf::Xyz | Fvf::Normal | Fvf::Diffuse | Fvf::Tex1, 36, 12, 24, 28, -1},    // water grid
        {Fvf::Xyz | Fvf::Normal | Fvf::Tex1, 32, 12, -1, 24, -1},                   // meshes
    };
    for (const Case& c : cases) {
        const std::optional<VertexLayout> layout = DescribeFvf(c.fvf);
        ASSERT_TRUE(layout.has_value()) << std::hex << static_cast<std::uint32_t>(c.fvf);
        EXPECT_EQ(layout->size, c.size) << std::hex << static_cast<std::uint32_t>(c.fvf);
        EXPECT_EQ(layout->position, 0);
        EXPECT_EQ(layout->normal, c.normal);
        EXPECT_EQ(layout->diffuse, c.diffuse);
        EXPECT_EQ(layout->texCoord[0], c.texCoord0);
        EXPECT_EQ(layout->texCoord[1], c.texCoord1);
    }
    EXPECT_EQ(static_cast<std::uint32_t>(Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1), 0x142u);
}

TEST(GfxVertexLayout, RefusesFormatsItCannotDraw) {
    for (const std::uint32_t bits : {0x000u, 0x100u, 0x006u, 0x022u /* point size */, 0x502u /* 5 sets */,
                                     0x10102u /* 3-float coordinates */}) {
        EXPECT_FALSE(DescribeFvf(static_cast<Fvf>(bits)).has_value()) << std::hex << bits;
    }
}

}  // namespace
