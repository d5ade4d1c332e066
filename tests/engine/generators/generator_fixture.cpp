/*
 * Prepares the frame context that generator tests run in, and turns generators into record bytes
 * and back. A derived fixture that overrides SetUp calls this one first and then changes the
 * picture size or resources; the two record functions use none of the fixture's state.
 */
#include "engine/generators/generator_fixture.h"

#include "document/archive_reader.h"
#include "document/archive_writer.h"
#include "document/resource_buffer.h"
#include "platform/crt/crt_rand.h"

namespace generator_test {

void GeneratorTest::SetUp() {
    std::string error;
    device_ = platform::gfx::CreateDevice(platform::gfx::Backend::Null, {64, 64, nullptr}, error);
    ASSERT_NE(device_, nullptr) << error;
    context_.device = device_.get();
    UsePicture(kPictureWidth, kPictureHeight);
    // Tests compare against kDraws by position, so one extra draw before a test body would shift
    // every value it expects.
    crt::srand(1);
}

void GeneratorTest::UsePicture(std::uint32_t width, std::uint32_t height) {
    context_.placement.pictureWidth = width;
    context_.placement.pictureHeight = height;
}

std::vector<std::uint8_t> RecordBytes(StoredItem& item) {
    std::vector<std::uint8_t> bytes;
    ArchiveWriter archive(bytes);
    item.Save(archive);
    return bytes;
}

std::unique_ptr<Generator> ReadGenerator(std::span<const std::uint8_t> bytes, std::size_t* consumed) {
    ResourceBuffer buffer(bytes);
    ArchiveReader archive(buffer);
    FieldWalk walk(archive, FieldWalk::Direction::Read);
    auto item = ReadGeneratorItem(walk);
    if (consumed) *consumed = archive.Position();
    return item;
}

}  // namespace generator_test
