#include "platform/mesh/x_file_check.h"

#include <assimp/mesh.h>

#include <algorithm>

#include "platform/mesh/x_token_reader.h"

namespace platform {

namespace {

using xfile::Fail;
using xfile::XFormatError;
using xfile::XTokenReader;

// What the walk keeps about the Mesh object it is in.
struct MeshFacts {
    std::uint32_t vertices = 0;
    std::uint32_t faces = 0;
    std::uint64_t corners = 0;
    int textureSets = 0;
    int colourSets = 0;
    bool hasMaterialList = false;
    std::uint32_t listedMaterials = 0;
    std::uint32_t skinWeightSets = 0;
    std::uint64_t skinWeights = 0;
};

// Walks the data objects in the order and with the grammar of the library's reader.
class XShapeWalker {
public:
    explicit XShapeWalker(XTokenReader& in) : in_(in) {}

    XFileShape WalkFile();

private:
    void CountObject();
    void WalkTemplate();
    void WalkUnknownObject();
    void WalkFrame(int depth);
    void WalkTransformMatrix();
    void WalkMesh(bool topLevel);
    void WalkFace(MeshFacts& mesh);
    void WalkMeshChild(const std::string& name, MeshFacts& mesh);
    void WalkNormals(const MeshFacts& mesh);
    void WalkTextureCoords(MeshFacts& mesh);
    void WalkVertexColours(MeshFacts& mesh);
    void WalkMaterialList(MeshFacts& mesh);
    void WalkMaterial();
    void WalkSkinMeshHeader();
    void WalkSkinWeights(MeshFacts& mesh);
    void WalkAnimTicksPerSecond();
    void WalkAnimationSet();
    void WalkAnimation();
    void WalkAnimationKey();
    static void CheckMeshWork(const MeshFacts& mesh);

    XTokenReader& in_;
    XFileShape shape_;
    std::uint32_t objects_ = 0;
    std::uint32_t animationKeys_ = 0;
};

void XShapeWalker::CountObject() {
    if (++objects_ > XFileLimits::kMaxObjects) Fail("more than 4096 frames, meshes, materials and animations");
}

XFileShape XShapeWalker::WalkFile() {
    for (;;) {
        const std::string name = in_.NextToken();
        if (name.empty()) break;
        if (name == "template") {
            WalkTemplate();
        } else if (name == "Frame") {
            WalkFrame(1);
        } else if (name == "Mesh") {
            WalkMesh(true);
        } else if (name == "AnimTicksPerSecond") {
            WalkAnimTicksPerSecond();
        } else if (name == "AnimationSet") {
            WalkAnimationSet();
        } else if (name == "Material") {
            WalkMaterial();
        } else if (name != "}") {
            WalkUnknownObject();
        }
    }
    if (shape_.triangleCount == 0) Fail("the file holds no faces");
    return shape_;
}

void XShapeWalker::WalkTemplate() {
    in_.ReadObjectHead();
    in_.NextToken();  // the template's GUID
    for (;;) {
        const std::string token = in_.NextToken();
        if (token == "}") return;
        if (token.empty()) Fail("unexpected end of file inside a template");
    }
}

void XShapeWalker::WalkUnknownObject() {
    for (;;) {
        const std::string token = in_.NextToken();
        if (token.empty()) Fail("unexpected end of file inside an unknown object");
        if (token == "{") break;
    }
    for (std::uint64_t depth = 1; depth > 0;) {
        const std::string token = in_.NextToken();
        if (token.empty()) Fail("unexpected end of file inside an unknown object");
        if (token == "{") ++depth;
        if (token == "}") --depth;
    }
}

void XShapeWalker::WalkFrame(int depth) {
    in_.ReadObjectHead();
    if (depth > XFileLimits::kMaxFrameDepth) Fail("frames nested more than 64 deep");
    CountObject();
    for (;;) {
        const std::string name = in_.NextToken();
        if (name.empty()) Fail("unexpected end of file inside a frame");
        if (name == "}") return;
        if (name == "Frame") {
            WalkFrame(depth + 1);
        } else if (name == "FrameTransformMatrix") {
            WalkTransformMatrix();
        } else if (name == "Mesh") {
            WalkMesh(false);
        } else {
            WalkUnknownObject();
        }
    }
}

void XShapeWalker::WalkTransformMatrix() {
    in_.ReadObjectHead();
    for (int i = 0; i < 16; ++i) in_.SkipFloat();
    in_.CheckForSemicolon();
    in_.CheckForClosingBrace();
}

void XShapeWalker::WalkMesh(bool topLevel) {
    in_.ReadObjectHead();
    CountObject();
    ++shape_.meshCount;
    shape_.hasTopLevelMeshes = shape_.hasTopLevelMeshes || topLevel;
    MeshFacts mesh;
    mesh.vertices = in_.ReadInt();
    if (mesh.vertices > XFileLimits::kMaxVertices - shape_.positionCount) {
        Fail("the mesh needs more than 65535 vertices");
    }
    shape_.positionCount += mesh.vertices;
    for (std::uint32_t i = 0; i < mesh.vertices; ++i) in_.SkipVector(3);
    mesh.faces = in_.ReadInt();
    if (mesh.faces > XFileLimits::kMaxTriangles) Fail("more than 262144 triangles");
    for (std::uint32_t i = 0; i < mesh.faces; ++i) WalkFace(mesh);
    for (;;) {
        const std::string name = in_.NextToken();
        if (name.empty()) Fail("unexpected end of file inside a mesh");
        if (name == "}") break;
        WalkMeshChild(name, mesh);
    }
    CheckMeshWork(mesh);
}

void XShapeWalker::WalkFace(MeshFacts& mesh) {
    const std::uint32_t corners = in_.ReadInt();
    if (corners < 3) Fail("a face has fewer than three corners");
    if (corners - 2 > XFileLimits::kMaxTriangles - shape_.triangleCount) Fail("more than 262144 triangles");
    shape_.triangleCount += corners - 2;
    shape_.cornerCount += corners;
    mesh.corners += corners;
    ++shape_.polygonCount;
    for (std::uint32_t i = 0; i < corners; ++i) {
        if (in_.ReadInt() >= mesh.vertices) Fail("a face uses a vertex index out of range");
    }
    in_.TestForSeparator();
}

void XShapeWalker::WalkMeshChild(const std::string& name, MeshFacts& mesh) {
    if (name == "MeshNormals") {
        WalkNormals(mesh);
    } else if (name == "MeshTextureCoords") {
        WalkTextureCoords(mesh);
    } else if (name == "MeshVertexColors") {
        WalkVertexColours(mesh);
    } else if (name == "MeshMaterialList") {
        WalkMaterialList(mesh);
    } else if (name == "XSkinMeshHeader") {
        WalkSkinMeshHeader();
    } else if (name == "SkinWeights") {
        WalkSkinWeights(mesh);
    } else {
        WalkUnknownObject();
    }
}

void XShapeWalker::WalkNormals(const MeshFacts& mesh) {
    in_.ReadObjectHead();
    const std::uint32_t normals = in_.ReadInt();
    if (normals > XFileLimits::kMaxElements) Fail("a mesh has more than 1048576 normals");
    for (std::uint32_t i = 0; i < normals; ++i) in_.SkipVector(3);
    if (in_.ReadInt() != mesh.faces) Fail("the normals' face count differs from the mesh's");
    for (std::uint32_t face = 0; face < mesh.faces; ++face) {
        const std::uint32_t corners = in_.ReadInt();
        for (std::uint32_t i = 0; i < corners; ++i) {
            if (in_.ReadInt() >= normals) Fail("a face uses a normal index out of range");
        }
        in_.TestForSeparator();
    }
    in_.CheckForClosingBrace();
}

void XShapeWalker::WalkTextureCoords(MeshFacts& mesh) {
    in_.ReadObjectHead();
    if (++mesh.textureSets > AI_MAX_NUMBER_OF_TEXTURECOORDS) Fail("too many texture coordinate sets");
    if (in_.ReadInt() != mesh.vertices) Fail("the texture coordinate count differs from the vertex count");
    for (std::uint32_t i = 0; i < mesh.vertices; ++i) in_.SkipVector(2);
    in_.CheckForClosingBrace();
}

void XShapeWalker::WalkVertexColours(MeshFacts& mesh) {
    in_.ReadObjectHead();
    if (++mesh.colourSets > AI_MAX_NUMBER_OF_COLOR_SETS) Fail("too many vertex colour sets");
    if (in_.ReadInt() != mesh.vertices) Fail("the vertex colour count differs from the vertex count");
    for (std::uint32_t i = 0; i < mesh.vertices; ++i) {
        if (in_.ReadInt() >= mesh.vertices) Fail("a vertex colour index is out of range");
        in_.SkipVector(4);
        in_.SkipColourTail();
    }
    in_.CheckForClosingBrace();
}

void XShapeWalker::WalkMaterialList(MeshFacts& mesh) {
    in_.ReadObjectHead();
    if (mesh.hasMaterialList) Fail("a mesh has two material lists");
    mesh.hasMaterialList = true;
    in_.ReadInt();  // the material count, which the reader does not use
    const std::uint32_t indexCount = in_.ReadInt();
    // One index for all faces is allowed, but only when there are faces to give it to.
    if (indexCount != mesh.faces && !(indexCount == 1 && mesh.faces > 0)) {
        Fail("the material index count differs from the face count");
    }
    std::uint32_t highest = 0;
    for (std::uint32_t i = 0; i < indexCount; ++i) highest = std::max(highest, in_.ReadInt());
    in_.SkipMaterialListTail();
    for (;;) {
        const std::string name = in_.NextToken();
        if (name.empty()) Fail("unexpected end of file inside a material list");
        if (name == "}") break;
        if (name == "{") {  // a reference to a material defined elsewhere
            in_.NextToken();
            in_.CheckForClosingBrace();
            CountObject();
            ++mesh.listedMaterials;
        } else if (name == "Material") {
            WalkMaterial();
            ++mesh.listedMaterials;
        } else if (name != ";") {
            WalkUnknownObject();
        }
    }
    if (indexCount > 0 && highest >= mesh.listedMaterials) Fail("a face uses a material index out of range");
}

void XShapeWalker::WalkMaterial() {
    in_.ReadObjectHead();
    CountObject();
    in_.SkipVector(4);  // diffuse colour
    in_.SkipFloat();    // specular power
    in_.SkipVector(3);  // specular colour
    in_.SkipVector(3);  // emissive colour
    for (;;) {
        const std::string name = in_.NextToken();
        if (name.empty()) Fail("unexpected end of file inside a material");
        if (name == "}") return;
        if (name == "TextureFilename" || name == "TextureFileName" || name == "NormalmapFilename" ||
            name == "NormalmapFileName") {
            in_.ReadObjectHead();
            in_.ReadString();
            in_.CheckForClosingBrace();
        } else {
            WalkUnknownObject();
        }
    }
}

void XShapeWalker::WalkSkinMeshHeader() {
    in_.ReadObjectHead();
    for (int i = 0; i < 3; ++i) in_.ReadInt();
    in_.CheckForClosingBrace();
}

void XShapeWalker::WalkSkinWeights(MeshFacts& mesh) {
    in_.ReadObjectHead();
    CountObject();
    ++mesh.skinWeightSets;
    in_.ReadString();  // the frame the weights bind to
    const std::uint32_t weights = in_.ReadInt();
    if (weights > XFileLimits::kMaxElements) Fail("a skin weight set has more than 1048576 weights");
    mesh.skinWeights += weights;
    for (std::uint32_t i = 0; i < weights; ++i) {
        if (in_.ReadInt() >= mesh.vertices) Fail("a skin weight names a vertex out of range");
    }
    for (std::uint32_t i = 0; i < weights; ++i) in_.SkipFloat();
    for (int i = 0; i < 16; ++i) in_.SkipFloat();  // offset matrix
    in_.CheckForSemicolon();
    in_.CheckForClosingBrace();
}

void XShapeWalker::CheckMeshWork(const MeshFacts& mesh) {
    // Every factor is bounded by the limits above, so none of these products overflows.
    const std::uint64_t materials = std::max<std::uint64_t>(mesh.listedMaterials, 1);
    const std::uint64_t splitting = materials * mesh.faces;
    const std::uint64_t skinning = mesh.skinWeightSets * (materials * mesh.vertices + mesh.corners) +
                                   materials * mesh.skinWeights;
    if (splitting + skinning > XFileLimits::kMaxMeshWork) Fail("a mesh's material or skin data is too large to import");
}

void XShapeWalker::WalkAnimTicksPerSecond() {
    in_.ReadObjectHead();
    in_.ReadInt();
    in_.CheckForClosingBrace();
}

void XShapeWalker::WalkAnimationSet() {
    in_.ReadObjectHead();
    CountObject();
    for (;;) {
        const std::string name = in_.NextToken();
        if (name.empty()) Fail("unexpected end of file inside an animation set");
        if (name == "}") return;
        if (name == "Animation") {
            WalkAnimation();
        } else {
            WalkUnknownObject();
        }
    }
}

void XShapeWalker::WalkAnimation() {
    in_.ReadObjectHead();
    CountObject();
    for (;;) {
        const std::string name = in_.NextToken();
        if (name.empty()) Fail("unexpected end of file inside an animation");
        if (name == "}") return;
        if (name == "AnimationKey") {
            WalkAnimationKey();
        } else if (name == "{") {  // the animated frame's name
            in_.NextToken();
            in_.CheckForClosingBrace();
        } else {
            WalkUnknownObject();
        }
    }
}

void XShapeWalker::WalkAnimationKey() {
    in_.ReadObjectHead();
    const std::uint32_t keyType = in_.ReadInt();
    const std::uint32_t keys = in_.ReadInt();
    if (keys > XFileLimits::kMaxElements - animationKeys_) Fail("more than 1048576 animation keys");
    animationKeys_ += keys;
    for (std::uint32_t i = 0; i < keys; ++i) {
        in_.ReadInt();  // time
        const std::uint32_t values = in_.ReadInt();
        if (keyType == 0 && values == 4) {  // rotation quaternion
            for (int v = 0; v < 4; ++v) in_.SkipFloat();
            in_.CheckForSemicolon();
        } else if ((keyType == 1 || keyType == 2) && values == 3) {  // scale or position
            in_.SkipVector(3);
        } else if ((keyType == 3 || keyType == 4) && values == 16) {  // matrix
            for (int v = 0; v < 16; ++v) in_.SkipFloat();
            in_.CheckForSemicolon();
        } else {
            Fail("unknown animation key type or size");
        }
        in_.CheckForSeparator();
    }
    in_.CheckForClosingBrace();
}

}  // namespace

bool CheckXFile(std::span<const std::uint8_t> bytes, XFileShape& shape, std::string& error) {
    if (bytes.empty()) {
        error = "empty X file";
        return false;
    }
    std::size_t position = 0;
    try {
        XTokenReader reader(bytes);
        position = reader.Position();
        try {
            shape = XShapeWalker(reader).WalkFile();
        } catch (const XFormatError&) {
            position = reader.Position();
            throw;
        }
    } catch (const XFormatError& e) {
        error = std::string("X file: ") + e.what() + " (near byte " + std::to_string(position) + ")";
        return false;
    }
    return true;
}

}  // namespace platform
