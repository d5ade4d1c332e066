// The null device: resources, locks, reference counts, state checking and draw validation, all
// without an OpenGL context.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/device_null.h"

namespace {

using namespace platform::gfx;

// Checks the rules that the null device applies to its callers: what it creates, who keeps a
// resource alive, which values a state takes and which draws it accepts. A refused call answers
// with false, a null pointer, an empty optional or an empty span, and several tests also check
// that the old value survived. The fixture's helpers bind a vertex or index buffer to its device;
// a draw then needs BeginScene first, and its record can be read from Draws.
class GfxNullDeviceTest : public ::testing::Test {
protected:
    // A managed buffer of `vertices` Xyz | Tex1 vertices (20 bytes each), bound to stream 0.
    VertexBufferPtr BindQuadBuffer(std::uint32_t vertices = 4) {
        // 20 bytes are 12 for the position and 8 for one coordinate pair. The vertices are left
        // unwritten, since the draw tests depend on sizes and ranges, not on positions.
        VertexBufferPtr buffer = device.CreateVertexBuffer(vertices * 20, Usage::WriteOnly, Fvf::Xyz | Fvf::Tex1, Pool::Managed);
        device.SetFVF(Fvf::Xyz | Fvf::Tex1);
        device.SetStreamSource(0, buffer, 0, 20);
        return buffer;
    }

    // Unlike the vertices, the indices are really written, because indexed draws are accepted or
    // refused by their values.
    IndexBufferPtr BindIndices(const std::vector<std::uint16_t>& indices) {
        // Two bytes for each 16-bit index.
        IndexBufferPtr buffer =
            device.CreateIndexBuffer(static_cast<std::uint32_t>(indices.size() * 2), Usage::WriteOnly, Pool::Managed);
        std::memcpy(buffer->Lock(0, 0).data(), indices.data(), indices.size() * 2);
        buffer->Unlock();
        device.SetIndices(buffer);
        return buffer;
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with a fresh 64 x
    // 64 device and default states.
    NullGfxDevice device{64, 64};
};

TEST_F(GfxNullDeviceTest, FullChainHalvesEachLevelDownToOnePixel) {
    // A level count of 0 asks for the full chain. Sides halve rounding down but never go below 1,
    // so 10 runs 10, 5, 2, 1, 1, 1 while the width is still shrinking.
    TexturePtr texture = device.CreateTexture(40, 10, 0, Usage::None, Format::A8R8G8B8, Pool::Managed);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->LevelCount(), 6u);  // 40x10 20x5 10x2 5x1 2x1 1x1
    EXPECT_EQ(texture->LevelDesc(3)->width, 5u);
    EXPECT_EQ(texture->LevelDesc(3)->height, 1u);
    EXPECT_EQ(texture->LevelDesc(5)->width, 1u);
    // Level 6 is one past the end: the description is an empty optional and the surface a null
    // pointer.
    EXPECT_FALSE(texture->LevelDesc(6).has_value());
    EXPECT_EQ(texture->GetSurfaceLevel(6), nullptr);
}

TEST_F(GfxNullDeviceTest, RefusesTexturesItCannotMake) {
    struct Case {
        std::uint32_t width, height;
        Usage usage;
        Format format;
        Pool pool;
    };
    // The rows are refused in turn for a zero width, a width beyond the limit, an unknown format,
    // a depth format in a plain texture, a render target outside the default pool, and a render
    // target in an alpha-only format.
    const Case cases[] = {
        {0, 4, Usage::None, Format::A8R8G8B8, Pool::Managed},
        {9000, 4, Usage::None, Format::A8R8G8B8, Pool::Managed},
        {4, 4, Usage::None, Format::Unknown, Pool::Managed},
        {4, 4, Usage::None, Format::D24S8, Pool::Managed},
        {4, 4, Usage::RenderTarget, Format::A8R8G8B8, Pool::Managed},
        {4, 4, Usage::RenderTarget, Format::A8, Pool::Default},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device.CreateTexture(c.width, c.height, 1, c.usage, c.format, c.pool), nullptr)
            << c.width << "x" << c.height << " format " << static_cast<int>(c.format);
    }
}

// V8U8 takes two bytes per texel, so a row of three has a pitch of 6 with no padding.
TEST_F(GfxNullDeviceTest, LockedLevelKeepsItsBytesAtTheFormatPitch) {
    TexturePtr texture = device.CreateTexture(3, 2, 1, Usage::None, Format::V8U8, Pool::Managed);
    std::optional<LockedRect> locked = texture->LockRect(0);
    ASSERT_TRUE(locked.has_value());
    EXPECT_EQ(locked->pitch, 6u);
    locked->bits[6 + 4] = 0x81;  // row 1, texel 2, U
    EXPECT_FALSE(texture->LockRect(0).has_value()) << "a level locks once at a time";
    EXPECT_TRUE(texture->UnlockRect(0));
    // Unlocking a level that isn't locked reports failure.
    EXPECT_FALSE(texture->UnlockRect(0));
    // Locking again shows that the byte written earlier outlived the unlock; index 10 is the same
    // 6 + 4.
    locked = texture->LockRect(0);
    ASSERT_TRUE(locked.has_value());
    EXPECT_EQ(locked->bits[10], 0x81);
    // The texture was made with one level, so level 1 doesn't exist.
    EXPECT_FALSE(texture->LockRect(1).has_value());
}

TEST_F(GfxNullDeviceTest, RenderTargetsCannotBeLocked) {
    // The default pool is needed here, as a render target in the managed pool is refused.
    TexturePtr target = device.CreateTexture(8, 8, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->LockRect(0).has_value());
}

TEST_F(GfxNullDeviceTest, SurfaceKeepsItsTextureAliveAndIsHandedOutOnce) {
    TexturePtr texture = device.CreateTexture(8, 8, 1, Usage::None, Format::A8R8G8B8, Pool::Managed);
    // A weak pointer shows whether the texture still exists without adding to its use count.
    std::weak_ptr<GfxTexture> watch = texture;
    SurfacePtr surface = texture->GetSurfaceLevel(0);
    // One reference is the test's own, the other is held by the surface.
    EXPECT_EQ(texture.use_count(), 2);
    // While a surface is alive, asking for its level again returns the same object, so surfaces
    // can be compared by pointer.
    EXPECT_EQ(texture->GetSurfaceLevel(0), surface);
    texture.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(surface->Desc().width, 8u);
    // The texture dies with its last surface. It must not hold a strong reference back to the
    // surface, or the two would keep each other alive.
    surface.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(GfxNullDeviceTest, DeviceHoldsWhatIsSetOnIt) {
    TexturePtr texture = device.CreateTexture(8, 8, 1, Usage::None, Format::A8R8G8B8, Pool::Managed);
    ASSERT_TRUE(device.SetTexture(2, texture));
    // The second reference belongs to stage 2 of the device.
    EXPECT_EQ(texture.use_count(), 2);
    EXPECT_EQ(device.GetTexture(2), texture);
    // Setting null is how a stage lets go of its texture.
    ASSERT_TRUE(device.SetTexture(2, nullptr));
    EXPECT_EQ(texture.use_count(), 1);

    TexturePtr target = device.CreateTexture(8, 8, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    SurfacePtr surface = target->GetSurfaceLevel(0);
    ASSERT_TRUE(device.SetRenderTarget(0, surface));
    EXPECT_EQ(device.GetRenderTarget(0), surface);
    EXPECT_EQ(surface.use_count(), 2);  // ours and the device's current target
    // Going back to the back buffer releases the device's hold on the old target.
    ASSERT_TRUE(device.SetRenderTarget(0, device.GetBackBuffer()));
    EXPECT_EQ(surface.use_count(), 1);
}

// A default-pool resource that is still alive blocks Reset, so owners have to drop theirs first.
// The states set beforehand are there to show that a successful reset clears them.
TEST_F(GfxNullDeviceTest, ResetWaitsUntilDefaultPoolResourcesAreReleased) {
    TexturePtr target = device.CreateTexture(8, 8, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    device.SetRenderState(RenderState::ScissorTestEnable, true);
    ASSERT_TRUE(device.SetScissorRect({1, 2, 3, 4}));
    EXPECT_EQ(device.Stats().liveDefaultPoolResources, 1u);
    EXPECT_FALSE(device.Reset(32, 16));
    // This was the last reference, so the live count falls to 0 and the same Reset call now
    // succeeds.
    target.reset();
    EXPECT_EQ(device.Stats().liveDefaultPoolResources, 0u);
    ASSERT_TRUE(device.Reset(32, 16));
    EXPECT_EQ(device.GetBackBufferDesc().width, 32u);
    EXPECT_EQ(device.GetBackBufferDesc().height, 16u);
    // The reset also makes the back buffer the current target again.
    EXPECT_EQ(device.GetRenderTarget(0), device.GetBackBuffer());
    EXPECT_FALSE(device.GetRenderState(RenderState::AlphaBlendEnable).AsBool()) << "a reset restores the defaults";
    EXPECT_FALSE(device.GetRenderState(RenderState::ScissorTestEnable).AsBool());
    EXPECT_EQ(device.GetScissorRect(), ScissorRect{});
}

TEST_F(GfxNullDeviceTest, ScissorRectanglesMustBeUpright) {
    struct Case {
        ScissorRect rect;
        bool accepted;
    };
    // Right may equal left and bottom may equal top, but neither may be smaller, and a negative
    // left edge is refused. The size of the target plays no part: 5000 is accepted on a 64 x 64
    // device.
    const Case cases[] = {
        {{0, 0, 64, 48}, true},
        {{5, 5, 5, 5}, true},  // empty: lets nothing through
        {{10, 0, 9, 4}, false},
        {{0, 4, 8, 3}, false},
        {{-1, 0, 8, 8}, false},
        {{0, 0, 5000, 5000}, true},  // clipped to the target when drawing
    };
    // A rectangle other than the default, so that a refused call that wiped the old value would
    // show.
    ASSERT_TRUE(device.SetScissorRect({1, 1, 2, 2}));
    for (const Case& c : cases) {
        // Read before the call, because a refused rectangle must leave this one in force.
        const ScissorRect before = device.GetScissorRect();
        EXPECT_EQ(device.SetScissorRect(c.rect), c.accepted) << c.rect.left << "," << c.rect.top;
        EXPECT_EQ(device.GetScissorRect(), c.accepted ? c.rect : before);
    }
}

TEST_F(GfxNullDeviceTest, BufferLocksStayInsideTheBuffer) {
    VertexBufferPtr buffer = device.CreateVertexBuffer(100, Usage::None, Fvf::Xyz, Pool::Managed);
    struct Case {
        std::uint32_t offset, size, expected;
    };
    // Size 0 means up to the end, so offset 40 of 100 gives 60 bytes. 40 + 61 is one byte too
    // many, and offset 100 leaves nothing. In the last row the sum wraps in 32 bits to 0x10, which
    // a check by plain addition would take for a valid range.
    for (const Case& c : {Case{0, 0, 100}, Case{40, 0, 60}, Case{40, 60, 60}, Case{40, 61, 0}, Case{100, 0, 0},
                          Case{101, 1, 0}, Case{0xFFFFFFF0u, 0x20, 0}}) {
        EXPECT_EQ(buffer->Lock(c.offset, c.size).size(), c.expected) << c.offset << " + " << c.size;
        // The result is ignored because a refused lock may leave nothing to unlock, while an
        // accepted one must be released before the next round.
        buffer->Unlock();
    }
    ASSERT_EQ(buffer->Lock(0, 10).size(), 10u);
    EXPECT_TRUE(buffer->Lock(0, 10).empty()) << "a buffer locks once at a time";
    EXPECT_TRUE(buffer->Unlock());
    EXPECT_FALSE(buffer->Unlock());
}

// Drawing code may rely on these values without setting them, so a changed default would alter
// draws that never mention the state.
TEST_F(GfxNullDeviceTest, StartsWithTheFixedFunctionDefaults) {
    EXPECT_EQ(device.GetTextureStageState(0, StageState::ColorOp).As<TextureOp>(), TextureOp::Modulate);
    EXPECT_EQ(device.GetTextureStageState(0, StageState::AlphaOp).As<TextureOp>(), TextureOp::SelectArg1);
    // Stages after the first have to be switched on before they affect a draw.
    EXPECT_EQ(device.GetTextureStageState(1, StageState::ColorOp).As<TextureOp>(), TextureOp::Disable);
    EXPECT_EQ(device.GetTextureStageState(1, StageState::ColorArg2).As<TextureArg>(), TextureArg::Current);
    // A stage reads the coordinate set of its own number unless told otherwise, so a second
    // texture on vertices with one set needs index 0.
    EXPECT_EQ(device.GetTextureStageState(3, StageState::TexCoordIndex).Bits(), 3u);
    // Counter-clockwise triangles are dropped by default, which makes winding matter from the
    // first draw.
    EXPECT_EQ(device.GetRenderState(RenderState::CullMode).As<Cull>(), Cull::CCW);
    EXPECT_TRUE(device.GetRenderState(RenderState::Lighting).AsBool());
    EXPECT_TRUE(device.GetRenderState(RenderState::ZEnable).AsBool());
    // 15 has the four channel bits set, so red, green, blue and alpha are all written.
    EXPECT_EQ(device.GetRenderState(RenderState::ColorWriteEnable).Bits(), 15u);
    EXPECT_EQ(device.GetRenderState(RenderState::TextureFactor).Bits(), 0xFFFFFFFFu);
    EXPECT_EQ(device.GetSamplerState(1, SamplerState::MipFilter).As<TextureFilter>(), TextureFilter::None);
    EXPECT_EQ(device.GetSamplerState(1, SamplerState::AddressV).As<TextureAddress>(), TextureAddress::Wrap);
}

TEST_F(GfxNullDeviceTest, RenderStatesTakeOnlyValuesOfTheirFamily) {
    struct Case {
        RenderState state;
        StateValue value;
        bool accepted;
    };
    // A value remembers its kind. An enum passes only for its own family, so Cull::CW is no blend
    // factor, and a plain number passes only if it names a member: 6 does, 11 doesn't. Flags take
    // 1 but not 0.5, the write mask has four bits and so refuses 16, and a colour may use all 32
    // bits. Count is no state at all.
    const Case cases[] = {
        {RenderState::SrcBlend, Blend::SrcAlpha, true},
        {RenderState::SrcBlend, 6, true},  // a number naming a blend factor
        {RenderState::SrcBlend, 11, false},
        {RenderState::SrcBlend, Cull::CW, false},
        {RenderState::CullMode, true, false},
        {RenderState::AlphaBlendEnable, 1, true},
        {RenderState::AlphaBlendEnable, 0.5f, false},
        {RenderState::ColorWriteEnable, 7, true},
        {RenderState::ColorWriteEnable, 16, false},
        {RenderState::Ambient, 0xFFFFFFFFu, true},
        {RenderState::ZFunc, CompareFunc::LessEqual, true},
        {RenderState::ShadeMode, ShadeMode::Gouraud, true},
        {RenderState::Count, 0, false},
    };
    for (const Case& c : cases) {
        // The getter is called for RenderState::Count too, so it has to cope with that value.
        const std::uint32_t before = device.GetRenderState(c.state).Bits();
        EXPECT_EQ(device.SetRenderState(c.state, c.value), c.accepted) << static_cast<int>(c.state);
        if (!c.accepted) EXPECT_EQ(device.GetRenderState(c.state).Bits(), before) << static_cast<int>(c.state);
    }
}

TEST_F(GfxNullDeviceTest, StageStatesTakeOnlyValuesOfTheirFamily) {
    struct Case {
        std::uint32_t stage;
        StageState state;
        StateValue value;
        bool accepted;
    };
    // BumpEnvMap works for colour but not for alpha. TexCoordIndex takes a set number or a
    // TexCoordSource, which pairs a set with a generator, and refuses 5 as a set. Transform flags
    // accept a count combined with Projected, but not the bare number 5. Stages run from 0 to 3,
    // so stage 4 is refused even with a valid operation.
    const Case cases[] = {
        {0, StageState::ColorOp, TextureOp::BumpEnvMap, true},
        {0, StageState::AlphaOp, TextureOp::BumpEnvMap, false},
        {0, StageState::ColorArg1, TextureArg::TFactor, true},
        {0, StageState::ColorArg1, TextureOp::Add, false},
        {1, StageState::TexCoordIndex, TexCoordSource{1, TexCoordGen::CameraSpacePosition}, true},
        {1, StageState::TexCoordIndex, 5, false},
        {1, StageState::TextureTransformFlags, TextureTransform::Count3 | TextureTransform::Projected, true},
        {1, StageState::TextureTransformFlags, 5, false},
        {4, StageState::ColorOp, TextureOp::Add, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device.SetTextureStageState(c.stage, c.state, c.value), c.accepted)
            << "stage " << c.stage << " state " << static_cast<int>(c.state);
    }
}

// Float states keep float bits; an integer means its number, raw bits pass as they are.
TEST_F(GfxNullDeviceTest, FloatStageStatesConvertNumbers) {
    ASSERT_TRUE(device.SetTextureStageState(0, StageState::BumpEnvMat00, 0.25f));
    EXPECT_EQ(device.GetTextureStageState(0, StageState::BumpEnvMat00).AsFloat(), 0.25f);
    // The integer 1 has to be stored as 1.0f; keeping its bits would read back as a tiny number
    // close to zero.
    ASSERT_TRUE(device.SetTextureStageState(0, StageState::BumpEnvLScale, 1));
    EXPECT_EQ(device.GetTextureStageState(0, StageState::BumpEnvLScale).AsFloat(), 1.0f);
    // These bits are the float 0.01. FromBits marks them as raw, so they aren't converted as a
    // number would be.
    ASSERT_TRUE(device.SetTextureStageState(0, StageState::BumpEnvMat11, StateValue::FromBits(0x3C23D70Au)));
    EXPECT_FLOAT_EQ(device.GetTextureStageState(0, StageState::BumpEnvMat11).AsFloat(), 0.01f);
}

TEST_F(GfxNullDeviceTest, SamplerAndTransformSettersCheckTheirIndex) {
    EXPECT_TRUE(device.SetSamplerState(3, SamplerState::AddressU, TextureAddress::Mirror));
    // Sampler 3 is the last one, so the same call with 4 fails on the index alone.
    EXPECT_FALSE(device.SetSamplerState(4, SamplerState::AddressU, TextureAddress::Mirror));
    // The index is valid here; the value is refused because an address mode is no filter.
    EXPECT_FALSE(device.SetSamplerState(0, SamplerState::MinFilter, TextureAddress::Clamp));
    EXPECT_FALSE(device.SetTransform(TransformState::Count, platform::math::Matrix4::Identity()));
    // Light 0 is the only one, and the same limit holds for switching a light on.
    EXPECT_FALSE(device.SetLight(1, Light{}));
    EXPECT_FALSE(device.LightEnable(1, true));
    EXPECT_FALSE(device.SetStreamSource(1, nullptr, 0, 0));
}

TEST_F(GfxNullDeviceTest, DrawsOnlyInsideAScene) {
    // Buffer and format are bound up front, so the first draw can fail only because no scene is
    // open.
    VertexBufferPtr buffer = BindQuadBuffer();
    EXPECT_FALSE(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2));
    ASSERT_TRUE(device.BeginScene());
    // Scenes don't nest: a second begin is refused and leaves the first one open, as the next draw
    // shows.
    EXPECT_FALSE(device.BeginScene());
    EXPECT_TRUE(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2));
    EXPECT_FALSE(device.Present()) << "presenting waits for the end of the scene";
    EXPECT_TRUE(device.EndScene());
    EXPECT_FALSE(device.EndScene());
    EXPECT_TRUE(device.Present());
}

TEST_F(GfxNullDeviceTest, RefusesDrawsThatReadPastTheirBuffers) {
    VertexBufferPtr buffer = BindQuadBuffer();
    ASSERT_TRUE(device.BeginScene());
    EXPECT_FALSE(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 3)) << "5 vertices from a buffer of 4";
    // Two strip triangles read 4 vertices; starting at 1 they would end at vertex 4, one past the
    // last.
    EXPECT_FALSE(device.DrawPrimitive(PrimitiveType::TriangleStrip, 1, 2));
    // A list shares no vertices, so two triangles need 6 where a strip needs 4.
    EXPECT_FALSE(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 2));
    // A draw of nothing is refused, not accepted as an empty one.
    EXPECT_FALSE(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 0));
    // 0x20 strip triangles read 34 vertices, and adding the start passes the 32-bit range. The
    // draw has to be refused even so.
    EXPECT_FALSE(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0xFFFFFFF0u, 0x20));

    // A vertex of this format takes 20 bytes, so at a stride of 16 neighbours would overlap.
    device.SetStreamSource(0, buffer, 0, 16);
    EXPECT_FALSE(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)) << "stride below the vertex size";
    // From byte 20, four vertices would end at byte 100 of 80, while the three of a single list
    // triangle end at exactly 80.
    device.SetStreamSource(0, buffer, 20, 20);
    EXPECT_FALSE(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)) << "offset pushes the last vertex out";
    EXPECT_TRUE(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 1));
}

TEST_F(GfxNullDeviceTest, RefusesIndexedDrawsWhoseIndicesLeaveTheVertices) {
    VertexBufferPtr buffer = BindQuadBuffer();
    ASSERT_TRUE(device.BeginScene());
    EXPECT_FALSE(device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 1)) << "no index buffer";
    // The first two triangles stay within vertices 0 to 3; only the third uses index 4, so the
    // primitive count decides whether it matters.
    IndexBufferPtr indices = BindIndices({0, 1, 2, 2, 1, 3, 3, 2, 4});
    EXPECT_TRUE(device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2));
    // The call announces 5 vertices, but the buffer has only 4, so a caller's own figure isn't
    // enough.
    EXPECT_FALSE(device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 5, 0, 3)) << "index 4 of 4 vertices";
    EXPECT_FALSE(device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 1, 0, 4, 0, 2)) << "base vertex 1 reaches 4";
    // The announced range 1 to 3 moves to 0 to 2 and would fit, but the first index is 0, which
    // lies below that range and would reach vertex -1.
    EXPECT_FALSE(device.DrawIndexedPrimitive(PrimitiveType::TriangleList, -1, 1, 3, 0, 1));
    EXPECT_FALSE(device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 7, 1)) << "indices 7..9 of 9";
}

TEST_F(GfxNullDeviceTest, LogsTheStatesOfEachDraw) {
    VertexBufferPtr buffer = BindQuadBuffer();
    TexturePtr texture = device.CreateTexture(4, 4, 1, Usage::None, Format::A8R8G8B8, Pool::Managed);
    device.SetTexture(0, texture);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    // The translation sits in the fourth row of the matrix, so the record should show y = 4 at
    // m[3][1].
    device.SetTransform(TransformState::World, platform::math::Translation(3, 4, 5));
    ASSERT_TRUE(device.BeginScene());
    ASSERT_TRUE(device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2));
    ASSERT_EQ(device.Draws().size(), 1u);
    // Refers into the device's log, so it must not be used after the next BeginScene empties it.
    const DrawRecord& draw = device.Draws()[0];
    EXPECT_EQ(draw.fvf, Fvf::Xyz | Fvf::Tex1);
    // count is in vertices: two strip triangles take 2 + 2.
    EXPECT_EQ(draw.count, 4u);
    EXPECT_EQ(draw.primitives, 2u);
    // The record is compared by raw pointer, which is meaningful here because the test still owns
    // the texture.
    EXPECT_EQ(draw.textures[0], texture.get());
    EXPECT_EQ(draw.Render(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(draw.Stage(0, StageState::ColorOp), static_cast<std::uint32_t>(TextureOp::SelectArg1));
    EXPECT_EQ(draw.world.m[3][1], 4.0f);
    EXPECT_EQ(draw.target, device.GetBackBuffer().get());
    device.EndScene();
    ASSERT_TRUE(device.BeginScene());
    EXPECT_TRUE(device.Draws().empty()) << "each scene starts a new log";
}

TEST_F(GfxNullDeviceTest, RefusesResourcesOfAnotherDevice) {
    NullGfxDevice other(16, 16);
    // A valid render target in the right pool, so its origin is the only reason left to refuse it
    // as a target.
    TexturePtr foreign = other.CreateTexture(4, 4, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    TexturePtr own = device.CreateTexture(4, 4, 1, Usage::None, Format::A8R8G8B8, Pool::Managed);
    EXPECT_FALSE(device.SetTexture(0, foreign));
    EXPECT_FALSE(device.SetRenderTarget(0, foreign->GetSurfaceLevel(0)));
    // The destination comes first. Even reading from another device's surface is refused.
    EXPECT_FALSE(device.CopySurface(own->GetSurfaceLevel(0), foreign->GetSurfaceLevel(0), CopyFilter::Point));
    EXPECT_FALSE(device.SetStreamSource(0, other.CreateVertexBuffer(80, Usage::None, Fvf::Xyz, Pool::Managed), 0, 12));
    std::string error;
    EXPECT_FALSE(device.SetProgram(other.CreateProgram("", "void main() {}", error)));
    EXPECT_FALSE(device.SetDepthStencilSurface(other.GetDepthStencilSurface()));
}

TEST_F(GfxNullDeviceTest, ClearFillsTheCurrentTarget) {
    // The colour is packed as ARGB but read back as red, green, blue, alpha, so 0x10 comes first
    // and 0xFF last.
    ASSERT_TRUE(device.Clear(ClearFlags::Target, 0xFF102030u, 1.0f, 0));
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(device.ReadBackBuffer(rgba));
    ASSERT_EQ(rgba.size(), 64u * 64u * 4u);
    EXPECT_EQ(rgba[0], 0x10);
    EXPECT_EQ(rgba[1], 0x20);
    EXPECT_EQ(rgba[2], 0x30);
    EXPECT_EQ(rgba[3], 0xFF);
    // Without a depth surface, a clear that asks for both parts fails as a whole, although the
    // colour target is still there.
    ASSERT_TRUE(device.SetDepthStencilSurface(nullptr));
    EXPECT_FALSE(device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0, 1.0f, 0)) << "no depth surface to clear";
}

// Effect tests read back what an effect set on its program.
TEST_F(GfxNullDeviceTest, ProgramsKeepTheirUniformValues) {
    std::string error;
    ProgramPtr program = device.CreateProgram("", "void main() {}", error);
    ASSERT_NE(program, nullptr);
    // Values can be set before the program is bound, and binding it doesn't lose them.
    ASSERT_TRUE(program->SetFloats("offset", std::vector<float>{0.25f, 1.25f}));
    ASSERT_TRUE(device.SetProgram(program));
    // The cast is valid because a null device's programs are NullProgram objects, which add the
    // Uniform getter.
    EXPECT_EQ(static_cast<NullProgram&>(*program).Uniform("offset"), (std::vector<float>{0.25f, 1.25f}));
    // A name that was never set gives an empty optional, which differs from a uniform set to
    // zeros.
    EXPECT_FALSE(static_cast<NullProgram&>(*program).Uniform("missing").has_value());
    EXPECT_EQ(device.CreateProgram("", "", error), nullptr);
}

// What the picture loader does: each level made from the one above it.
TEST_F(GfxNullDeviceTest, CopySurfaceBuildsLowerLevels) {
    // One byte per texel, and 0 levels gives the full chain: 2 x 2 and then 1 x 1.
    TexturePtr texture = device.CreateTexture(2, 2, 0, Usage::None, Format::L8, Pool::Managed);
    std::optional<LockedRect> top = texture->LockRect(0);
    top->bits[0] = 0;
    top->bits[1] = 100;
    top->bits[2] = 200;
    top->bits[3] = 100;
    texture->UnlockRect(0);
    // Destination first, then source. Linear filtering averages the four texels: (0 + 100 + 200 +
    // 100) / 4 = 100.
    ASSERT_TRUE(device.CopySurface(texture->GetSurfaceLevel(1), texture->GetSurfaceLevel(0), CopyFilter::Linear));
    EXPECT_EQ(texture->LockRect(1)->bits[0], 100);
}

}  // namespace
