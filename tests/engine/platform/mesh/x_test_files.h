#pragma once
// Helpers for the X mesh tests: X files in the binary form, built token by token, and small
// generated text files.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace xmesh_test {

using Position = std::array<float, 3>;

// A cube of side 2 centred on (1, 2, 3), in the text form. Every face runs clockwise seen from
// outside, so it faces outwards in left-handed coordinates. The stored normals all point up, which
// is wrong for every face: they must be recomputed. Texture coordinates are exact binary
// fractions, so that a flip of v (to 1 - v) or a lost z sign shows exactly.
extern const char* const kCube;
extern const std::vector<Position> kCubePositions;
extern const std::vector<std::array<float, 2>> kCubeUvs;
extern const std::vector<std::vector<std::uint32_t>> kCubeFaces;  // corners, in the file's order

// The same cube in the binary form, without the stored normals.
std::vector<std::uint8_t> BinaryCube();

std::vector<std::uint8_t> TextBytes(const std::string& text);

// Writes the binary form of an X file ("xof 0303bin 0032" and then tokens).
class BinaryXWriter {
public:
    BinaryXWriter();

    BinaryXWriter& Name(const std::string& name);
    BinaryXWriter& Ints(const std::vector<std::uint32_t>& values);
    BinaryXWriter& Floats(const std::vector<float>& values);
    BinaryXWriter& Open();
    BinaryXWriter& Close();
    // Raw pieces, for damaged files.
    BinaryXWriter& Word(std::uint16_t value);
    BinaryXWriter& DWord(std::uint32_t value);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// A text X file with one Mesh object of `triangles` separate triangles, 3 x `triangles` distinct
// vertices in all; with `extraPositions` further positions no face uses; and, when
// `reuseFirstWithOtherNormal` is set, one more triangle on vertices 0, 1, 2 whose stored normal
// differs from theirs, so that three vertices must be split off.
std::string TriangleSoup(std::uint32_t triangles, std::uint32_t extraPositions, bool reuseFirstWithOtherNormal);

}  // namespace xmesh_test
