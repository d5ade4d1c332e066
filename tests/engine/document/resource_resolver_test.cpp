// Resolving links through the resource manager on a real device: the document's own copies, the
// shared library, and what happens when the library is missing.

#include <gtest/gtest.h>

#include <filesystem>

#include "params/resource_link.h"
#include "document/resource_loading.h"
#include "document/resource_resolver.h"
#include "engine/platform/mesh/x_test_files.h"
#include "platform/effect/effect.h"
#include "platform/files/file_io.h"
#include "platform/image/tga_writer.h"
#include "platform/resources/resource_library.h"
#include "platform/resources/resource_pack.h"
#include "engine/platform/gfx/gl_device_fixture.h"
#include "support/build_paths.h"
#include "support/temporary_directory.h"
#include "scene/scene_document.h"
#include "support/document_builder.h"

namespace {

const WideString kLibrary = u"common_res.dll";

// A flat picture of the given size and colour, as TGA bytes.
ByteBlock Picture(std::uint32_t width, std::uint32_t height, std::uint8_t red) {
    std::vector<std::uint8_t> rgba;
    for (std::uint32_t i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {red, 20, 30, 255});
    return MakeByteBlock(platform::image::EncodeTga(width, height, rgba));
}

ResourceFile DiskFile(const char16_t* path, ByteBlock bytes) {
    ResourceFile file;
    file.path = path;
    file.content = std::move(bytes);
    return file;
}

ResourceFile LibraryFile(std::int32_t number, ByteBlock bytes) {
    ResourceFile file;
    file.resourceId = number;
    file.library = kLibrary;
    file.content = std::move(bytes);
    return file;
}

class ResourceResolverTest : public gfx_test::GlDeviceTest {
protected:
    void SetUp() override {
        GlDeviceTest::SetUp();
        UseLibraryDirectory(std::filesystem::path(LUMORAPLAY_COMMON_RES_PACK).parent_path().string());
    }
    void TearDown() override {
        platform::SetResourceLibraryDirectories(platform::DefaultResourceLibraryDirectories());
        GlDeviceTest::TearDown();
    }

    static void UseLibraryDirectory(const std::string& directory) { platform::SetResourceLibraryDirectories({directory}); }

    // A record read back from a document and its resolver on the test's device.
    struct Resolved {
        std::shared_ptr<ResourceRecord> record;
        std::unique_ptr<ResourceResolver> resolver;
        ResourceResolver* operator->() const { return resolver.get(); }
    };
    Resolved Resolve(std::shared_ptr<ResourceRecord> record) {
        auto resolver = std::make_unique<ResourceResolver>(*record, &Device());
        return {std::move(record), std::move(resolver)};
    }

    // Writes and reads back a document whose resource record holds a 40 x 30 background, library
    // picture 17 as the document's own 3 x 2 copy, and a mask under a GUID.
    Resolved LoadResources() {
        SceneDocument document;
        document.slideShow = std::make_unique<SlideShow>();
        auto resources = std::make_shared<ResourceRecord>();
        resources->AddPicture({u"C:\\pictures\\lake.tga", 1233449588}, {DiskFile(u"C:\\pictures\\lake.tga", Picture(40, 30, 200))});
        resources->AddPicture({kLibrary, 17}, {LibraryFile(17, Picture(3, 2, 90))});
        resources->AddPicture({kLibrary, 30}, {LibraryFile(30, nullptr)});
        resources->AddGuidFile(ParseGuid(kMaskGuid), u"mask", FileData{u"mask.tga", Picture(8, 8, 255)});
        document.resources = resources;
        const auto bytes = SaveSceneDocument(document);
        return Resolve(LoadSceneDocument(bytes).resources);
    }

    static constexpr const char16_t* kMaskGuid = u"{0D5C5D5E-1234-4ABC-9DEF-00AA11BB22CC}";
};

TEST_F(ResourceResolverTest, ReadingLoadsTheDocumentsPicturesAndMasks) {
    test_support::TemporaryDirectory empty;
    UseLibraryDirectory(empty.Path().string());  // nothing may come from the library
    auto resources = LoadResources();

    PictureLink background;
    background.name = u"C:\\pictures\\lake.tga";
    background.stamp = 1233449588;
    const auto& set = resources->Pictures(background.Key());
    ASSERT_EQ(set.textures.size(), 1u);
    ASSERT_NE(set.textures[0], nullptr);
    EXPECT_EQ(set.width, 40u);
    EXPECT_EQ(set.height, 30u);
    EXPECT_FLOAT_EQ(set.aspect, 0.75f);

    // The document's own copy of a library picture loads although the library is missing.
    const auto& own = resources->Pictures(PictureLink(17, kLibrary).Key());
    ASSERT_NE(own.textures.at(0), nullptr);
    EXPECT_EQ(own.width, 3u);

    // A library picture the document does not carry: no texture, and the stand-in size.
    const auto& absent = resources->Pictures(PictureLink(30, kLibrary).Key());
    ASSERT_EQ(absent.textures.size(), 1u);
    EXPECT_EQ(absent.textures[0], nullptr);
    EXPECT_EQ(absent.width, 800u);
    EXPECT_EQ(absent.height, 600u);

    EXPECT_NE(resources->Mask(ParseGuid(kMaskGuid)), nullptr);
    EXPECT_EQ(resources->Mask(ParseGuid(u"{00000000-0000-0000-0000-000000000001}")), nullptr);
}

// Pictures decoded ahead (on a worker, for the daemon's next document) are uploaded as they are,
// without decoding them again: here the ahead copy of the background is made smaller to tell.
TEST_F(ResourceResolverTest, PicturesDecodedAheadAreUploadedWithoutDecodingAgain) {
    Resolved loaded = LoadResources();
    DecodedPictures decoded = DecodeRecordPictures(*loaded.record);
    ASSERT_EQ(decoded.size(), 2u) << "the background and the library picture's own copy";
    for (auto& [bytes, image] : decoded) {
        if (image.width != 40) continue;
        image.width = 4;
        image.height = 2;
        image.pixels.resize(4 * 2 * 4);
    }
    ResourceResolver ahead(*loaded.record, &Device(), std::move(decoded));
    PictureLink background;
    background.name = u"C:\\pictures\\lake.tga";
    background.stamp = 1233449588;
    EXPECT_EQ(ahead.Pictures(background.Key()).width, 4u);
    EXPECT_EQ(ahead.Pictures(PictureLink(17, kLibrary).Key()).width, 3u);
    EXPECT_EQ(loaded->Pictures(background.Key()).width, 40u) << "decoded where it is made";
}

TEST_F(ResourceResolverTest, LibraryPicturesLoadOnFirstUseAndAreShared) {
    auto resources = LoadResources();
    const PictureLink five(5, kLibrary);
    const auto& first = resources->Pictures(five.Key());
    ASSERT_EQ(first.textures.size(), 1u);
    ASSERT_NE(first.textures[0], nullptr);
    EXPECT_GT(first.width, 0u);
    EXPECT_EQ(&resources->Pictures(five.Key()), &first);

    // Another spelling of the library's name is a library link too, with a key of its own, and
    // reaches the same picture.
    const auto& upper = resources->Pictures(PictureLink(5, u"COMMON_RES.DLL").Key());
    EXPECT_NE(&upper, &first);
    EXPECT_EQ(upper.textures.at(0), first.textures[0]);

    // The document's own copy of a library picture wins over the library's: it is what the
    // document's author saw.
    EXPECT_EQ(resources->Pictures(PictureLink(17, kLibrary).Key()).width, 3u);
}

TEST_F(ResourceResolverTest, LinksResolveByNameAndStampOnly) {
    auto resources = LoadResources();
    EXPECT_TRUE(resources->Pictures(PictureLink().Key()).Empty());
    PictureLink notLibrary;
    notLibrary.name = u"C:\\pictures\\missing.png";
    EXPECT_TRUE(resources->Pictures(notLibrary.Key()).Empty());
    EXPECT_EQ(&resources->Pictures(PictureLink(5, kLibrary).Key()), &resources->Pictures(PictureLink(5, kLibrary).Key()));
}

TEST_F(ResourceResolverTest, MeshesComeFromTheLibraryWhenTheDocumentHasNoCopy) {
    auto resources = LoadResources();
    const auto* mesh = resources->MeshFor(MeshLink(68, kLibrary).Key());
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->faceCount, 0u);
    EXPECT_GT(mesh->bounds.radius, 0.0f);
    EXPECT_EQ(resources->MeshFor(MeshLink(68, kLibrary).Key()), mesh);
    EXPECT_EQ(resources->MeshFor(MeshLink(9999, kLibrary).Key()), nullptr);
}

TEST_F(ResourceResolverTest, MeshesByResourceNumberAreSharedThroughTheCache) {
    auto resources = LoadResources();
    const auto first = LoadMesh(LibraryFile(70, nullptr), resources->Cache());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(LoadMesh(LibraryFile(70, nullptr), resources->Cache())->vertices, first->vertices);

    // Without the library, the file's own bytes are the mesh.
    test_support::TemporaryDirectory empty;
    UseLibraryDirectory(empty.Path().string());
    TextureCache cache;
    EXPECT_FALSE(LoadMesh(LibraryFile(71, Block({'x', 'o', 'f'})), cache).has_value());
}

// Embedded meshes carry no resource number: two different ones never share an entry, and the
// same bytes under another path load once.
TEST_F(ResourceResolverTest, EmbeddedMeshesAreCachedByTheirBytes) {
    auto resources = LoadResources();
    const auto embedded = [](const char16_t* path, std::uint32_t triangles) {
        ResourceFile file;
        file.path = path;
        file.content = MakeByteBlock(xmesh_test::TextBytes(xmesh_test::TriangleSoup(triangles, 0, false)));
        return file;
    };
    const auto one = LoadMesh(embedded(u"one.x", 1), resources->Cache());
    const auto two = LoadMesh(embedded(u"two.x", 2), resources->Cache());
    ASSERT_TRUE(one.has_value() && two.has_value());
    EXPECT_EQ(one->faceCount, 1u);
    EXPECT_EQ(two->faceCount, 2u);
    EXPECT_EQ(LoadMesh(embedded(u"copy-of-one.x", 1), resources->Cache())->vertices, one->vertices);
}

// A document whose only stored file is an effect under ("common_res.dll", 77).
std::shared_ptr<ResourceRecord> EffectDocument(ByteBlock effectBytes) {
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    auto resources = std::make_shared<ResourceRecord>();
    resources->AddOtherFile({kLibrary, 77}, {LibraryFile(77, std::move(effectBytes))});
    document.resources = resources;
    return LoadSceneDocument(SaveSceneDocument(document)).resources;
}

ByteBlock PackedEffect(std::uint32_t number) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(platform::ReadWholeFile(LUMORAPLAY_COMMON_RES_PACK, bytes, error)) << error;
    const auto pack = platform::ResourcePack::Parse(std::move(bytes), error);
    if (!pack) return nullptr;
    const auto effect = pack->Find(platform::kTypeRcData, number);
    return effect ? MakeByteBlock(*effect) : nullptr;
}

TEST_F(ResourceResolverTest, EffectsComeFromTheDocumentsCopyWithoutTheLibrary) {
    test_support::TemporaryDirectory empty;
    UseLibraryDirectory(empty.Path().string());
    auto resources = Resolve(EffectDocument(PackedEffect(77)));
    const auto effect = resources->EffectFor(EffectLink(77, kLibrary).Key());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(resources->EffectFor(EffectLink(77, kLibrary).Key()), effect);
    EXPECT_TRUE(effect->SetTechnique("Main"));
}

TEST_F(ResourceResolverTest, ForeignEffectFallsBackToTheLibrarysEffect) {
    // The head of an effect compiled for another platform (version 9.1), and effect text in
    // another language.
    const auto compiled = Block({0x01, 0x09, 0xFF, 0xFE, 0x10, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00});
    const auto text = Block({'f', 'l', 'o', 'a', 't', '4', ' ', 'P', 'S', '(', ')', ';'});
    for (const auto& foreign : {compiled, text}) {
        EXPECT_NE(Resolve(EffectDocument(foreign))->EffectFor(EffectLink(77, kLibrary).Key()), nullptr);
        test_support::TemporaryDirectory empty;
        UseLibraryDirectory(empty.Path().string());
        EXPECT_EQ(Resolve(EffectDocument(foreign))->EffectFor(EffectLink(77, kLibrary).Key()), nullptr);
        UseLibraryDirectory(std::filesystem::path(LUMORAPLAY_COMMON_RES_PACK).parent_path().string());
    }
}

}  // namespace
