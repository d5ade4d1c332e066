/*
 * Supplies the mesh tests with input: one cube as X file text and as plain tables, a writer that
 * assembles binary files token by token, and a generator of large text meshes. The tables serve
 * both as the expected values and as the source of the binary cube, so they and the text must be
 * changed together. The writer starts with the header and appends in call order; it checks neither
 * nesting nor meaning, which lets tests build damaged files with it.
 */
#include "engine/platform/mesh/x_test_files.h"

#include <cstring>

namespace xmesh_test {

// The cube is centred on (1, 2, 3), with a different centre on each axis so that swapped or
// mirrored axes show. Its one stored normal, (0, 1, 0), is wrong for every corner, so a loader
// that kept it would be noticed.
const char* const kCube = R"(xof 0303txt 0032
// cube, left-handed, clockwise faces
Mesh Cube {
 8;
 0.000000;1.000000;2.000000;,
 0.000000;3.000000;2.000000;,
 2.000000;3.000000;2.000000;,
 2.000000;1.000000;2.000000;,
 0.000000;1.000000;4.000000;,
 0.000000;3.000000;4.000000;,
 2.000000;3.000000;4.000000;,
 2.000000;1.000000;4.000000;;
 6;
 4;0,1,2,3;,
 4;7,6,5,4;,
 4;4,5,1,0;,
 4;3,2,6,7;,
 4;1,5,6,2;,
 4;4,0,3,7;;
 MeshNormals {
  1;
  0.000000;1.000000;0.000000;;
  6;
  4;0,0,0,0;,
  4;0,0,0,0;,
  4;0,0,0,0;,
  4;0,0,0,0;,
  4;0,0,0,0;,
  4;0,0,0,0;;
 }
 MeshTextureCoords {
  8;
  0.000000;0.250000;,
  0.125000;0.500000;,
  0.250000;0.750000;,
  0.375000;1.000000;,
  0.500000;0.125000;,
  0.625000;0.375000;,
  0.750000;0.625000;,
  0.875000;0.875000;;
 }
}
)";

// In the order of the text, since faces and texture coordinates refer to these by index.
const std::vector<Position> kCubePositions = {{0, 1, 2}, {0, 3, 2}, {2, 3, 2}, {2, 1, 2},
                                              {0, 1, 4}, {0, 3, 4}, {2, 3, 4}, {2, 1, 4}};
// Multiples of 1/8 are exact in a float, so tests can compare them with ==.
const std::vector<std::array<float, 2>> kCubeUvs = {{0.0f, 0.25f},   {0.125f, 0.5f},  {0.25f, 0.75f},
                                                     {0.375f, 1.0f},  {0.5f, 0.125f},  {0.625f, 0.375f},
                                                     {0.75f, 0.625f}, {0.875f, 0.875f}};
const std::vector<std::vector<std::uint32_t>> kCubeFaces = {{0, 1, 2, 3}, {7, 6, 5, 4}, {4, 5, 1, 0},
                                                             {3, 2, 6, 7}, {1, 5, 6, 2}, {4, 0, 3, 7}};

// Writes no normals. The text form gives all corners the same one, so neither form has a reason to
// split a vertex, and both can yield the same indices.
std::vector<std::uint8_t> BinaryCube() {
    std::vector<float> positions, uvs;
    for (const Position& p : kCubePositions) positions.insert(positions.end(), p.begin(), p.end());
    for (const auto& uv : kCubeUvs) uvs.insert(uvs.end(), uv.begin(), uv.end());
    // The face count leads the list; six faces of 1 + 4 numbers follow, 31 integers in all.
    std::vector<std::uint32_t> faces = {6};
    for (const auto& face : kCubeFaces) {
        faces.push_back(4);
        faces.insert(faces.end(), face.begin(), face.end());
    }
    BinaryXWriter x;
    x.Name("Mesh").Name("Cube").Open().Ints({8}).Floats(positions).Ints(faces);
    x.Name("MeshTextureCoords").Open().Ints({8}).Floats(uvs).Close();
    return x.Close().bytes();
}

std::vector<std::uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

// Copies 16 bytes and leaves out the literal's terminating zero, which would shift every token
// after it.
BinaryXWriter::BinaryXWriter() {
    const char header[] = "xof 0303bin 0032";
    bytes_.assign(header, header + 16);
}

// Low byte first: 0x0a becomes 0A 00.
BinaryXWriter& BinaryXWriter::Word(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

BinaryXWriter& BinaryXWriter::DWord(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    return *this;
}

BinaryXWriter& BinaryXWriter::Name(const std::string& name) {
    Word(0x01).DWord(static_cast<std::uint32_t>(name.size()));
    bytes_.insert(bytes_.end(), name.begin(), name.end());
    return *this;
}

// The length counts numbers, not bytes, and is written even for an empty list.
BinaryXWriter& BinaryXWriter::Ints(const std::vector<std::uint32_t>& values) {
    Word(0x06).DWord(static_cast<std::uint32_t>(values.size()));
    for (const std::uint32_t value : values) DWord(value);
    return *this;
}

BinaryXWriter& BinaryXWriter::Floats(const std::vector<float>& values) {
    Word(0x07).DWord(static_cast<std::uint32_t>(values.size()));
    for (const float value : values) {
        std::uint32_t bits = 0;
        // Copies the bit pattern instead of converting the value: 1.0f is stored as 0x3F800000,
        // not as the integer 1.
        std::memcpy(&bits, &value, sizeof bits);
        DWord(bits);
    }
    return *this;
}

BinaryXWriter& BinaryXWriter::Open() { return Word(0x0a); }

BinaryXWriter& BinaryXWriter::Close() { return Word(0x0b); }

// With 21845 triangles the mesh has exactly 65535 vertices; extra positions are listed but used by
// no face.
std::string TriangleSoup(std::uint32_t triangles, std::uint32_t extraPositions, bool reuseFirstWithOtherNormal) {
    const std::uint32_t used = triangles * 3;
    std::string text = "xof 0303txt 0032\nMesh Soup {\n" + std::to_string(used + extraPositions) + ";\n";
    for (std::uint32_t v = 0; v < used + extraPositions; ++v) {
        // Every vertex at its own place: x counts the triangle, y and z the corner.
        text += std::to_string(v / 3) + ".0;" + std::to_string(v % 3 == 1) + ".0;" + std::to_string(v % 3 == 2) +
                ".0;" + (v + 1 < used + extraPositions ? "," : ";") + "\n";
    }
    // The additional face repeats triangle 0, so it adds no position to the file.
    const std::uint32_t faces = triangles + (reuseFirstWithOtherNormal ? 1 : 0);
    text += std::to_string(faces) + ";\n";
    for (std::uint32_t t = 0; t < triangles; ++t) {
        text += "3;" + std::to_string(3 * t) + "," + std::to_string(3 * t + 1) + "," + std::to_string(3 * t + 2) + ";";
        text += t + 1 < faces ? ",\n" : ";\n";
    }
    if (reuseFirstWithOtherNormal) {
        text += "3;0,1,2;;\n";
        // Normal 0 goes to all the ordinary faces and normal 1 to the repeated one. Corners 0, 1
        // and 2 thus carry two normals each, which takes three more vertices than there are
        // positions.
        text += "MeshNormals { 2; 0.0;0.0;-1.0;, 0.0;1.0;0.0;;\n" + std::to_string(faces) + ";\n";
        for (std::uint32_t t = 0; t < triangles; ++t) text += "3;0,0,0;,\n";
        text += "3;1,1,1;;\n}\n";
    }
    return text + "}\n";
}

}  // namespace xmesh_test
