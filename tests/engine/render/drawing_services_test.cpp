// The drawing services on the null device: each sets its whole state block, so what it draws with
// never depends on the service that drew before it.

#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/device_null.h"
#include "render/drawing_services.h"

namespace {

using namespace platform::gfx;

class TestSprites final : public SpriteMesh {
public:
    TestSprites(GfxDevice& device, TexturePtr texture, std::int32_t blend) : texture_(std::move(texture)), blend_(blend) {
        CreateVertices(device, 4, PrimitiveType::TriangleList, 2);
        CreateIndices(device, std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}, 2);
    }
    TexturePtr CurrentTexture() const override { return texture_; }
    TexturePtr OverlayTexture() const override { return nullptr; }
    std::int32_t BlendMode() const override { return blend_; }

private:
    TexturePtr texture_;
    std::int32_t blend_;
};

class TestMesh final : public InstancedMesh {
public:
    TestMesh(GfxDevice& device, TexturePtr texture, bool translucent) : texture_(std::move(texture)), translucent_(translucent) {
        CreateVertices(device, 4, PrimitiveType::TriangleList, 2);
        CreateIndices(device, std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}, 2);
    }
    TexturePtr Texture() const override { return texture_; }
    bool Translucent() const override { return translucent_; }
    std::span<const FrameNode* const> Instances() const override { return instances_; }

private:
    TexturePtr texture_;
    bool translucent_;
    FrameNode frame_;
    std::vector<const FrameNode*> instances_{&frame_};
};

struct Service {
    const char* name;
    std::function<void(GfxDevice&)> draw;  // exactly one draw
};

class DrawingServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device_.reset(static_cast<NullGfxDevice*>(CreateDevice(Backend::Null, {64, 64, nullptr}, error).release()));
        ASSERT_NE(device_, nullptr) << error;
        texture_ = device_->CreateTexture(4, 4, 1, Usage::None, Format::A8R8G8B8, Pool::Managed);
        picture_.CreateVertices(*device_, 4, PrimitiveType::TriangleStrip, 2);
        picture_.texture = texture_;
        picture_.picture = {texture_, 4, 4, 1.0f};
        quad_.CreateVertices(*device_, 4, PrimitiveType::TriangleStrip, 2);
        overlay_.CreateVertices(*device_, 4, PrimitiveType::TriangleStrip, 2);
        overlay_.texture = texture_;
        blended_ = std::make_unique<TestSprites>(*device_, texture_, 0);
        added_ = std::make_unique<TestSprites>(*device_, texture_, 1);
        mesh_ = std::make_unique<TestMesh>(*device_, texture_, false);
    }

    std::vector<Service> Services() {
        GfxDevice& device = *device_;
        return {
            {"picture", [&](GfxDevice&) { drawing::DrawPicture(device, camera_, picture_); }},
            {"bars", [&](GfxDevice&) { drawing::DrawScreenColours(device, quad_, false); }},
            {"fade", [&](GfxDevice&) { drawing::DrawScreenColours(device, quad_, true); }},
            {"overlay", [&](GfxDevice&) { drawing::DrawOverlay(device, overlay_); }},
            {"sprites", [&](GfxDevice&) { drawing::DrawSpriteArray(device, camera_, *blended_); }},
            {"added sprites", [&](GfxDevice&) { drawing::DrawSpriteArray(device, camera_, *added_); }},
            {"opaque mesh", [&](GfxDevice&) { drawing::DrawMeshInstances(device, camera_, *mesh_); }},
            {"two-sided mesh", [&](GfxDevice&) { drawing::DrawTwoSidedInstances(device, camera_, *mesh_); }},
        };
    }

    // The states of the last draw of `service`, drawn after `before` (when given).
    DrawRecord LastDraw(const Service& service, const Service* before) {
        device_->BeginScene();
        if (before) before->draw(*device_);
        service.draw(*device_);
        device_->EndScene();
        const auto draws = device_->Draws();
        EXPECT_FALSE(draws.empty());
        return draws.empty() ? DrawRecord{} : draws.back();
    }

    std::unique_ptr<NullGfxDevice> device_;
    TexturePtr texture_;
    SceneCamera camera_;
    PictureQuad picture_;
    ColourQuad quad_;
    OverlayQuad overlay_;
    std::unique_ptr<TestSprites> blended_;
    std::unique_ptr<TestSprites> added_;
    std::unique_ptr<TestMesh> mesh_;
};

TEST_F(DrawingServicesTest, EachServiceDrawsWithTheSameStatesWhateverDrewBefore) {
    const auto services = Services();
    for (const Service& service : services) {
        SCOPED_TRACE(service.name);
        const DrawRecord alone = LastDraw(service, nullptr);
        for (const Service& before : services) {
            SCOPED_TRACE(std::string("after ") + before.name);
            const DrawRecord after = LastDraw(service, &before);
            EXPECT_EQ(after.renderStates, alone.renderStates);
            EXPECT_EQ(after.stageStates[0], alone.stageStates[0]);
            EXPECT_EQ(after.stageStates[1], alone.stageStates[1]);
        }
    }
}

// The fade takes its alpha from its vertices alone, also right after sprites that modulate alpha.
TEST_F(DrawingServicesTest, FadeQuadAlphaIsItsVertexAlphaAfterSprites) {
    const auto services = Services();
    const DrawRecord fade = LastDraw(services[2], &services[4]);
    EXPECT_EQ(fade.Stage(0, StageState::AlphaOp), static_cast<std::uint32_t>(TextureOp::SelectArg1));
    EXPECT_EQ(fade.Stage(0, StageState::AlphaArg1), static_cast<std::uint32_t>(TextureArg::Diffuse));
    EXPECT_EQ(fade.Render(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(fade.Render(RenderState::DestBlend), static_cast<std::uint32_t>(Blend::InvSrcAlpha));
}

}  // namespace
