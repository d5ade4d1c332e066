// The shared resource library as the build writes it: every stock number is there with the right
// type, each picture decodes to what the layers and generators that use it expect, each mesh
// loads and is laid out the way its animator turns it, and the effect files travel unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/archive_reader.h"
#include "document/field_walk.h"
#include "document/resource_buffer.h"
#include "platform/files/file_io.h"
#include "platform/image/image_decoder.h"
#include "platform/mesh/x_mesh_loader.h"
#include "platform/resources/resource_pack.h"
#include "support/build_paths.h"

using platform::MeshData;
using platform::MeshVertex;
using platform::ResourcePack;
using platform::image::DecodedImage;

namespace {

const ResourcePack& Pack() {
    static const ResourcePack pack = [] {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!platform::ReadWholeFile(LUMORAPLAY_COMMON_RES_PACK, bytes, error)) throw std::runtime_error(error);
        auto parsed = ResourcePack::Parse(std::move(bytes), error);
        if (!parsed) throw std::runtime_error(error);
        return std::move(*parsed);
    }();
    return pack;
}

// Picture `number` of the pack decoded, or nothing (with the failure recorded).
std::optional<DecodedImage> Picture(std::uint32_t number) {
    const auto bytes = Pack().Find(platform::kTypeDds, number);
    if (!bytes) {
        ADD_FAILURE() << "no DDS resource " << number;
        return std::nullopt;
    }
    DecodedImage image;
    std::string error;
    if (!platform::image::DecodeImage(*bytes, image, error)) {
        ADD_FAILURE() << "resource " << number << ": " << error;
        return std::nullopt;
    }
    return image;
}

std::optional<MeshData> Mesh(std::uint32_t number) {
    const auto bytes = Pack().Find(platform::kTypeDds, number);
    if (!bytes) {
        ADD_FAILURE() << "no DDS resource " << number;
        return std::nullopt;
    }
    MeshData mesh;
    std::string error;
    if (!platform::LoadXMesh(*bytes, mesh, error)) {
        ADD_FAILURE() << "resource " << number << ": " << error;
        return std::nullopt;
    }
    return mesh;
}

struct Rgba {
    int r, g, b, a;
};

Rgba At(const DecodedImage& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

double Luminance(const Rgba& p) { return (0.299 * p.r + 0.587 * p.g + 0.114 * p.b) / 255.0; }

// Spread of the light a picture puts down (luminance times alpha): near 0 for a blank picture.
double Variation(const DecodedImage& image) {
    double sum = 0.0, squares = 0.0;
    const double count = static_cast<double>(image.width) * image.height;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const Rgba p = At(image, x, y);
            const double light = Luminance(p) * p.a / 255.0;
            sum += light;
            squares += light * light;
        }
    }
    const double mean = sum / count;
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

int MaxAlphaInRows(const DecodedImage& image, std::uint32_t from, std::uint32_t to) {
    int most = 0;
    for (std::uint32_t y = from; y < to; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) most = std::max(most, At(image, x, y).a);
    }
    return most;
}

enum class Alpha { Opaque, Transparent };

struct PictureCase {
    std::uint32_t number;
    const char* what;
    std::uint32_t width, height;
    Alpha alpha;  // Transparent: clear somewhere and clearly visible somewhere else
};

constexpr PictureCase kPictures[] = {
    {5, "landscape", 1024, 768, Alpha::Opaque},
    {6, "butterfly body", 128, 256, Alpha::Opaque},
    {7, "flame band", 512, 256, Alpha::Transparent},
    {8, "flame noise", 256, 256, Alpha::Opaque},
    {17, "rain streak", 32, 256, Alpha::Transparent},
    {30, "lightning bolt", 256, 512, Alpha::Transparent},
    {40, "code glyph strip", 32, 1024, Alpha::Transparent},
    {58, "ball highlight", 512, 512, Alpha::Transparent},
    {59, "ball reflection", 512, 512, Alpha::Transparent},
    {60, "ball stand", 512, 256, Alpha::Transparent},
    {62, "heat bump map", 256, 256, Alpha::Opaque},
    {71, "clock dial", 512, 512, Alpha::Transparent},
    {72, "clock hands", 64, 256, Alpha::Transparent},
    {90, "butterfly wing", 256, 256, Alpha::Transparent},
    {92, "falling leaf", 128, 128, Alpha::Transparent},
    {120, "fish", 128, 64, Alpha::Transparent},
    {121, "bird", 128, 64, Alpha::Transparent},
    {122, "wisp", 64, 64, Alpha::Transparent},
    {123, "glint", 64, 64, Alpha::Transparent},
    {124, "fog puff", 128, 128, Alpha::Transparent},
    {125, "light beam", 64, 256, Alpha::Transparent},
    {126, "grass blade", 32, 128, Alpha::Transparent},
    {127, "flower", 64, 128, Alpha::Transparent},
};

}  // namespace

TEST(CommonResPack, EveryPictureDecodesAtItsSizeWithRealContent) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(std::to_string(c.number) + " " + c.what);
        const auto image = Picture(c.number);
        if (!image) continue;
        EXPECT_EQ(image->format, platform::image::ImageFormat::Rgba8);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_GT(Variation(*image), 0.03) << "the picture is (nearly) blank";
        int lowest = 255, highest = 0;
        for (std::size_t i = 3; i < image->pixels.size(); i += 4) {
            lowest = std::min<int>(lowest, image->pixels[i]);
            highest = std::max<int>(highest, image->pixels[i]);
        }
        if (c.alpha == Alpha::Opaque) {
            EXPECT_EQ(lowest, 255) << "an opaque picture has see-through pixels";
        } else {
            EXPECT_EQ(lowest, 0) << "nothing of the picture is see-through";
            EXPECT_GE(highest, 120) << "nothing of the picture is clearly visible";
        }
    }
}

TEST(CommonResPack, EffectFilesArePackedUnchangedAsRcData) {
    const std::filesystem::path effects = std::filesystem::path(LUMORAPLAY_SOURCE_DIR) / "assets" / "effects";
    for (const std::uint32_t number : {63u, 75u, 76u, 77u}) {
        SCOPED_TRACE("effect " + std::to_string(number));
        std::vector<std::uint8_t> file;
        std::string error;
        ASSERT_TRUE(platform::ReadWholeFile((effects / ("effect_" + std::to_string(number) + ".fx")).string(), file,
                                            error))
            << error;
        const auto packed = Pack().Find(platform::kTypeRcData, number);
        ASSERT_TRUE(packed.has_value());
        EXPECT_EQ(std::vector<std::uint8_t>(packed->begin(), packed->end()), file);
        EXPECT_FALSE(Pack().Find(platform::kTypeDds, number).has_value()) << "an effect is RCDATA only";
    }
}

// Rain streaks stand upright and brighten towards the falling drop at the lower end; the bolt is
// a jagged white line from top to bottom on transparent black.
TEST(CommonResPack, WeatherSpritesStandUpright) {
    if (const auto rain = Picture(17)) {
        int centre = 0, edges = 0;
        for (std::uint32_t y = 0; y < rain->height; ++y) {
            centre += At(*rain, rain->width / 2, y).a;
            edges += At(*rain, 0, y).a + At(*rain, rain->width - 1, y).a;
        }
        EXPECT_GT(centre, 20 * std::max(edges, 1)) << "the streak is not a thin line down the middle";
        EXPECT_GT(MaxAlphaInRows(*rain, rain->height * 3 / 4, rain->height),
                  2 * MaxAlphaInRows(*rain, 0, rain->height / 4));
    }
    if (const auto bolt = Picture(30)) {
        for (std::uint32_t y = 0; y < bolt->height; ++y) {
            for (const std::uint32_t x : {0u, bolt->width - 1}) {
                const Rgba p = At(*bolt, x, y);
                ASSERT_EQ(p.r + p.g + p.b + p.a, 0) << "side edge not transparent black at row " << y;
            }
        }
        std::uint32_t litRows = 0, leftmost = bolt->width, rightmost = 0;
        for (std::uint32_t y = 0; y < bolt->height; ++y) {
            for (std::uint32_t x = 0; x < bolt->width; ++x) {
                const Rgba p = At(*bolt, x, y);
                if (p.a < 200 || std::min({p.r, p.g, p.b}) < 220) continue;
                ++litRows;
                leftmost = std::min(leftmost, x), rightmost = std::max(rightmost, x);
                break;
            }
        }
        EXPECT_GT(litRows, bolt->height * 9 / 10) << "the bolt's white core does not run top to bottom";
        EXPECT_GT(rightmost - leftmost, 20u) << "the bolt is straight";
    }
}

// The layer counts height / width + 2 equal slots, one glyph each: every slot holds its own glyph
// and no glyph runs into the next slot.
TEST(CommonResPack, GlyphStripHoldsOneDistinctGlyphPerSlot) {
    const auto strip = Picture(40);
    if (!strip) return;
    const std::uint32_t slots = strip->height / strip->width + 2;
    const double slot = static_cast<double>(strip->height) / slots;
    std::vector<std::vector<bool>> shapes;
    for (std::uint32_t i = 0; i < slots; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        const auto top = static_cast<std::uint32_t>(std::lround(i * slot));
        EXPECT_LT(MaxAlphaInRows(*strip, top, top + 1), 16) << "ink on the slot's edge";
        const auto middle = static_cast<std::uint32_t>(i * slot + slot / 2);
        EXPECT_GE(MaxAlphaInRows(*strip, middle - 8, middle + 8), 200) << "an empty slot";
        std::vector<bool> shape;
        for (std::uint32_t y = middle - 12; y < middle + 12; ++y) {
            for (std::uint32_t x = 0; x < strip->width; ++x) shape.push_back(At(*strip, x, y).a >= 128);
        }
        EXPECT_EQ(std::count(shapes.begin(), shapes.end(), shape), 0) << "the same glyph twice";
        shapes.push_back(std::move(shape));
    }
}

// The flame burns up from the quad's bottom edge (v = 0.95) and clears before its top, and the
// noise and bump map repeat without a seam, centred on 128 where the layer reads offsets.
TEST(CommonResPack, FlamePicturesFitTheFlameLayer) {
    if (const auto flame = Picture(7)) {
        EXPECT_LT(MaxAlphaInRows(*flame, 0, 4), 8) << "flames touch the top edge";
        const auto base = static_cast<std::uint32_t>(0.9 * flame->height);
        std::uint32_t dense = 0;
        for (std::uint32_t x = 0; x < flame->width; ++x) {
            const Rgba p = At(*flame, x, base);
            dense += p.a >= 200 ? 1 : 0;
            EXPECT_TRUE(p.r >= p.g && p.g >= p.b) << "not a fire colour at x " << x;
        }
        EXPECT_GT(dense, flame->width * 9 / 10);
    }
    for (const std::uint32_t number : {8u, 62u}) {
        SCOPED_TRACE("picture " + std::to_string(number));
        const auto image = Picture(number);
        if (!image) continue;
        const auto difference = [&](std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1) {
            const Rgba a = At(*image, x0, y0), b = At(*image, x1, y1);
            return std::abs(a.r - b.r) + std::abs(a.g - b.g);
        };
        double seam = 0.0, inside = 0.0, red = 0.0, green = 0.0;
        const std::uint32_t n = image->width, last = n - 1;
        for (std::uint32_t i = 0; i < n; ++i) {
            seam += difference(last, i, 0, i) + difference(i, last, i, 0);
            inside += difference(n / 2, i, n / 2 + 1, i) + difference(i, n / 2, i, n / 2 + 1);
            red += At(*image, i, i).r, green += At(*image, i, i).g;
        }
        EXPECT_LT(seam, 2.0 * inside + n) << "the picture does not tile";
        EXPECT_NEAR(red / n, 128.0, 40.0);
        EXPECT_NEAR(green / n, 128.0, 40.0);
    }
}

// Highlight and reflection lie on the ball's circle (radius 0.496 of the picture) and nowhere else;
// the stand leaves the ball showing above its rim and is solid at its foot.
TEST(CommonResPack, GlassBallOverlaysFitTheBall) {
    for (const std::uint32_t number : {58u, 59u}) {
        SCOPED_TRACE("picture " + std::to_string(number));
        const auto image = Picture(number);
        if (!image) continue;
        const double centre = image->width / 2.0, radius = 0.496 * image->width;
        int outside = 0, inside = 0;
        for (std::uint32_t y = 0; y < image->height; ++y) {
            for (std::uint32_t x = 0; x < image->width; ++x) {
                const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
                if (d > radius + 1.0) outside = std::max(outside, At(*image, x, y).a);
                if (d < radius - 2.0) inside = std::max(inside, At(*image, x, y).a);
            }
        }
        EXPECT_EQ(outside, 0) << "light outside the ball";
        EXPECT_GE(inside, 100) << "no light on the ball";
    }
    if (const auto stand = Picture(60)) {
        EXPECT_EQ(At(*stand, stand->width / 2, stand->height / 20).a, 0) << "the stand hides the ball's middle";
        EXPECT_EQ(At(*stand, stand->width / 2, stand->height - 8).a, 255) << "the foot is not solid";
        EXPECT_EQ(At(*stand, 2, 4).a, 0) << "the top corners are not clear";
    }
}

// The dial is a disc with dark hour marks between light ground; the hand picture is a blade up the
// middle with its hub where the clock turns it (83.8 % down).
TEST(CommonResPack, ClockPicturesShowDialAndHand) {
    if (const auto dial = Picture(71)) {
        EXPECT_EQ(At(*dial, 0, 0).a, 0);
        EXPECT_EQ(At(*dial, dial->width - 1, dial->height - 1).a, 0);
        EXPECT_EQ(At(*dial, dial->width / 2 + 40, dial->height / 2).a, 255);
        const double centre = dial->width / 2.0, markRadius = 192.0 / 512.0 * dial->width;
        for (int hour = 0; hour < 12; ++hour) {
            SCOPED_TRACE("hour " + std::to_string(hour));
            const auto sample = [&](double hours) {
                const double angle = hours / 12.0 * 2.0 * std::numbers::pi;
                return Luminance(At(*dial, static_cast<std::uint32_t>(centre + std::sin(angle) * markRadius),
                                    static_cast<std::uint32_t>(centre - std::cos(angle) * markRadius)));
            };
            EXPECT_LT(sample(hour), 0.35) << "no hour mark";
            EXPECT_GT(sample(hour + 0.5), 0.6) << "no light dial between marks";
        }
    }
    if (const auto hand = Picture(72)) {
        const std::uint32_t middle = hand->width / 2;
        EXPECT_EQ(At(*hand, middle, static_cast<std::uint32_t>(0.838 * hand->height)).a, 255) << "no hub";
        EXPECT_EQ(At(*hand, middle, hand->height / 2).a, 255) << "no blade";
        EXPECT_EQ(At(*hand, middle, 2).a, 0) << "the tip runs off the picture";
        EXPECT_EQ(At(*hand, 0, hand->height / 2).a, 0) << "the blade fills the whole width";
    }
}

namespace {

double Cross2(double ax, double az, double bx, double bz) { return ax * bz - az * bx; }

// y of the face normal (b - a) x (c - a) of triangle i: negative when it faces -y.
double FaceNormalY(const MeshData& mesh, std::size_t i) {
    const float* a = mesh.vertices[mesh.indices[i]].position;
    const float* b = mesh.vertices[mesh.indices[i + 1]].position;
    const float* c = mesh.vertices[mesh.indices[i + 2]].position;
    return Cross2(c[0] - a[0], c[2] - a[2], b[0] - a[0], b[2] - a[2]);
}

// Volume enclosed by the triangles, positive when every (b - a) x (c - a) points outwards.
double SignedVolume(const MeshData& mesh) {
    double volume = 0.0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const float* a = mesh.vertices[mesh.indices[i]].position;
        const float* b = mesh.vertices[mesh.indices[i + 1]].position;
        const float* c = mesh.vertices[mesh.indices[i + 2]].position;
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
    }
    return volume;
}

}  // namespace

// The clock turns one disc mesh about y: it must lie flat in x-z, 100 units across, facing -y,
// with the dial picture upright (+z is twelve o'clock) and the hands' length along v.
TEST(CommonResPack, ClockMeshIsAFlatDiscMappedUpright) {
    const auto disc = Mesh(70);
    if (!disc) return;
    EXPECT_NEAR(disc->bounds.radius, 50.0f, 0.5f);
    for (const MeshVertex& v : disc->vertices) {
        EXPECT_EQ(v.position[1], 0.0f);
        EXPECT_LE(std::hypot(v.position[0], v.position[2]), 50.001f);
        EXPECT_NEAR(v.uv[0], (v.position[0] + 50.0f) / 100.0f, 1e-5f);
        EXPECT_NEAR(v.uv[1], (50.0f - v.position[2]) / 100.0f, 1e-5f);
    }
    for (std::size_t i = 0; i < disc->indices.size(); i += 3) {
        EXPECT_LT(FaceNormalY(*disc, i), 0.0) << "face " << i / 3;
    }
}

// The wing flaps about the body's z axis and is mirrored in x: it must lie flat, root on the axis,
// reaching out along +x, and its picture must run from the root (u = 0) to the tip (u = 1) and
// from the leading edge (v = 0) back.
TEST(CommonResPack, ButterflyWingIsAFlatLeafFromTheBodyAxis) {
    const auto wing = Mesh(69);
    if (!wing) return;
    float tip = 0.0f, front = -1e9f, back = 1e9f;
    for (const MeshVertex& v : wing->vertices) {
        EXPECT_EQ(v.position[1], 0.0f);
        EXPECT_GE(v.position[0], 0.0f);
        tip = std::max(tip, v.position[0]), front = std::max(front, v.position[2]), back = std::min(back, v.position[2]);
    }
    EXPECT_GT(tip, 40.0f);
    for (const MeshVertex& v : wing->vertices) {
        EXPECT_NEAR(v.uv[0], v.position[0] / tip, 1e-5f);
        EXPECT_NEAR(v.uv[1], (front - v.position[2]) / (front - back), 1e-5f);
    }
    for (std::size_t i = 0; i < wing->indices.size(); i += 3) {
        EXPECT_LT(FaceNormalY(*wing, i), 0.0);
    }
}

// The body is drawn with back faces culled, so it must be closed, and its faces must run clockwise
// on the y-down picture seen from outside ((b - a) x (c - a) pointing in), which is what the
// layer keeps for a mirrored frame; it lies along z with the head forward (+z) and the antennae
// rising towards -y, and wraps the body picture from head (v = 0) to tail (v = 1).
TEST(CommonResPack, ButterflyBodyIsClosedAndLiesAlongZ) {
    const auto body = Mesh(68);
    if (!body) return;
    EXPECT_LT(SignedVolume(*body), -2000.0) << "the body would show its inside, or it is hollow";
    const MeshVertex* foremost = &body->vertices.front();
    for (const MeshVertex& v : body->vertices) {
        EXPECT_LT(std::fabs(v.position[0]), 12.0f);
        for (const float t : v.uv) {
            EXPECT_GE(t, 0.0f);
            EXPECT_LE(t, 1.0f);
        }
        if (v.position[2] < 18.0f) {
            EXPECT_NEAR(v.uv[1], (24.0f - v.position[2]) / 60.0f, 1e-3f) << "body picture";
        }
        if (v.position[2] > foremost->position[2]) foremost = &v;
    }
    EXPECT_GT(foremost->position[2], 30.0f);
    EXPECT_LT(foremost->position[1], -10.0f) << "the antennae do not rise over the back";
    EXPECT_GT(body->bounds.radius, 30.0f);
    EXPECT_LT(body->bounds.radius, 60.0f);
}

TEST(CommonResPack, StandingSpritesAreRootedAtTheMiddleOfTheirBottomEdge) {
    for (const std::uint32_t number : {126u, 127u}) {
        SCOPED_TRACE(number);
        const auto image = Picture(number);
        if (!image) continue;
        const std::uint32_t bottom = image->height - 1;
        EXPECT_GE(At(*image, image->width / 2, bottom).a, 120);
        EXPECT_EQ(At(*image, 0, bottom).a, 0);
        EXPECT_EQ(At(*image, image->width - 1, bottom).a, 0);
    }
}

TEST(CommonResPack, TheCandleFlameIsAnArchiveOfDistinctFrames) {
    const auto bytes = Pack().Find(platform::kTypeDds, 128);
    ASSERT_TRUE(bytes);
    std::vector<float> times;
    std::vector<ResourceFile> frames;
    ResourceBuffer buffer(*bytes);
    ArchiveReader archive(buffer);
    FieldWalk walk(archive, FieldWalk::Direction::Read);
    walk.FloatList("frameTimes", times);
    walk.ResourceList("frames", frames);
    EXPECT_EQ(archive.Position(), bytes->size());
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(times, std::vector<float>(5, 0.12f));
    std::vector<std::vector<std::uint8_t>> pixels;
    for (const auto& frame : frames) {
        DecodedImage image;
        std::string error;
        ASSERT_TRUE(platform::image::DecodeImage(frame.Bytes(), image, error)) << error;
        EXPECT_EQ(image.width, 64u);
        EXPECT_EQ(image.height, 128u);
        EXPECT_GT(Variation(image), 0.03);
        for (const auto& earlier : pixels) EXPECT_NE(image.pixels, earlier);
        pixels.push_back(image.pixels);
    }
}

// The wing picture holds both wings of one side: opaque where they meet the thorax (v 0.21 to
// 0.41 along the root), reaching out to the tip along the leading edge, clear at the far trailing
// corner and along the root behind the body.
TEST(CommonResPack, ButterflyWingPictureSpreadsFromTheThorax) {
    const auto wing = Picture(90);
    if (!wing) return;
    const auto at = [&](double u, double v) {
        return At(*wing, static_cast<std::uint32_t>(u * wing->width), static_cast<std::uint32_t>(v * wing->height));
    };
    EXPECT_EQ(at(0.01, 0.31).a, 255) << "the wings do not meet the thorax";
    EXPECT_EQ(at(0.85, 0.2).a, 255) << "no forewing tip";
    EXPECT_EQ(at(0.3, 0.8).a, 255) << "no hindwing";
    EXPECT_EQ(at(0.98, 0.98).a, 0);
    EXPECT_EQ(at(0.01, 0.99).a, 0);
}

// The falling leaf is drawn at any turn, so only its extent and mapping matter: 2 units long
// along y with its tip at -y, 1 across, nearly flat, and the leaf picture's tip (v = 0) at its tip.
TEST(CommonResPack, LeafMeshIsAGentlyFoldedLeafMappedTipFirst) {
    const auto leaf = Mesh(91);
    if (!leaf) return;
    for (const MeshVertex& v : leaf->vertices) {
        EXPECT_LE(std::fabs(v.position[0]), 0.5f);
        EXPECT_LE(std::fabs(v.position[1]), 1.0f);
        EXPECT_LE(std::fabs(v.position[2]), 0.3f);
        EXPECT_NEAR(v.uv[0], v.position[0] + 0.5f, 1e-5f);
        EXPECT_NEAR(v.uv[1], (v.position[1] + 1.0f) / 2.0f, 1e-5f);
    }
    EXPECT_GT(leaf->bounds.radius, 0.9f);
    EXPECT_LT(leaf->bounds.radius, 1.3f);
}
