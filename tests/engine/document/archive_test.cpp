// The archive encodings: what the writer emits and the reader takes back, at every boundary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "document/document_error.h"
#include "document/archive_reader.h"
#include "document/archive_writer.h"
#include "support/document_builder.h"

namespace {

std::vector<std::uint8_t> Written(const auto& write) {
    std::vector<std::uint8_t> bytes;
    ArchiveWriter archive(bytes);
    write(archive);
    return bytes;
}

// Reads with `read` and returns the reader's final offset.
std::size_t ReadAll(const std::vector<std::uint8_t>& bytes, const auto& read) {
    ResourceBuffer buffer(bytes);
    ArchiveReader archive(buffer);
    read(archive);
    return buffer.Offset();
}

DocumentError FailureOf(const std::vector<std::uint8_t>& bytes, const auto& read) {
    try {
        ReadAll(bytes, read);
    } catch (const DocumentError& error) {
        return error;
    }
    ADD_FAILURE() << "reading did not fail";
    return DocumentError(DocumentErrorKind::BadContent, 0, "");
}

struct StringForm {
    std::size_t length;
    std::vector<std::uint8_t> head;  // the bytes before the text
};

TEST(ArchiveStrings, EachLengthUsesItsFormAndReadsBack) {
    const StringForm forms[] = {
        {0, {0xFF, 0xFE, 0xFF, 0x00}},
        {11, {0xFF, 0xFE, 0xFF, 0x0B}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}},
        {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}},
        {65535, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.length);
        WideString text(form.length, u'a');
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(u'a' + i % 26);
        const auto bytes = Written([&](ArchiveWriter& w) { w.WriteString(text); });
        ASSERT_EQ(bytes.size(), form.head.size() + 2 * form.length);
        EXPECT_TRUE(std::equal(form.head.begin(), form.head.end(), bytes.begin()));
        WideString back = u"previous";
        EXPECT_EQ(ReadAll(bytes, [&](auto& r) { r.ReadString(back); }), bytes.size());
        EXPECT_EQ(back, form.length == 0 ? u"previous" : text);
    }
}

TEST(ArchiveStrings, HeaderTextDecodesAndTheNextRecordFollowsAt26) {
    auto bytes = Bytes({0xFF, 0xFE, 0xFF, 0x0B});
    for (const char c : std::string("KVE v 4.0.0")) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
    bytes.insert(bytes.end(), {7, 0, 0, 0});
    WideString header;
    std::int32_t next = 0;
    ReadAll(bytes, [&](auto& r) {
        r.ReadString(header);
        EXPECT_EQ(r.Position(), 26u);
        r.ReadInt(next);
    });
    EXPECT_EQ(header, u"KVE v 4.0.0");
    EXPECT_EQ(next, 7);
}

TEST(ArchiveStrings, ZeroCodeUnitCutsTheTextButTheWholeLengthIsConsumed) {
    const auto bytes = Bytes({0xFF, 0xFE, 0xFF, 3, 'A', 0, 0, 0, 'B', 0, 42, 0, 0, 0});
    WideString text;
    std::int32_t after = 0;
    ReadAll(bytes, [&](auto& r) {
        r.ReadString(text);
        r.ReadInt(after);
    });
    EXPECT_EQ(text, u"A");
    EXPECT_EQ(after, 42);
}

TEST(ArchiveStrings, TextCutToNothingLeavesThePreviousValueAsTheEmptyStringDoes) {
    const auto bytes = Bytes({0xFF, 0xFE, 0xFF, 2, 0, 0, 'B', 0, 42, 0, 0, 0});
    WideString text = u"common_res.dll";
    std::int32_t after = 0;
    ReadAll(bytes, [&](auto& r) {
        r.ReadString(text);
        r.ReadInt(after);
    });
    EXPECT_EQ(text, u"common_res.dll");
    EXPECT_EQ(after, 42);
}

TEST(ArchiveStrings, MarkerBytesAreNotExamined) {
    const auto bytes = Bytes({0, 0, 0, 1, 'Z', 0});
    WideString text;
    ReadAll(bytes, [&](auto& r) { r.ReadString(text); });
    EXPECT_EQ(text, u"Z");
}

TEST(ArchivePrimitives, EveryWriteReadsBackWithItsWidth) {
    const ResourceFile resource = [] {
        ResourceFile file;
        file.resourceId = 17;
        file.library = u"common_res.dll";
        file.content = Block({1, 2, 3});
        return file;
    }();
    const FileData fileData{u"C:\\Music\\loop.wav", Block({9, 8})};
    const auto bytes = Written([&](ArchiveWriter& w) {
        w.WriteResourceFile(resource);
        w.WriteFileData(fileData);
        w.WriteInt64(-1233449588123LL);
        w.WriteFloat(0.1f);
        w.WritePoint(StoredPoint{-5, 7});
        w.WriteInt(-2);
        w.WriteUInt(0xFFFFFFF0u);
        w.WriteChar('x');
        w.WriteBool(true);
        w.WriteULong(0x00FF8080u);
    });
    // Resource 4+32+4+3+4, file data 4+2+38, then 8, 4, 8, 4, 4, 1, 1, 4.
    EXPECT_EQ(bytes.size(), 47u + 44u + 34u);

    ResourceFile r;
    FileData f;
    std::int64_t i64 = 0;
    float fl = 0;
    StoredPoint p;
    std::int32_t i = 0;
    std::uint32_t u = 0, ul = 0;
    char c = 0;
    bool b = false;
    EXPECT_EQ(ReadAll(bytes,
                      [&](auto& a) {
                          a.ReadResourceFile(r);
                          a.ReadFileData(f);
                          a.ReadInt64(i64);
                          a.ReadFloat(fl);
                          a.ReadPoint(p);
                          a.ReadInt(i);
                          a.ReadUInt(u);
                          a.ReadChar(c);
                          a.ReadBool(b);
                          a.ReadULong(ul);
                      }),
              bytes.size());
    EXPECT_EQ(r.resourceId, 17);
    EXPECT_EQ(r.library, u"common_res.dll");
    EXPECT_TRUE(std::ranges::equal(r.content, Bytes({1, 2, 3})));
    EXPECT_TRUE(r.path.empty());
    EXPECT_EQ(f.path, u"C:\\Music\\loop.wav");
    EXPECT_TRUE(std::ranges::equal(f.content, Bytes({9, 8})));
    EXPECT_EQ(i64, -1233449588123LL);
    EXPECT_EQ(fl, 0.1f);
    EXPECT_EQ(p, (StoredPoint{-5, 7}));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0xFFFFFFF0u);
    EXPECT_EQ(c, 'x');
    EXPECT_TRUE(b);
    EXPECT_EQ(ul, 0x00FF8080u);
}

TEST(ArchivePrimitives, AnyNonzeroFlagByteIsTrue) {
    bool value = false;
    ReadAll(Bytes({2}), [&](auto& r) { r.ReadBool(value); });
    EXPECT_TRUE(value);
}

TEST(ArchivePrimitives, ResourceFileOfSizeZeroHasNoContentAndReadsThePathNext) {
    const auto bytes = Bytes({0, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFE, 0xFF, 1, 'p', 0});
    ResourceFile file;
    EXPECT_EQ(ReadAll(bytes, [&](auto& r) { r.ReadResourceFile(file); }), bytes.size());
    EXPECT_FALSE(file.HasBytes());
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_EQ(file.path, u"p");
}

TEST(ArchiveBounds, ReadsPastTheEndFailWithTheirOffset) {
    std::int32_t i = 0;
    std::int64_t i64 = 0;
    bool b = false;
    WideString s;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::function<void(DocumentArchive&)> read;
        DocumentErrorKind kind;
        std::size_t offset;
    };
    const Case cases[] = {
        {"int", Bytes({1, 2, 3}), [&](auto& r) { r.ReadInt(i); }, DocumentErrorKind::Truncated, 0},
        {"int64", Bytes({1, 2, 3, 4, 5, 6, 7}), [&](auto& r) { r.ReadInt64(i64); }, DocumentErrorKind::Truncated, 0},
        {"bool", Bytes({}), [&](auto& r) { r.ReadBool(b); }, DocumentErrorKind::Truncated, 0},
        {"second int", Bytes({1, 0, 0, 0, 9}), [&](auto& r) { r.ReadInt(i), r.ReadInt(i); }, DocumentErrorKind::Truncated, 4},
        {"string header", Bytes({0xFF, 0xFE, 0xFF}), [&](auto& r) { r.ReadString(s); }, DocumentErrorKind::Truncated, 0},
        {"string text", Bytes({0xFF, 0xFE, 0xFF, 2, 'a', 0}), [&](auto& r) { r.ReadString(s); }, DocumentErrorKind::BadLength, 0},
        {"absurd string", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), [&](auto& r) { r.ReadString(s); },
         DocumentErrorKind::BadLength, 0},
        {"absurd file", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2}), [&](auto& r) { FileData f; r.ReadFileData(f); },
         DocumentErrorKind::BadLength, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = FailureOf(c.bytes, c.read);
        EXPECT_EQ(error.Kind(), c.kind);
        EXPECT_EQ(error.Offset(), c.offset);
        EXPECT_NE(std::string(error.what()).find("at byte " + std::to_string(c.offset)), std::string::npos);
    }
}

}  // namespace
