#pragma once
// Scene logic on the null graphics device: one device of the given back-buffer size, a frame
// context on it, and a document that the test loads with its resources resolved on the device;
// all go when the test ends.

#include <gtest/gtest.h>

#include <memory>

#include "document/resource_resolver.h"
#include "platform/gfx/device.h"
#include "render/frame_context.h"
#include "scene/scene_document.h"

namespace test_support {

template <std::uint32_t Width, std::uint32_t Height>
class NullDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device_ = platform::gfx::CreateDevice(platform::gfx::Backend::Null, {Width, Height, nullptr}, error);
        ASSERT_NE(device_, nullptr) << error;
        context_.device = device_.get();
    }
    void TearDown() override {
        document_ = {};
        resources_.reset();
    }

    // Reads the document and resolves its resources for the context.
    void LoadDocument(std::span<const std::uint8_t> bytes) {
        document_ = LoadSceneDocument(bytes);
        resources_ = std::make_unique<ResourceResolver>(*document_.resources, device_.get());
        context_.resources = resources_.get();
    }

    std::unique_ptr<platform::gfx::GfxDevice> device_;
    SceneDocument document_;
    std::unique_ptr<ResourceResolver> resources_;
    FrameContext context_;
};

}  // namespace test_support
