#pragma once
// Scene logic on the null graphics device: one device of the given back-buffer size, current for
// the test, and a document that the test loads; both go (with the document's resource manager)
// when the test ends.

#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/current_device.h"
#include "platform/gfx/device.h"
#include "scene/scene_document.h"

namespace test_support {

template <std::uint32_t Width, std::uint32_t Height>
class NullDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device_ = platform::gfx::CreateDevice(platform::gfx::Backend::Null, {Width, Height, nullptr}, error);
        ASSERT_NE(device_, nullptr) << error;
        platform::gfx::SetCurrentDevice(device_.get());
    }
    void TearDown() override {
        document_ = {};
        InstallResourceManager(nullptr);
        platform::gfx::SetCurrentDevice(nullptr);
    }

    std::unique_ptr<platform::gfx::GfxDevice> device_;
    SceneDocument document_;
};

}  // namespace test_support
