// Resolvers of one document on devices of one share group use one set of pictures and masks, also
// those loaded after the first resolver was made; a device of another group gets its own; the
// objects go with the last resolver that uses them. On null devices, which share as OpenGL ones
// whose contexts share objects do.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "document/resource_resolver.h"
#include "params/resource_link.h"
#include "platform/gfx/device.h"
#include "platform/resources/resource_library.h"
#include "support/build_paths.h"
#include "support/scene_fixtures.h"

namespace {

using namespace platform::gfx;

class ResolverSharing : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetResourceLibraryDirectories({std::filesystem::path(LUMORAPLAY_COMMON_RES_PACK).parent_path().string()});
        first_ = Device(nullptr);
    }
    void TearDown() override { platform::SetResourceLibraryDirectories(platform::DefaultResourceLibraryDirectories()); }

    // A null device, of `shareWith`'s group when given.
    static std::unique_ptr<GfxDevice> Device(const GfxDevice* shareWith) {
        std::string error;
        DeviceConfig config{64, 64, nullptr};
        config.shareWith = shareWith;
        auto device = CreateDevice(Backend::Null, config, error);
        EXPECT_NE(device, nullptr) << error;
        return device;
    }

    // The record's own picture, as a resolver gives it.
    const TexturePtr& Picture(ResourceResolver& resolver) const {
        return resolver.Pictures(document_.resources->Pictures().front().key).textures.at(0);
    }

    SceneDocument document_ = MakePictureDocument({{}});
    std::unique_ptr<GfxDevice> first_;
};

TEST_F(ResolverSharing, ResolversOnDevicesOfOneGroupUseOneLoad) {
    const auto second = Device(first_.get());
    ResourceResolver made(*document_.resources, first_.get());
    ResourceResolver sharing(*document_.resources, second.get(), {}, made.Shared());
    EXPECT_FALSE(made.UsesOthersLoad());
    EXPECT_TRUE(sharing.UsesOthersLoad());
    ASSERT_NE(Picture(made), nullptr);
    EXPECT_EQ(Picture(sharing), Picture(made));

    // A library picture either loads later serves the other, made on the device that asked.
    const ResourceKey library = PictureLink(5, u"common_res.dll").Key();
    const TexturePtr later = sharing.Pictures(library).textures.at(0);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(made.Pictures(library).textures.at(0), later);
    EXPECT_TRUE(second->SetTexture(0, later) && first_->SetTexture(0, later));
    second->SetTexture(0, nullptr);
    first_->SetTexture(0, nullptr);
}

TEST_F(ResolverSharing, ADeviceOfAnotherGroupLoadsItsOwn) {
    const auto other = Device(nullptr);
    ResourceResolver made(*document_.resources, first_.get());
    ResourceResolver own(*document_.resources, other.get(), {}, made.Shared());
    EXPECT_FALSE(own.UsesOthersLoad());
    ASSERT_NE(Picture(own), nullptr);
    EXPECT_NE(Picture(own), Picture(made));
    EXPECT_TRUE(other->SetTexture(0, Picture(own)));
    EXPECT_FALSE(other->SetTexture(0, Picture(made)));
    other->SetTexture(0, nullptr);
}

TEST_F(ResolverSharing, TheObjectsGoWithTheLastResolver) {
    const auto second = Device(first_.get());
    auto made = std::make_unique<ResourceResolver>(*document_.resources, first_.get());
    auto sharing = std::make_unique<ResourceResolver>(*document_.resources, second.get(), DecodedPictures{}, made->Shared());
    const std::weak_ptr<GfxTexture> picture = Picture(*made);
    made.reset();
    EXPECT_FALSE(picture.expired()) << "the other resolver still shows it";
    sharing.reset();
    EXPECT_TRUE(picture.expired());
}

}  // namespace
