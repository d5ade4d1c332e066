/*
 * Builds a small scene document in memory and, on request, its saved bytes, so that tests of
 * reading and writing have known contents to compare. The helpers make slides and resource files,
 * and MakeRichDocument joins them with audio items and a resource record. The requested record
 * version decides which kinds of resource are added. File contents are a few marker bytes, enough
 * to compare but not to decode.
 */
#include "support/document_builder.h"

#include "support/test_items.h"

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    // Only the low 8 bits are kept, so values should lie in 0 to 255; ints let callers mix numbers
    // and character literals.
    for (const int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

ByteBlock Block(std::initializer_list<int> values) { return MakeByteBlock(Bytes(values)); }

namespace {

std::shared_ptr<Slide> MakeSlide(const char16_t* name, std::uint32_t fade, int generatorCount) {
    auto slide = std::make_shared<Slide>();
    slide->fadeIn.StoredValue() = fade;
    // Differs from the fade-in, so that two fields swapped in saving or loading would show.
    slide->fadeOut.StoredValue() = fade + 1;
    slide->showTime.StoredValue() = 7;
    slide->spare.StoredValue() = -3;
    slide->name.StoredValue() = name;
    auto layer = std::make_shared<TestLayer>();
    layer->tint = 0x00FF8040;
    // The same path is the key of the first picture in the resource record, so this layer's
    // picture can be found there.
    layer->pictureName = u"C:\\pictures\\lake.jpg";
    slide->layer = layer;
    for (int i = 0; i < generatorCount; ++i) {
        auto generator = std::make_unique<TestGenerator>();
        // Adds a single digit, so names are plain only for up to ten generators. The rates 0.25,
        // 0.5 and so on are exact in a float and can be compared for equality.
        generator->name = u"Generator " + WideString(1, static_cast<char16_t>(u'0' + i));
        generator->rate = 0.25f * static_cast<float>(i + 1);
        slide->generators.push_back(std::move(generator));
    }
    return slide;
}

ResourceFile DiskFile(const char16_t* path, std::initializer_list<int> bytes) {
    ResourceFile file;
    file.path = path;
    file.content = Block(bytes);
    return file;
}

ResourceFile LibraryFile(std::int32_t number, std::initializer_list<int> bytes) {
    ResourceFile file;
    file.resourceId = number;
    file.library = u"common_res.dll";
    file.content = Block(bytes);
    return file;
}

}  // namespace

SceneDocument MakeRichDocument(std::int32_t resourceVersion) {
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    document.slideShow->slides.push_back(MakeSlide(u"Slide 0", 1, 2));
    // No generators and a fade of zero: the empty-list case beside the filled one.
    document.slideShow->slides.push_back(MakeSlide(u"Slide 1", 0, 0));
    for (const char16_t* path : {u"C:\\Music\\loop.wav", u"/home/me/second.ogg"}) {
        auto audio = std::make_shared<AudioItem>();
        audio->name = u"Track";
        audio->file.path = path;
        audio->file.content = Block({'R', 'I', 'F', 'F', 1, 2, 3});
        document.slideShow->audioItems.push_back(audio);
    }
    auto resources = std::make_shared<ResourceRecord>();
    // Set before anything is added, and it matches the conditions below, so the record holds only
    // kinds that go with its version.
    resources->SetRecordVersion(resourceVersion);
    resources->AddPicture({u"C:\\pictures\\lake.jpg", 1233449588}, {DiskFile(u"C:\\pictures\\lake.jpg", {0xFF, 0xD8, 0xFF})});
    resources->AddPicture({u"common_res.dll", 17}, {LibraryFile(17, {1, 2, 3, 4})});
    // One key with two files, an animation of two frames; the frame times below use the same key
    // and give one time for each.
    resources->AddPicture({u"anim", 3}, {DiskFile(u"a0.png", {9}), DiskFile(u"a1.png", {8})});
    resources->AddFrameTimes({u"anim", 3}, {0.1f, 0.25f});
    // Version 1 holds just pictures and frame times, version 2 adds the file under number 77, and
    // version 3 also adds the mask stored by GUID.
    if (resourceVersion >= 2) resources->AddOtherFile({u"common_res.dll", 77}, {LibraryFile(77, {'f', 'x'})});
    if (resourceVersion >= 3) {
        resources->AddGuidFile(ParseGuid(u"{0D5C5D5E-1234-4ABC-9DEF-00AA11BB22CC}"), u"mask", FileData{u"mask.dds", Block({'D', 'D', 'S', ' '})});
    }
    document.resources = resources;
    return document;
}

std::vector<std::uint8_t> RichDocumentBytes(std::int32_t resourceVersion) {
    auto document = MakeRichDocument(resourceVersion);
    return SaveSceneDocument(document);
}
