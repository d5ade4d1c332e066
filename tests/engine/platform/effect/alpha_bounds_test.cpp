// Where a pass may change the target: the non-zero alpha of the texture its ClipToAlphaOf names,
// measured on the null device (managed textures keep their texels).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/effect/alpha_bounds.h"
#include "platform/effect/effect.h"
#include "platform/gfx/device_null.h"

namespace {

using namespace platform::gfx;
using platform::effect::AlphaBoundsCache;
using platform::effect::Effect;
using platform::effect::NonZeroAlphaBounds;
using platform::effect::TextureBounds;
using platform::effect::WrapAxes;

// A power of two, so half a texel, 1/32, is exact in a float.
constexpr std::uint32_t kSide = 16;  // texels

// Makes small masks with known alpha on the null device, whose managed textures can be locked and
// read back, so the bounds can be worked out by hand.
class AlphaBounds : public ::testing::Test {
protected:
    // A kSide x kSide managed texture whose alpha at (x, y) is `alpha(x, y)` (colour white).
    TexturePtr Mask(Format format, const std::function<std::uint8_t(std::uint32_t, std::uint32_t)>& alpha) {
        TexturePtr texture = device_.CreateTexture(kSide, kSide, 1, Usage::None, format, Pool::Managed);
        EXPECT_NE(texture, nullptr);
        const std::optional<LockedRect> locked = texture->LockRect(0);
        EXPECT_TRUE(locked.has_value());
        const std::uint32_t size = BytesPerPixel(format);
        // Rows are found through the pitch, which may be larger than kSide * size. EncodeTexel
        // turns the normalised colour into the bytes of the format, so one loop serves formats
        // with and without alpha.
        for (std::uint32_t y = 0; y < kSide; ++y) {
            for (std::uint32_t x = 0; x < kSide; ++x) {
                const Texel texel{1.0f, 1.0f, 1.0f, alpha(x, y) / 255.0f};
                EncodeTexel(format, texel, locked->bits + y * locked->pitch + x * size);
            }
        }
        texture->UnlockRect(0);
        return texture;
    }

    // Alpha 255 in columns [x0, x1) and rows [y0, y1), 0 elsewhere.
    TexturePtr Block(Format format, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1) {
        return Mask(format, [=](std::uint32_t x, std::uint32_t y) -> std::uint8_t {
            return (x >= x0 && x < x1 && y >= y0 && y < y1) ? 255 : 0;
        });
    }

    NullGfxDevice device_{64, 64};
};

// Turns a count of texels into a texture coordinate: 3.5 texels are 3.5 / 16 = 0.21875.
constexpr float Texels(float count) { return count / kSide; }

// The bounds reach half a texel past the outermost non-zero texels, because filtering spreads them
// that far, and stop at 0 and 1. Columns 4 to 7 cover 4 - 0.5 = 3.5 to 8 + 0.5 = 8.5. On a wrapped
// axis, a block touching one edge also bleeds in at the opposite edge, so the corner block covers
// all of v when v wraps.
TEST_F(AlphaBounds, CoverTheNonZeroTexelsWithHalfATexelForFiltering) {
    struct Case {
        const char* name;
        TexturePtr texture;
        WrapAxes wrap;
        // Empty where the texture cannot be read, which differs from bounds that enclose nothing.
        std::optional<TextureBounds> expected;
    };
    const Case cases[] = {
        {"all zero: nothing", Block(Format::A8R8G8B8, 0, 0, 0, 0), {}, TextureBounds{0, 0, 0, 0}},
        {"all opaque: everything", Block(Format::A8R8G8B8, 0, 0, kSide, kSide), {}, TextureBounds{0, 0, 1, 1}},
        {"inner block", Block(Format::A8, 4, 2, 8, 4), {},
         TextureBounds{Texels(3.5f), Texels(1.5f), Texels(8.5f), Texels(4.5f)}},
        {"bottom-right corner block", Block(Format::A8R8G8B8, 12, 10, kSide, kSide), {},
         TextureBounds{Texels(11.5f), Texels(9.5f), 1, 1}},
        {"corner block, wrapped along v", Block(Format::A8R8G8B8, 12, 10, kSide, kSide), {false, true},
         TextureBounds{Texels(11.5f), 0, 1, 1}},
        {"one faint texel", Mask(Format::A8, [](std::uint32_t x, std::uint32_t y) -> std::uint8_t { return x == 5 && y == 9; }), {},
         TextureBounds{Texels(4.5f), Texels(8.5f), Texels(6.5f), Texels(10.5f)}},
        {"no alpha channel: everything", Block(Format::X8R8G8B8, 0, 0, 0, 0), {}, TextureBounds{0, 0, 1, 1}},
        {"render target: unreadable", device_.CreateTexture(8, 8, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default),
         {}, std::nullopt},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.texture, nullptr) << c.name;
        const std::optional<TextureBounds> bounds = NonZeroAlphaBounds(*c.texture, c.wrap);
        ASSERT_EQ(bounds.has_value(), c.expected.has_value()) << c.name;
        // Both sides are empty at this point, so there are no coordinates to compare.
        if (!bounds) continue;
        EXPECT_FLOAT_EQ(bounds->u0, c.expected->u0) << c.name;
        EXPECT_FLOAT_EQ(bounds->v0, c.expected->v0) << c.name;
        EXPECT_FLOAT_EQ(bounds->u1, c.expected->u1) << c.name;
        EXPECT_FLOAT_EQ(bounds->v1, c.expected->v1) << c.name;
        EXPECT_EQ(bounds->Empty(), c.expected->Empty()) << c.name;
    }
}

// The cache goes by the texture object and does not look at its texels again, so a mask rewritten
// after its first measurement keeps the old bounds.
TEST_F(AlphaBounds, CacheMeasuresEachTextureOnce) {
    AlphaBoundsCache cache;
    // Only one corner texel is set, so the bounds differ clearly from those of the filled mask
    // below.
    TexturePtr mask = Block(Format::A8, 0, 0, 1, 1);
    const std::optional<TextureBounds> first = cache.Bounds(mask, {});
    ASSERT_TRUE(first.has_value());
    // Rewritten behind the cache's back: the cached measure stands for the same texture.
    const std::optional<LockedRect> locked = mask->LockRect(0);
    ASSERT_TRUE(locked.has_value());
    // Fills every row, padding included, with alpha 255; measuring again would now give the whole
    // texture.
    std::memset(locked->bits, 255, locked->pitch * kSide);
    mask->UnlockRect(0);
    EXPECT_EQ(cache.Bounds(mask, {}), first);
    // A different texture gets its own measurement, and a null one has no bounds.
    EXPECT_EQ(cache.Bounds(Block(Format::A8, 0, 0, kSide, kSide), {}), (TextureBounds{0, 0, 1, 1}));
    EXPECT_EQ(cache.Bounds(nullptr, {}), std::nullopt);
}

// Both passes run the same program, and only Masked names a texture to clip to. MaskSampler clamps
// both axes, so a mask touching the bottom or right edge does not spread to the opposite side.
constexpr const char* kClippedEffect = R"(lumoraplay-effect 1
texture Picture
texture Mask
sampler PictureSampler {
    Texture = Picture
}
sampler MaskSampler {
    Texture = Mask
    AddressU = Clamp
    AddressV = Clamp
}
fragment Shade <<<
void main() { lp_FragColor = texture(PictureSampler, lp_StageCoord0.xy) * texture(MaskSampler, lp_StageCoord0.xy).a; }
>>>
technique Main {
    pass Masked {
        ClipToAlphaOf = Mask
        FragmentProgram = Shade
    }
    pass Whole {
        FragmentProgram = Shade
    }
}
)";

TEST_F(AlphaBounds, EffectReportsThePassesThatAreClipped) {
    std::string error;
    const std::string_view text = kClippedEffect;
    // The span takes its length from the string view, which leaves out the terminating zero.
    std::shared_ptr<Effect> effect = platform::effect::CreateEffect(
        device_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
    ASSERT_NE(effect, nullptr) << error;
    EXPECT_EQ(effect->PassClipBounds(0), std::nullopt) << "no mask: the device samples opaque white";
    ASSERT_TRUE(effect->SetTexture("Mask", Block(Format::A8R8G8B8, 12, 10, kSide, kSide)));
    // The block starts at column 12 and row 10, so the bounds start at 11.5 / 16 and 9.5 / 16.
    // With clamping, v does not grow to the full range as it does in the wrapped case above.
    EXPECT_EQ(effect->PassClipBounds(0), (TextureBounds{Texels(11.5f), Texels(9.5f), 1, 1}));
    EXPECT_EQ(effect->PassClipBounds(1), std::nullopt) << "a pass without ClipToAlphaOf";
    EXPECT_EQ(effect->PassClipBounds(2), std::nullopt) << "no such pass";
}

// The setting has to name a texture declared earlier in the source. Strength is declared but is a
// float, and Nothing is not declared at all; both are refused with the same message. The keyword
// is accepted in lower case too.
TEST(EffectClipSetting, NamesATextureParameter) {
    struct Case {
        const char* setting;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {"ClipToAlphaOf = Mask", ""},
        {"cliptoalphaof = Mask", ""},
        {"ClipToAlphaOf = Strength", "'Strength' is not a texture parameter declared above"},
        {"ClipToAlphaOf = Nothing", "'Nothing' is not a texture parameter declared above"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("lumoraplay-effect 1\ntexture Mask\nfloat Strength\n"
                                             "fragment F <<<\nvoid main() { lp_FragColor = vec4(0.0); }\n>>>\n"
                                             "technique T {\n    pass P {\n        ") +
                                 c.setting + "\n        FragmentProgram = F\n    }\n}\n";
        std::string error;
        const auto desc = platform::effect::ParseEffectSource(text, error);
        EXPECT_EQ(desc.has_value(), std::string(c.error).empty()) << c.setting;
        if (desc) EXPECT_EQ(desc->techniques[0].passes[0].clipToAlphaOf, "Mask");
        // Looks for the message within the error, so the parser may put other text around it.
        if (!desc) EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
