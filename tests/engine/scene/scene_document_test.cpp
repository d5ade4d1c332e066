// Whole documents: reading, writing back, damaged bytes, and the resource record's versions.

#include <gtest/gtest.h>

#include <algorithm>

#include "document/document_error.h"
#include "document/archive_writer.h"
#include "support/document_builder.h"
#include "support/test_items.h"

namespace {

// Round-trips whole documents through loading and saving, then damages the bytes and checks how
// loading fails. The tests start from a rich document made by the builder, as bytes or as an
// object whose record version, header or resources they change before saving. The failure tests go
// through LoadFailure, which returns a copy of the thrown DocumentError so that its kind, offset
// and context can be compared. If loading succeeds it records a test failure and returns a
// BadContent error, so the caller still has a value to inspect.
DocumentError LoadFailure(std::span<const std::uint8_t> bytes) {
    try {
        LoadSceneDocument(bytes);
    } catch (const DocumentError& error) {
        return error;
    }
    ADD_FAILURE() << "the document loaded";
    return DocumentError(DocumentErrorKind::BadContent, 0, "");
}

TEST(SceneDocument, ReadsEveryRecordToTheLastByte) {
    const auto bytes = RichDocumentBytes();
    const auto document = LoadSceneDocument(bytes);
    EXPECT_EQ(document.header, u"KVE v 4.0.0");
    EXPECT_EQ(document.trailingBytes, 0u);
    ASSERT_EQ(document.slideShow->slides.size(), 2u);

    const auto& slide = *document.slideShow->slides[0];
    EXPECT_EQ(slide.fadeIn.Value(), 1u);
    EXPECT_EQ(slide.fadeOut.Value(), 2u);
    EXPECT_EQ(slide.showTime.Value(), 7u);
    EXPECT_EQ(slide.spare.Value(), -3);
    EXPECT_EQ(slide.name.Value(), u"Slide 0");
    // Casting to a reference throws if the layer has another class, so this line also checks which
    // class the loader created.
    const auto& layer = dynamic_cast<const TestLayer&>(*slide.layer);
    EXPECT_EQ(layer.tint, 0x00FF8040u);
    EXPECT_EQ(layer.pictureName, u"C:\\pictures\\lake.jpg");
    ASSERT_EQ(slide.generators.size(), 2u);
    EXPECT_EQ(slide.generators[1]->name, u"Generator 1");
    EXPECT_EQ(dynamic_cast<const TestGenerator&>(*slide.generators[1]).rate, 0.5f);
    EXPECT_TRUE(document.slideShow->slides[1]->generators.empty());

    ASSERT_EQ(document.slideShow->audioItems.size(), 2u);
    EXPECT_EQ(document.slideShow->audioItems[0]->file.path, u"C:\\Music\\loop.wav");
    EXPECT_TRUE(std::ranges::equal(document.slideShow->audioItems[0]->file.content, Bytes({'R', 'I', 'F', 'F', 1, 2, 3})));

    const auto& resources = *document.resources;
    // Resources are keyed by library name and number; at(0) throws on an empty result, so a
    // missing entry fails the test instead of reading out of range.
    EXPECT_EQ(resources.StoredFiles({u"common_res.dll", 17}).at(0).resourceId, 17);
    EXPECT_EQ(resources.StoredFiles({u"anim", 3}).size(), 2u);
    EXPECT_EQ(resources.FrameTimes({u"anim", 3}), (std::vector<float>{0.1f, 0.25f}));
    EXPECT_EQ(resources.StoredFiles({u"common_res.dll", 77}).at(0).library, u"common_res.dll");
    // The lookup is case-sensitive, and an unknown key gives an empty list, not an error.
    EXPECT_TRUE(resources.StoredFiles({u"COMMON_RES.DLL", 77}).empty());
    const auto* mask = resources.GuidFileData(ParseGuid(u"{0d5c5d5e-1234-4abc-9def-00aa11bb22cc}"));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->path, u"mask.dds");
    EXPECT_EQ(resources.GuidFileData(Guid{}), nullptr);
}

TEST(SceneDocument, WritingWhatWasReadGivesTheSameBytes) {
    for (const std::int32_t version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        const auto bytes = RichDocumentBytes(version);
        auto document = LoadSceneDocument(bytes);
        EXPECT_EQ(document.resources->RecordVersion(), version);
        // Comparing all the bytes also covers fields that no test names, for each of the three
        // record versions.
        EXPECT_EQ(SaveSceneDocument(document), bytes);

        // Read from a shared block, whose parts the embedded files are, and written as a chain that
        // holds them by reference: the same bytes.
        const ByteBlock block = MakeByteBlock(bytes);
        auto shared = LoadSceneDocument(block);
        const ByteBlock& music = shared.slideShow->audioItems[0]->file.content;
        // Both comparisons are strict: the music starts after the block's first byte and ends
        // before its last, so the content is a view into the block and not a copy.
        EXPECT_TRUE(music.data() > block.data() && music.data() + music.size() < block.data() + block.size());
        EXPECT_EQ(SaveSceneDocumentChain(shared).Joined(), bytes);
    }
}

TEST(SceneDocument, ResourceRecordVersionDecidesWhichTablesFollow) {
    // A version-1 record ends after the frame times: tables C and D of a version-3 writer are left over.
    auto document = MakeRichDocument(3);
    document.resources->SetRecordVersion(3);
    // The same document is saved as version 3 and then as version 1, so the difference in size is
    // exactly the tables that version 1 leaves out.
    const auto full = SaveSceneDocument(document);
    document.resources->SetRecordVersion(1);
    auto versionOne = SaveSceneDocument(document);
    const auto tablesCAndD = full.size() - versionOne.size();
    // Takes the last bytes of the version-3 save, which works because those tables end the
    // document.
    versionOne.insert(versionOne.end(), full.end() - static_cast<std::ptrdiff_t>(tablesCAndD), full.end());
    const auto loaded = LoadSceneDocument(versionOne);
    // Bytes after the record are counted, not rejected, and their tables stay unread, as the empty
    // lookups below show.
    EXPECT_EQ(loaded.trailingBytes, tablesCAndD);
    EXPECT_TRUE(loaded.resources->StoredFiles({u"common_res.dll", 77}).empty());
    EXPECT_TRUE(loaded.resources->GuidFiles().empty());
}

TEST(SceneDocument, OtherFilesNeverReplaceAPictureOfTheSameKey) {
    auto document = MakeRichDocument(2);
    ResourceFile other;
    other.path = u"other";
    // Only the path is set on the added file, so finding resource id 17 after the round trip shows
    // that the stored picture still answers for the key.
    document.resources->AddOtherFile({u"common_res.dll", 17}, {other});
    const auto loaded = LoadSceneDocument(SaveSceneDocument(document));
    EXPECT_EQ(loaded.resources->StoredFiles({u"common_res.dll", 17}).at(0).resourceId, 17);
}

TEST(SceneDocument, AnyHeaderTextLoads) {
    auto document = MakeRichDocument();
    document.header = u"something else";
    const auto loaded = LoadSceneDocument(SaveSceneDocument(document));
    EXPECT_EQ(loaded.header, u"something else");
    EXPECT_EQ(loaded.slideShow->slides.size(), 2u);
}

TEST(SceneDocument, EveryTruncationFailsCleanly) {
    const auto bytes = RichDocumentBytes();
    // Stops one byte short of the full size, so every prefix must fail, beginning with the empty
    // one.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const auto error = LoadFailure(std::span(bytes).first(length));
        const auto kind = error.Kind();
        // The kind depends on where the cut falls, for instance inside a number or after a length
        // that promises more than is left.
        ASSERT_TRUE(kind == DocumentErrorKind::Truncated || kind == DocumentErrorKind::BadLength ||
                    kind == DocumentErrorKind::NoDocument)
            << "length " << length << ": " << error.what();
        // An offset beyond the cut would point at bytes the loader never had.
        ASSERT_LE(error.Offset(), length) << error.what();
    }
}

TEST(SceneDocument, FailuresNameTheRecordAndFieldBeingRead) {
    const auto bytes = RichDocumentBytes();
    // Header 26, slide show head 40 + 4, slide count 4, slide head 38 + 4, four numbers 16.
    const std::size_t firstSlideName = 26 + 44 + 4 + 42 + 16;
    const auto error = LoadFailure(std::span(bytes).first(firstSlideName + 6));
    EXPECT_EQ(error.Kind(), DocumentErrorKind::BadLength);
    EXPECT_EQ(error.Offset(), firstSlideName);
    EXPECT_EQ(error.Context(), "DS_SlideShow_Light > DS_SlideContainer.name") << error.what();

    EXPECT_EQ(LoadFailure({}).Kind(), DocumentErrorKind::NoDocument);
}

TEST(SceneDocument, UnknownLayerClassStopsLoadingWithItsName) {
    auto document = MakeRichDocument();
    auto bytes = SaveSceneDocument(document);
    // Rename the first layer's class: "TestLayer" becomes "TestLayeR".
    const std::u16string from = u"TestLayer";
    // Searches for the name as UTF-16 bytes; the first match is the first layer's class.
    auto found = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const std::uint8_t*>(from.data()),
                              reinterpret_cast<const std::uint8_t*>(from.data() + from.size()));
    ASSERT_NE(found, bytes.end());
    // Byte 16 is the low byte of the ninth character. The name keeps its length, so everything
    // after it stays in place and only the class lookup can fail.
    found[16] = 'R';
    const auto error = LoadFailure(bytes);
    EXPECT_EQ(error.Kind(), DocumentErrorKind::UnknownClass);
    // The error points at the 4-byte length in front of the name.
    EXPECT_EQ(error.Offset(), static_cast<std::size_t>(found - bytes.begin()) - 4);
    EXPECT_NE(error.Context().find("DS_SlideContainer > TestLayeR"), std::string::npos) << error.what();
}

}  // namespace
