// The two instanced-mesh drawing services on OpenGL: a textured mesh drawn once per instance
// frame at the instance's place in picture pixels, culled by the frame's mirrored flag unless it
// is translucent, and the two-sided service drawing both faces blended by the texture's alpha.

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/gfx/gl_device_fixture.h"
#include "render/drawing_services.h"
#include "render/picture_fit.h"

namespace {

using namespace gfx_test;
using platform::math::Translation;

constexpr float kSide = 16.0f;  // picture pixels, the mesh's square

// A square of kSide picture pixels from its frame's origin, two triangles of a list, with
// normals facing the viewer. `clockwise` winds it clockwise on the target (the front face).
class SquareMesh final : public InstancedMesh {
public:
    SquareMesh(GfxDevice& device, TexturePtr texture, bool clockwise, bool translucent)
        : texture_(std::move(texture)), translucent_(translucent) {
        CreateVertices(device, 4, PrimitiveType::TriangleList, 2);
        const auto vertices = LockVertices();
        vertices[0] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f};
        vertices[1] = {kSide, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f};
        vertices[2] = {0.0f, kSide, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f};
        vertices[3] = {kSide, kSide, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f, 1.0f};
        UnlockVertices();
        // On a y-down target, 0 1 2 (top-left, top-right, bottom-left) turns clockwise.
        const std::vector<std::uint16_t> indices =
            clockwise ? std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3} : std::vector<std::uint16_t>{0, 2, 1, 2, 3, 1};
        CreateIndices(device, indices, 2);
    }

    // An instance frame at (x, y) picture pixels.
    void AddInstance(float x, float y, bool mirrored) {
        auto frame = std::make_unique<FrameNode>();
        frame->matrix = Translation(x, y, 0.0f);
        frame->mirrored = mirrored;
        pointers_.push_back(frame.get());
        frames_.push_back(std::move(frame));
    }

    TexturePtr Texture() const override { return texture_; }
    bool Translucent() const override { return translucent_; }
    std::span<const FrameNode* const> Instances() const override { return pointers_; }

private:
    TexturePtr texture_;
    bool translucent_;
    std::vector<std::unique_ptr<FrameNode>> frames_;
    std::vector<const FrameNode*> pointers_;
};

class MeshServicesPixelTest : public GlDeviceTest {
protected:
    // The camera of a layer whose 64 x 64 picture fills the 64 x 64 target: one unit, one pixel.
    SceneCamera PictureCamera() {
        const TargetSize size{static_cast<std::int32_t>(kSize), static_cast<std::int32_t>(kSize)};
        SceneCamera camera;
        SetUpCamera(camera, nullptr, size, StretchedRectangle(size), size, kSize, kSize, true);
        return camera;
    }

    // One texel of `argb`.
    TexturePtr Solid(std::uint32_t argb) { return MakeArgbTexture(1, 1, {argb}); }

    template <class Service>
    std::vector<std::uint8_t> DrawWith(Service service, InstancedMesh& mesh) {
        Device().BeginScene();
        service(Device(), PictureCamera(), mesh);
        Device().EndScene();
        return ReadBack();
    }

    // Every pixel whose centre lies in the square at (x, y) has `inside`; the ring around it stays black.
    static void ExpectSquare(const std::vector<std::uint8_t>& pixels, int x, int y, const Rgba& inside, int tolerance) {
        for (int row = y - 1; row <= y + static_cast<int>(kSide); ++row) {
            for (int column = x - 1; column <= x + static_cast<int>(kSide); ++column) {
                const bool in = column >= x && column < x + kSide && row >= y && row < y + kSide;
                // Pixel centres sit on whole numbers: a square from x reaches pixels x .. x + side - 1,
                // the one on its far edge excepted; allow either at the edges.
                const bool edge = column == x + static_cast<int>(kSide) - 1 || row == y + static_cast<int>(kSide) - 1 ||
                                  column == x || row == y;
                if (edge) continue;
                const Rgba expected = in ? inside : Rgba{0, 0, 0, 255};
                ASSERT_TRUE(Near(PixelAt(pixels, column, row), expected, tolerance)) << column << ", " << row;
            }
        }
    }
};

// Unlit: the texture's colour as it is, whatever the normals, at each instance's place.
TEST_F(MeshServicesPixelTest, OpaqueMeshDrawsItsTextureAtEveryInstanceFacingTheViewer) {
    SquareMesh mesh(Device(), Solid(0xFF30C060u), true, false);
    mesh.AddInstance(4.0f, 8.0f, true);
    mesh.AddInstance(40.0f, 30.0f, true);
    const auto pixels = DrawWith(drawing::DrawMeshInstances, mesh);
    ExpectSquare(pixels, 4, 8, {0x30, 0xC0, 0x60, 255}, 1);
    ExpectSquare(pixels, 40, 30, {0x30, 0xC0, 0x60, 255}, 1);
}

// The mirrored flag chooses the culled winding: a frame that is not mirrored shows the other face.
TEST_F(MeshServicesPixelTest, MirroredFlagChoosesWhichFacesAreCulled) {
    SquareMesh front(Device(), Solid(0xFFFF0000u), true, false);
    front.AddInstance(4.0f, 4.0f, true);
    front.AddInstance(40.0f, 40.0f, false);
    const auto frontPixels = DrawWith(drawing::DrawMeshInstances, front);
    ExpectSquare(frontPixels, 4, 4, {255, 0, 0, 255}, 1);
    ExpectSquare(frontPixels, 40, 40, {0, 0, 0, 255}, 0);

    ASSERT_TRUE(Device().Clear(ClearFlags::Target, 0xFF000000u, 1.0f, 0));
    SquareMesh back(Device(), Solid(0xFFFF0000u), false, false);
    back.AddInstance(4.0f, 4.0f, true);
    back.AddInstance(40.0f, 40.0f, false);
    const auto backPixels = DrawWith(drawing::DrawMeshInstances, back);
    ExpectSquare(backPixels, 4, 4, {0, 0, 0, 255}, 0);
    ExpectSquare(backPixels, 40, 40, {255, 0, 0, 255}, 1);
}

// Half-transparent texels over opaque black, blended once: half the colour. The test's back
// buffer keeps alpha, which blends the same way: 0.5 x 0.5 + 1 x 0.5.
constexpr int kBlendedAlpha = 191;

// A translucent mesh is blended and drawn with both windings, so either face shows.
TEST_F(MeshServicesPixelTest, TranslucentMeshBlendsAndShowsEitherFace) {
    SquareMesh mesh(Device(), Solid(0x80FF0000u), false, true);
    mesh.AddInstance(8.0f, 8.0f, true);
    ExpectSquare(DrawWith(drawing::DrawMeshInstances, mesh), 8, 8, {128, 0, 0, kBlendedAlpha}, 2);
}

// Both faces, blended by the texture's alpha.
TEST_F(MeshServicesPixelTest, TwoSidedInstancesShowBothWindingsBlendedByTheTextureAlpha) {
    SquareMesh front(Device(), Solid(0x800000FFu), true, false);
    front.AddInstance(4.0f, 4.0f, true);
    SquareMesh back(Device(), Solid(0x800000FFu), false, false);
    back.AddInstance(40.0f, 40.0f, false);
    DrawWith(drawing::DrawTwoSidedInstances, front);
    const auto pixels = DrawWith(drawing::DrawTwoSidedInstances, back);
    ExpectSquare(pixels, 4, 4, {0, 0, 128, kBlendedAlpha}, 2);
    ExpectSquare(pixels, 40, 40, {0, 0, 128, kBlendedAlpha}, 2);
}

}  // namespace
