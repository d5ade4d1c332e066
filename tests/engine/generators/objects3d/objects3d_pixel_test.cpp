// The 3D objects on OpenGL, through the layer's mesh services: a mesh loaded from an X file keeps
// its winding, so the faces that run clockwise on the picture are the ones that show, and a
// falling copy is drawn at its place and size from either side.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "document/resource_resolver.h"
#include "generators/objects3d/falling_mesh_array.h"
#include "generators/objects3d/mesh_part.h"
#include "engine/platform/gfx/gl_device_fixture.h"
#include "platform/image/picture_writer.h"
#include "platform/mesh/mesh_buffers.h"
#include "render/drawing_services.h"
#include "render/frame_context.h"

namespace {

using namespace gfx_test;
using namespace platform::math;

// Texture columns of a 4 x 1 picture: red, blue, green, white.
constexpr float kRedU = 0.125f, kBlueU = 0.375f, kGreenU = 0.625f;

// A cube of side 2 about the origin, one quad per face, textured red on its near face (-z, towards
// the viewer), blue on its far face and green on the sides. `clockwiseOnPicture` winds every face
// so that it runs clockwise on the y-down picture when seen from outside ((b - a) x (c - a)
// pointing into the cube); otherwise the faces are wound the usual left-handed way, pointing out.
std::vector<std::uint8_t> CubeX(bool clockwiseOnPicture) {
    struct Face {
        Vector3 normal, side, up;
        float u;
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, kRedU},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, kBlueU},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, kGreenU}, {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, kGreenU},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, kGreenU}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, kGreenU},
    };
    std::string positions, uvs, indices;
    int vertex = 0;
    for (const Face& face : faces) {
        // side x up points along the normal: corners in this order turn that way.
        const bool alongNormal = Dot(Cross(face.side, face.up), face.normal) > 0.0f;
        const float turn = (alongNormal != clockwiseOnPicture) ? 1.0f : -1.0f;
        const std::array<std::array<float, 2>, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
        for (const auto& corner : corners) {
            const Vector3 p = face.normal + face.side * (corner[0] * turn) + face.up * corner[1];
            positions += std::to_string(p.x) + ";" + std::to_string(p.y) + ";" + std::to_string(p.z) + ";,\n";
            uvs += std::to_string(face.u) + ";0.5;,\n";
        }
        indices += "4;" + std::to_string(vertex) + "," + std::to_string(vertex + 1) + "," + std::to_string(vertex + 2) +
                   "," + std::to_string(vertex + 3) + ";,\n";
        vertex += 4;
    }
    const auto finish = [](std::string list) { return list.substr(0, list.size() - 2) + ";\n"; };
    const std::string text = "xof 0303txt 0032\nMesh {\n24;\n" + finish(positions) + "6;\n" + finish(indices) +
                             "MeshTextureCoords {\n24;\n" + finish(uvs) + "}\n}\n";
    return {text.begin(), text.end()};
}

class Objects3dPixelTest : public GlDeviceTest {
protected:
    // The camera of a layer whose 64 x 64 picture fills the 64 x 64 target: one unit, one pixel.
    static SceneCamera PictureCamera() {
        const TargetSize size{static_cast<std::int32_t>(kSize), static_cast<std::int32_t>(kSize)};
        SceneCamera camera;
        SetUpCamera(camera, nullptr, size, StretchedRectangle(size), size, kSize, kSize, true);
        return camera;
    }

    // Draws `mesh` at a cube's place: centred on (32, 32), 10 pixels per unit, turned a little so
    // that the sides show too.
    Rgba CubeCentre(bool clockwiseOnPicture) {
        std::string error;
        const auto mesh = platform::CreateMeshFromX(Device(), CubeX(clockwiseOnPicture), error);
        EXPECT_TRUE(mesh.has_value()) << error;
        MeshPart part;
        part.TakeMesh(mesh ? &*mesh : nullptr);
        part.texture = MakeArgbTexture(4, 1, {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFFFFFFu});
        FrameNode frame;  // mirrored, as every frame starts
        frame.matrix = Scaling(10.0f, 10.0f, 10.0f) * RotationY(0.35f) * RotationX(0.25f) * Translation(32.0f, 32.0f, 0.0f);
        part.instances = {&frame};
        Device().BeginScene();
        drawing::DrawMeshInstances(Device(), PictureCamera(), part);
        Device().EndScene();
        return Pixel(32, 32);
    }
};

TEST_F(Objects3dPixelTest, MeshShowsTheFacesThatRunClockwiseOnThePicture) {
    EXPECT_TRUE(Near(CubeCentre(true), {255, 0, 0, 255}, 2)) << "the near face does not show";
    ASSERT_TRUE(Device().Clear(ClearFlags::Target, 0xFF000000u, 1.0f, 0));
    EXPECT_TRUE(Near(CubeCentre(false), {0, 0, 255, 255}, 2)) << "the far face's inside does not show";
}

// A text X file of one flat square of half side 1 in the x-y plane.
std::vector<std::uint8_t> SquareX() {
    const std::string text =
        "xof 0303txt 0032\nMesh {\n4;\n-1;-1;0;,\n1;-1;0;,\n1;1;0;,\n-1;1;0;;\n2;\n3;0,1,2;,\n3;0,2,3;;\n}\n";
    return {text.begin(), text.end()};
}

// A copy of fallSize 20 on a square of radius sqrt 2 is 10 sqrt 2 pixels across, centred on its
// point, whichever side it shows.
TEST_F(Objects3dPixelTest, FallingCopyIsDrawnAtItsPlaceFromEitherSide) {
    ResourceRecord record;
    ResourceResolver resources(record, &Device());
    FrameContext context;
    context.device = &Device();
    context.resources = &resources;
    context.placement.pictureWidth = kSize;
    context.placement.pictureHeight = kSize;
    FallingMeshGenerator leaves;
    leaves.copies.StoredValue() = 1;
    leaves.meshFile.path = u"square.x";
    leaves.meshFile.content = MakeByteBlock(SquareX());
    leaves.textureFile.path = u"amber.png";
    std::vector<std::uint8_t> amber;
    for (int texel = 0; texel < 4; ++texel) amber.insert(amber.end(), {200, 120, 30, 255});
    leaves.textureFile.content = MakeByteBlock(platform::image::EncodePng(2, 2, amber));
    leaves.fallSettings.fallSize.StoredValue() = 20;
    leaves.fallSettings.travelSpeed.StoredValue() = 0;
    FallingMeshArray array(leaves.CloneAs<FallingMeshGenerator>(), context);
    auto& copy = static_cast<LeafFallAnimator&>(*array.children[0]->animator);
    copy.x = 24.0f;
    copy.y = 36.0f;

    for (const float flip : {0.0f, 180.0f}) {
        SCOPED_TRACE(flip);
        copy.turns = {};
        copy.turns[0].angle = flip;  // about x: the back turns towards the viewer
        context.time += 0.1f;
        array.Update(context);
        ASSERT_TRUE(Device().Clear(ClearFlags::Target, 0xFF000000u, 1.0f, 0));
        Device().BeginScene();
        drawing::DrawTwoSidedInstances(Device(), PictureCamera(), array);
        Device().EndScene();
        const auto pixels = ReadBack();
        EXPECT_TRUE(Near(PixelAt(pixels, 24, 36), {200, 120, 30, 255}, 3));
        EXPECT_TRUE(Near(PixelAt(pixels, 18, 30), {200, 120, 30, 255}, 3));
        EXPECT_TRUE(Near(PixelAt(pixels, 30, 42), {200, 120, 30, 255}, 3));
        EXPECT_TRUE(Near(PixelAt(pixels, 11, 36), {0, 0, 0, 255}, 0));
        EXPECT_TRUE(Near(PixelAt(pixels, 24, 49), {0, 0, 0, 255}, 0));
    }
}

}  // namespace
