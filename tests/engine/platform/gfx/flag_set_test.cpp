// Flag sets: the enums that opt in combine and test bit by bit, and no other enum gains operators.

#include <gtest/gtest.h>

#include "platform/gfx/device.h"

namespace {

using namespace platform::gfx;

template <typename E>
concept Combines = requires(E a, E b) { a | b; };

static_assert(Combines<ClearFlags> && Combines<Usage> && Combines<Fvf> && Combines<TextureTransform>);
static_assert(!Combines<Pool> && !Combines<TextureOp>, "only flag sets combine");

TEST(GfxFlagSet, HasFlagWantsEveryBitOfTheFlag) {
    const Usage usage = Usage::Dynamic | Usage::WriteOnly;
    EXPECT_TRUE(HasFlag(usage, Usage::Dynamic));
    EXPECT_TRUE(HasFlag(usage, Usage::WriteOnly));
    EXPECT_FALSE(HasFlag(usage, Usage::RenderTarget));
    EXPECT_EQ(usage & Usage::WriteOnly, Usage::WriteOnly);

    // Tex3 is the two bits of Tex1 and Tex2: a format with one coordinate set does not have three.
    EXPECT_TRUE(HasFlag(Fvf::Xyz | Fvf::Tex3, Fvf::Tex1));
    EXPECT_FALSE(HasFlag(Fvf::Xyz | Fvf::Tex1, Fvf::Tex3));
    EXPECT_TRUE(HasFlag(TextureTransform::Count3 | TextureTransform::Projected, TextureTransform::Projected));
    EXPECT_FALSE(HasFlag(ClearFlags::Target | ClearFlags::ZBuffer, ClearFlags::Stencil));
}

}  // namespace
