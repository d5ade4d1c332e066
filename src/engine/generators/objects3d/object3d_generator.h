#pragma once
// The base of the generators whose objects are small textured meshes standing on the picture:
// butterflies and the clock. The generator builds a few drawable parts and, on request, one
// object instance at a time: a tree of frames whose animators move it every frame. Its renderable
// (Object3dArray) works from a copy of it and keeps `count` instances.
//
// The objects live in picture pixels: an instance's root matrix scales mesh units to pixels and
// moves the object to its place; the layer draws each part at every frame attached to it.
//
// Record level "DS_3D_Obj_Ctrl" (version 1): count, size, the image link, the mesh link, then the
// view level.

#include <array>
#include <memory>
#include <vector>

#include "generators/core/view_generator.h"
#include "generators/objects3d/mesh_part.h"
#include "params/resource_link.h"

class ResourceResolver;

using MeshParts = std::vector<std::unique_ptr<MeshPart>>;
using FrameTrees = std::vector<std::unique_ptr<FrameNode>>;

class Object3dGenerator : public ViewGenerator {
public:
    static constexpr char16_t kStoredName[] = u"DS_3D_Obj_Ctrl";
    static constexpr std::int32_t kLevelVersion = 1;

    Param<std::uint32_t> count{1};  // object instances
    Param<std::uint32_t> size{50};  // the object's size; each generator says in what unit
    PictureLink image;
    MeshLink mesh;

    // A 3D object array working from a copy of this generator.
    std::unique_ptr<Renderable> CreateObject(FrameContext& context) override;

    // Fills the renderable's parts once, with device objects through `resources` (none: the
    // parts have nothing to draw). The generators build two parts: the root frames of the
    // instances are drawn with part 0, their children with part 1.
    virtual void BuildParts(MeshParts& parts, ResourceResolver* resources) = 0;
    // A new object: its root frame with its children and their animators.
    virtual std::unique_ptr<FrameNode> NewInstance() = 0;
    // 1 asks for corner handles when the outline is drawn.
    virtual std::int32_t OutlineMode() const { return 0; }
    // The outline of the objects, in picture pixels in the order of GetScreenQuad.
    virtual std::array<PlacementVertex, 4> OutlineCorners() const { return GetScreenQuad(); }

    // Lays the instances out over the parts: every root frame on part 0 and every child frame on
    // part 1, in instance order, after emptying every part's list.
    static void AssignInstances(const FrameTrees& instances, MeshParts& parts);

protected:
    explicit Object3dGenerator(std::int32_t currentVersion) : ViewGenerator(currentVersion) {}
    Object3dGenerator(const Object3dGenerator& other) = default;

    // This level's section: head, count, size, image, mesh, then the view level.
    void WalkObject3dLevel(FieldWalk& walk);

    // Appends a part showing the first picture of `picture` on the mesh of `meshLink`.
    static MeshPart& AddPart(MeshParts& parts, ResourceResolver* resources, const PictureLink& picture,
                             const MeshLink& meshLink, bool translucent);

private:
    LevelHead level_{kStoredName, kLevelVersion};
};
