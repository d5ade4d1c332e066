// Damaged and hostile X files are refused with a reason, quickly, and without touching memory
// they should not. Most of these files would make the import library allocate gigabytes, loop for
// billions of steps, recurse until the stack runs out or index outside its arrays if they reached
// it unchecked.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/mesh/x_mesh_loader.h"
#include "engine/platform/mesh/x_test_files.h"

using platform::MeshData;
using xmesh_test::BinaryXWriter;
using xmesh_test::TextBytes;

namespace {

// The 16-byte header of a text file with 32-bit floats, plus a line break. Cases that start with
// it get past the header checks, so the expected reason has to come from what follows.
constexpr const char* kHeader = "xof 0303txt 0032\n";

// A text file holding one Mesh object with the given body after its three vertices.
std::string TriangleWith(const std::string& faces, const std::string& children = "") {
    // `faces` brings its own separators, and `children` lands inside the Mesh, before its closing
    // brace. With three vertices the valid indices are 0 to 2, which makes 3 the smallest one out
    // of range.
    return std::string(kHeader) + "Mesh M {\n 3;\n 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;0.0;0.0;;\n" + faces + "\n" +
           children + "}\n";
}

// A valid face list, for cases in which only a child object is damaged: the mesh itself then gives
// no earlier reason to refuse the file.
constexpr const char* kOneFace = " 1;\n 3;0,1,2;;";
// A complete material, valid by itself; cases make it wrong by number or by the indices that refer
// to it.
constexpr const char* kMaterial = "Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }";

// Gives an empty string when `times` is zero or less.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A binary file whose Mesh object starts with the given vertex count and face list.
std::vector<std::uint8_t> BinaryTriangle(std::uint32_t vertexCount, const std::vector<std::uint32_t>& faces) {
    // The vertex count is a number list of its own and nine floats follow whatever it says, so it
    // can claim more vertices than the file holds. `faces` is the face count, then for each face
    // its corner count and indices: {1, 3, 0, 1, 2} is one valid triangle. An empty `faces` still
    // writes a list, with length 0.
    BinaryXWriter x;
    x.Name("Mesh").Open().Ints({vertexCount}).Floats({0, 0, 0, 0, 1, 0, 1, 0, 0}).Ints(faces);
    return x.Close().bytes();
}

// One damaged file and the refusal it must cause. `reason` must not be empty, because an empty
// string is found in any message and the check would then prove nothing.
struct RejectCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;  // a part of the error message
};

// Demands three things of a refused file: the load returns false, the message contains the
// expected reason, and the caller's mesh is left as it was. The checks are EXPECT, not ASSERT, so
// one bad case still reports all three and the remaining cases of the table run.
void ExpectRejected(const RejectCase& c) {
    SCOPED_TRACE(c.name);
    MeshData mesh;
    // A marker set before the load. A loader that cleared or filled the mesh before it found the
    // damage would overwrite it.
    mesh.vertexCount = 77;
    std::string error;
    EXPECT_FALSE(platform::LoadXMesh(c.bytes, mesh, error));
    // Matching the reason, and not just the failure, shows that the intended check refused the
    // file and not some other one that happened to fire first.
    EXPECT_NE(error.find(c.reason), std::string::npos) << "error: " << error;
    EXPECT_EQ(mesh.vertexCount, 77u) << "a failed load must leave the mesh untouched";
}

}  // namespace

// Goes from the outside in: no bytes, a header with nothing after it, wrong headers, then a good
// header with a damaged body. The garbage case is longer than 16 bytes, so it must fail on its
// content and not on its length.
TEST(XMeshReject, DamagedFiles) {
    // A std::string for the searches below. The cut inside the vertices is made before the seventh
    // of eight, leaving six whole ones. The searched numbers must stay in kCube as written: if
    // `find` missed them, `substr` would return the entire valid file and the case would load.
    const std::string cube = xmesh_test::kCube;
    const RejectCase cases[] = {
        {"empty", {}, "empty"},
        {"header only", TextBytes("xof 0303txt 0032"), "no faces"},
        {"header and a comment", TextBytes(std::string(kHeader) + "// nothing\n"), "no faces"},
        {"shorter than a header", TextBytes("xof 03"), "too short"},
        {"garbage", TextBytes("\x7f\x45LF\x02\x01garbage bytes that are no X file"), "not an X file"},
        {"another format", TextBytes("solid cube\n facet normal 0 0 1\n"), "not an X file"},
        {"compressed", TextBytes("xof 0303tzip0032\x01\x02\x03\x04"), "compressed"},
        {"unknown float size", TextBytes("xof 0303txt 0016\nMesh{}"), "float size"},
        {"cut inside the vertices", TextBytes(cube.substr(0, cube.find("2.000000;3.000000;4.000000"))),
         "unexpected end"},
        {"cut before the last brace", TextBytes(cube.substr(0, cube.rfind('}'))), "unexpected end"},
        {"letters for a number", TextBytes(TriangleWith(" 1;\n 3;0,one,2;;")), "number expected"},
        {"unterminated unknown object", TextBytes(TriangleWith(kOneFace, "Unknown { 1; 2; {")), "unexpected end"},
        {"not-a-number position",
         TextBytes(std::string(kHeader) + "Mesh { 3; nan;0.0;0.0;, 0.0;1.0;0.0;, 1.0;0.0;0.0;; 1; 3;0,1,2;; }"),
         "not a finite number"},
    };
    for (const RejectCase& c : cases) ExpectRejected(c);
}

// The expected reasons tell two kinds of large number apart: 4294967295 still fits 32 bits and
// must fail on the vertex limit, while 99999999999 does not fit and must fail as a number. A face
// count of 4000000000 fits too, but three indices for each face make 12000000000, which would wrap
// in 32-bit arithmetic.
TEST(XMeshReject, CountsAndIndicesOutOfRange) {
    const RejectCase cases[] = {
        {"vertex count of 4294967295",
         TextBytes(std::string(kHeader) + "Mesh { 4294967295; 0.0;0.0;0.0;; 1; 3;0,0,0;; }"), "65535"},
        {"vertex count beyond 32 bits", TextBytes(std::string(kHeader) + "Mesh { 99999999999; }"), "out of range"},
        {"face count of 4000000000", TextBytes(TriangleWith(" 4000000000;\n 3;0,1,2;;")), "triangles"},
        {"vertex index equal to the vertex count", TextBytes(TriangleWith(" 1;\n 3;0,1,3;;")),
         "vertex index out of range"},
        {"negative vertex index", TextBytes(TriangleWith(" 1;\n 3;0,-1,2;;")), "vertex index out of range"},
        {"face of two corners", TextBytes(TriangleWith(" 1;\n 2;0,1;;")), "fewer than three corners"},
        {"normal index out of range",
         TextBytes(TriangleWith(kOneFace, "MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,1;; }")), "normal index"},
        {"normal faces differ from faces",
         TextBytes(TriangleWith(kOneFace, "MeshNormals { 1; 0.0;0.0;1.0;; 2; 3;0,0,0;, 3;0,0,0;; }")),
         "normals' face count"},
        {"normal count of 4000000000",
         TextBytes(TriangleWith(kOneFace, "MeshNormals { 4000000000; 0.0;0.0;1.0;; }")), "normals"},
        {"texture coordinate count differs",
         TextBytes(TriangleWith(kOneFace, "MeshTextureCoords { 2; 0.0;0.0;, 1.0;1.0;; }")),
         "texture coordinate count"},
        {"vertex colour index out of range",
         TextBytes(TriangleWith(kOneFace, "MeshVertexColors { 3; 0;1.0;1.0;1.0;1.0;;, 1;1.0;1.0;1.0;1.0;;, "
                                          "3;1.0;1.0;1.0;1.0;;; }")),
         "vertex colour index"},
        {"material index with no material listed",
         TextBytes(TriangleWith(kOneFace, "MeshMaterialList { 1; 1; 0;; }")), "material index out of range"},
        {"material index beyond the materials listed",
         TextBytes(TriangleWith(kOneFace, std::string("MeshMaterialList { 2; 1; 1;; ") + kMaterial + " }")),
         "material index out of range"},
        {"one material index for no faces",
         TextBytes(TriangleWith(" 0;", std::string("MeshMaterialList { 1; 1; 0;; ") + kMaterial + " }")),
         "material index count"},
        {"two material lists",
         TextBytes(TriangleWith(kOneFace, Repeat(std::string("MeshMaterialList { 1; 1; 0;; ") + kMaterial + " }", 2))),
         "two material lists"},
        {"skin weight on a vertex out of range",
         TextBytes(TriangleWith(kOneFace, "SkinWeights { \"Bone\"; 1; 7; 1.0; " + Repeat("0.0,", 15) + "1.0;; }")),
         "skin weight"},
        {"skin weight count of 4000000000",
         TextBytes(TriangleWith(kOneFace, "SkinWeights { \"Bone\"; 4000000000; 0; }")), "weights"},
    };
    // Each file is loaded on its own with a fresh mesh and error string, so the order of the table
    // does not matter.
    for (const RejectCase& c : cases) ExpectRejected(c);
}

// The 65 frames and 4097 materials are one more than the limit allows, which pins the limit
// exactly. The 200000 frames are never closed, so the depth must be refused on the way down,
// before the end of the file is reached.
TEST(XMeshReject, StructuresBeyondTheLimits) {
    // Has no header, so it can be placed inside frames or in front of materials. It is valid,
    // which leaves the exceeded limit as the only reason to refuse the file.
    const std::string triangle = "Mesh { 3; 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;0.0;0.0;; 1; 3;0,1,2;; }";
    const RejectCase cases[] = {
        {"frame name of 2000 bytes",
         TextBytes(std::string(kHeader) + "Frame " + std::string(2000, 'f') + " { " + triangle + " }"),
         "longer than 1023"},
        {"frames nested 65 deep",
         TextBytes(std::string(kHeader) + Repeat("Frame F {\n", 65) + triangle + Repeat("}\n", 65)),
         "nested more than 64"},
        {"frames nested 200000 deep", TextBytes(std::string(kHeader) + Repeat("Frame {", 200000)),
         "nested more than 64"},
        {"4097 materials", TextBytes(std::string(kHeader) + triangle + Repeat(kMaterial, 4097)), "more than 4096"},
        {"texture file name of 2000 bytes",
         TextBytes(std::string(kHeader) + triangle + "Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; "
                                                     "TextureFilename { \"" + std::string(2000, 't') + "\"; } }"),
         "longer than 1023"},
        {"larger than 32 MiB", TextBytes(std::string(kHeader) + std::string(std::size_t{33} << 20, ' ')),
         "larger than 32 MiB"},
    };
    for (const RejectCase& c : cases) ExpectRejected(c);
}

// In the binary form lengths are stated up front, so a few bytes can claim huge data. The list of
// 0x40000000 integers would take 4294967296 bytes, which wraps to 0 in 32 bits: a length check
// that multiplies in 32 bits would let it pass.
TEST(XMeshReject, DamagedBinaryFiles) {
    // Face count 1, corner count 3, then the three indices.
    const std::vector<std::uint32_t> oneFace = {1, 3, 0, 1, 2};
    // Cases that need a false length write the token and the length by hand with Word and DWord,
    // since Name, Ints and Floats derive the length from the data they are given.
    const RejectCase cases[] = {
        {"vertex count of 4294967280", BinaryTriangle(0xFFFFFFF0u, oneFace), "65535"},
        {"face count of 4000000000", BinaryTriangle(3, {4000000000u}), "triangles"},
        // The library reads missing binary numbers as zeros: without the check it would push four
        // billion corners.
        {"face of 4294967295 corners", BinaryTriangle(3, {1, 0xFFFFFFFFu}), "triangles"},
        {"face of 1000 corners with four given", BinaryTriangle(3, {1, 1000, 0, 1, 2, 0}), "integer expected"},
        {"vertex index equal to the vertex count", BinaryTriangle(3, {1, 3, 0, 1, 3}), "vertex index out of range"},
        {"empty number list", BinaryTriangle(3, {}), "empty number list"},
        {"integer list longer than the file",
         BinaryXWriter().Name("Mesh").Open().Word(0x06).DWord(0x40000000).DWord(3).bytes(), "unexpected end"},
        {"name longer than the file", BinaryXWriter().Word(0x01).DWord(0xFFFFFFF0u).bytes(), "longer than 1023"},
        {"string longer than the file",
         BinaryXWriter().Name("Material").Open().Floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0})
             .Name("TextureFilename").Open().Word(0x02).DWord(0x80000000u).bytes(),
         "longer than 1023"},
        {"unknown token", BinaryXWriter().Name("Mesh").Word(0x99).bytes(), "unknown binary token"},
        {"floats where integers belong",
         BinaryXWriter().Name("Mesh").Open().Floats({3}).Floats({0, 0, 0, 0, 1, 0, 1, 0, 0}).bytes(),
         "integer expected"},
        {"number list running on past its object",
         BinaryXWriter().Name("Mesh").Open().Ints({3}).Floats({0, 0, 0, 0, 1, 0, 1, 0, 0}).Ints({1, 3, 0, 1, 2, 9})
             .Close().bytes(),
         "number list is longer"},
    };
    for (const RejectCase& c : cases) ExpectRejected(c);
}

// Every proper prefix of a valid file fails cleanly, except those that already hold the whole
// Mesh object (the text file's last newline is not needed).
TEST(XMeshReject, EveryTruncationFailsCleanly) {
    // Both forms, because text and binary files are cut at different kinds of places: inside a
    // number or word here, inside a token or length there.
    const std::vector<std::vector<std::uint8_t>> files = {TextBytes(xmesh_test::kCube), xmesh_test::BinaryCube()};
    // The shortest length that must load. In the text file that is just past the last brace, one
    // byte short of the whole, so exactly one prefix loads. The binary file ends with its closing
    // token, so its value is the full size, which the loop never reaches: all its prefixes must
    // fail.
    const std::size_t complete[] = {std::string(xmesh_test::kCube).rfind('}') + 1, files[1].size()};
    for (std::size_t f = 0; f < files.size(); ++f) {
        // Starts at the empty file and stops one byte short of the whole one.
        for (std::size_t length = 0; length < files[f].size(); ++length) {
            // A copy with its own end, not a view into the full file, so a read past the cut
            // cannot quietly find the original bytes.
            const std::vector<std::uint8_t> prefix(files[f].begin(), files[f].begin() + std::ptrdiff_t(length));
            MeshData mesh;
            std::string error;
            const bool loaded = platform::LoadXMesh(prefix, mesh, error);
            // Checks both directions: a prefix that is too short must not load, and one that holds
            // the whole Mesh must. ASSERT ends the test at the first wrong length instead of
            // reporting hundreds.
            ASSERT_EQ(loaded, length >= complete[f]) << "file " << f << ", first " << length << " bytes: " << error;
            if (!loaded) {
                ASSERT_FALSE(error.empty());
            }
        }
    }
}

// Single damaged bytes anywhere in a valid file either fail with a reason or give a mesh whose
// indices, counts and bounds are sound. Run under the address sanitizer, this also shows that no
// damaged byte makes the import read or write out of bounds.
TEST(XMeshReject, DamagedBytesGiveAnErrorOrASoundMesh) {
    const std::vector<std::vector<std::uint8_t>> files = {TextBytes(xmesh_test::kCube), xmesh_test::BinaryCube()};
    for (const std::vector<std::uint8_t>& file : files) {
        for (std::size_t at = 0; at < file.size(); ++at) {
            // All bits clear, all bits set, the lowest bit flipped and the highest bit flipped. In
            // the text, flipping the lowest bit turns the vertex count 8 (0x38) into 9 (0x39),
            // still a number but no longer true. Where a byte is already 0x00 or 0xFF, one change
            // leaves the file valid; it then loads, which the test accepts.
            for (const int change : {0x00, 0xFF, file[at] ^ 0x01, file[at] ^ 0x80}) {
                // A fresh copy for each change, so that exactly one byte is ever damaged.
                std::vector<std::uint8_t> damaged = file;
                damaged[at] = static_cast<std::uint8_t>(change);
                MeshData mesh;
                std::string error;
                if (!platform::LoadXMesh(damaged, mesh, error)) {
                    ASSERT_FALSE(error.empty());
                    continue;
                }
                ASSERT_EQ(mesh.vertexCount, mesh.vertices.size());
                // Widened before multiplying, so that a wildly wrong face count cannot wrap round
                // to the right product.
                ASSERT_EQ(std::size_t{mesh.faceCount} * 3, mesh.indices.size());
                for (const std::uint16_t index : mesh.indices) ASSERT_LT(index, mesh.vertexCount);
                // Damage to a float can leave it finite but enormous: 2.0f is 0x40000000, and with
                // its top byte set to 0xFF it becomes 0xFF000000, about -1.7e38. The square of
                // that no longer fits a float, yet a mesh that loads must still have a finite
                // radius.
                ASSERT_TRUE(std::isfinite(mesh.bounds.radius));
            }
        }
    }
}
