// The framework's device life cycle and frame loop, on the null device (no context needed), and
// a headless window with an OpenGL device.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "os/window/framework.h"
#include "platform/gfx/device_null.h"

namespace {

using namespace platform;
using os::window::Framework;

// Records the callbacks in order, with the sizes and times they were given.
class AppFrameworkTest : public ::testing::Test {
protected:
    // The callbacks capture this and write to the fixture's vectors, so a test sees the order of
    // calls as one list of strings. The time base is a fixed 25 frames a second, which makes the
    // frame times exact numbers instead of clock readings.
    void SetUp() override {
        os::window::FrameworkCallbacks callbacks;
        callbacks.deviceCreated = [this](gfx::GfxDevice&, const gfx::BackBufferDesc& desc) {
            events.push_back("created " + Size(desc));
            return true;
        };
        callbacks.deviceReset = [this](gfx::GfxDevice& device, const gfx::BackBufferDesc& desc) {
            events.push_back("reset " + Size(desc));
            // Makes the host hold on to a default-pool render target, the kind of resource that
            // has to be released before a device can be reset.
            if (holdTargetOnReset) {
                heldTarget = device.CreateTexture(4, 4, 1, gfx::Usage::RenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default);
            }
            return true;
        };
        callbacks.deviceLost = [this] { events.push_back("lost"); };
        callbacks.frameMove = [this](gfx::GfxDevice&, double time, float elapsed) {
            events.push_back("move");
            times.push_back(time);
            steps.push_back(elapsed);
        };
        callbacks.frameRender = [this](gfx::GfxDevice& device, double, float) {
            events.push_back("render");
            device.BeginScene();
            device.Clear(gfx::ClearFlags::Target, 0xFF000000u, 1.0f, 0);
            device.EndScene();
        };
        framework.SetCallbacks(std::move(callbacks));
        framework.SetTimeBase(std::make_unique<os::window::FixedStepTimeBase>(25.0));
    }

    // Asks for a 320x200 null device. Either callback may be left out; a test passes one to refuse
    // the device or to change its settings.
    bool CreateNullDevice(os::window::DeviceAcceptableCallback acceptable = nullptr, os::window::ModifySettingsCallback modify = nullptr) {
        std::string error;
        return framework.CreateDevice({320, 200, true, gfx::Backend::Null}, std::move(acceptable), std::move(modify), error);
    }

    static std::string Size(const gfx::BackBufferDesc& desc) {
        return std::to_string(desc.width) + "x" + std::to_string(desc.height);
    }

    Framework framework;
    std::vector<std::string> events;
    std::vector<double> times;
    std::vector<float> steps;
    bool holdTargetOnReset = false;
    // Declared after the framework, so it is destroyed before it: a texture still held never
    // outlives the device that made it.
    gfx::TexturePtr heldTarget;
};

using Events = std::vector<std::string>;

TEST_F(AppFrameworkTest, CreatesThenResetsThenRunsFramesAtFixedSteps) {
    ASSERT_TRUE(CreateNullDevice());
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(framework.Render3DEnvironment());
    // Creation is followed at once by a reset callback, so a host can make its size-dependent
    // resources in the reset handler alone.
    EXPECT_EQ(events, (Events{"created 320x200", "reset 320x200", "move", "render", "move", "render", "move", "render"}));
    // At 25 frames a second the step is 1 / 25 = 0.04 s, and frame n is at n * 0.04. The first
    // frame has no predecessor, so its elapsed time is 0.
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.04, 0.08}));
    EXPECT_FLOAT_EQ(steps[0], 0.0f);
    EXPECT_FLOAT_EQ(steps[2], 0.04f);
    // The downcast holds because the device was created with the Null backend. Three frames must
    // mean three presents.
    EXPECT_EQ(static_cast<gfx::NullGfxDevice*>(framework.Device())->PresentCount(), 3u);
}

// The host accepts a device that can bump-map and make V8U8 textures.
TEST_F(AppFrameworkTest, DeviceAcceptableCallbackDecides) {
    const auto hostCheck = [](const gfx::GfxDevice& device, gfx::Format, bool) {
        return device.Caps().bumpEnvMap && device.CanCreateTexture(gfx::Format::V8U8, gfx::Usage::None);
    };
    EXPECT_TRUE(CreateNullDevice(hostCheck));
    events.clear();
    // This second creation runs on a framework that already has a device. After the refusal the
    // framework holds none, neither the new one nor the accepted one from before, and so no frame
    // can be rendered.
    EXPECT_FALSE(CreateNullDevice([](const gfx::GfxDevice&, gfx::Format, bool) { return false; }));
    EXPECT_TRUE(events.empty()) << "a refused device is never announced";
    EXPECT_EQ(framework.Device(), nullptr);
    EXPECT_FALSE(framework.Render3DEnvironment());
}

TEST_F(AppFrameworkTest, ModifySettingsChoosesTheBackBufferSize) {
    // The callback must run before the device is made: the created event already carries 160x120,
    // not the 320x200 that was requested.
    ASSERT_TRUE(CreateNullDevice(nullptr, [](os::window::DeviceSettings& settings, const gfx::DeviceCaps&) {
        settings.width = 160;
        settings.height = 120;
        return true;
    }));
    EXPECT_EQ(events, (Events{"created 160x120", "reset 160x120"}));
    EXPECT_EQ(framework.Device()->GetBackBufferDesc().width, 160u);
}

TEST_F(AppFrameworkTest, OutputSizeChangeIsLostThenReset) {
    ASSERT_TRUE(CreateNullDevice());
    events.clear();
    framework.RequestOutputSize(100, 50);
    ASSERT_TRUE(framework.Render3DEnvironment());
    // The host hears of the loss first, so it can release what depends on the old size. There is
    // no second created event, because the device itself stays. The frame then runs in the same
    // call.
    EXPECT_EQ(events, (Events{"lost", "reset 100x50", "move", "render"}));
    events.clear();
    framework.RequestOutputSize(100, 50);
    ASSERT_TRUE(framework.Render3DEnvironment());
    EXPECT_EQ(events, (Events{"move", "render"})) << "the same size changes nothing";
}

// A host whose modify-settings callback pins the size never sees a reset.
TEST_F(AppFrameworkTest, PinnedSizeIgnoresOutputChanges) {
    ASSERT_TRUE(CreateNullDevice(nullptr, [](os::window::DeviceSettings& settings, const gfx::DeviceCaps&) {
        settings.width = 320;
        settings.height = 200;
        return true;
    }));
    events.clear();
    // The callback is applied to the new size as well: 640x400 is turned back into 320x200, which
    // equals the current back buffer, so nothing is lost or reset.
    framework.RequestOutputSize(640, 400);
    ASSERT_TRUE(framework.Render3DEnvironment());
    EXPECT_EQ(events, (Events{"move", "render"}));
}

// A render target the host forgot to release on loss keeps the device lost: frames are skipped
// until it is released.
TEST_F(AppFrameworkTest, ResetWaitsForDefaultPoolResources) {
    // Has to be set before the device is created, since the reset callback that follows creation
    // is what makes the held texture.
    holdTargetOnReset = true;
    ASSERT_TRUE(CreateNullDevice());
    events.clear();
    framework.RequestOutputSize(64, 64);
    EXPECT_FALSE(framework.Render3DEnvironment());
    EXPECT_FALSE(framework.Render3DEnvironment());
    // Two attempts failed but the loss is announced once; a host must not expect a reminder on
    // each skipped frame.
    EXPECT_EQ(events, (Events{"lost"}));
    heldTarget.reset();
    // Cleared so that the coming reset does not make a new render target and hold it again.
    holdTargetOnReset = false;
    EXPECT_TRUE(framework.Render3DEnvironment());
    EXPECT_EQ(events, (Events{"lost", "reset 64x64", "move", "render"}));
    // The time base is not advanced by a skipped frame, so the first frame that does run is still
    // at 0.0.
    EXPECT_EQ(times, (std::vector<double>{0.0})) << "skipped frames take no time";
}

TEST_F(AppFrameworkTest, OpenGLDeviceNeedsAWindow) {
    std::string error;
    // This fixture never creates a window, so an OpenGL device has nothing to draw to and creation
    // must fail with a message.
    EXPECT_FALSE(framework.CreateDevice({64, 64, true, gfx::Backend::OpenGL}, nullptr, nullptr, error));
    EXPECT_FALSE(error.empty());
}

TEST(AppTimeBase, FixedStepsCountFramesFromZero) {
    os::window::FixedStepTimeBase thirty(30.0);
    EXPECT_EQ(thirty.NextFrame(), 0.0);
    EXPECT_DOUBLE_EQ(thirty.NextFrame(), 1.0 / 30.0);
    EXPECT_DOUBLE_EQ(thirty.NextFrame(), 2.0 / 30.0);
    // With a rate of 0 the step would be 1 / 0. It falls back to one second, so the first call
    // gives 0 and the second gives 1.
    os::window::FixedStepTimeBase invalid(0.0);
    invalid.NextFrame();
    EXPECT_EQ(invalid.NextFrame(), 1.0) << "a rate that is not positive counts as one frame a second";
}

TEST(AppTimeBase, RealTimeStartsNearZeroAndNeverGoesBack) {
    os::window::RealTimeBase clock;
    const double first = clock.NextFrame();
    const double second = clock.NextFrame();
    // Only loose bounds are checked, because the readings depend on the machine: the clock counts
    // from about its own construction, and two quick calls may return the same value.
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1.0);
    EXPECT_GE(second, first);
}

// A headless window on the offscreen video driver, with the OpenGL device.
class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment. The variable must be
        // in place before CreateWindow, as SDL reads it when its video system starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        ASSERT_TRUE(framework.CreateWindow({"app test", 0, 0, 48, 32, true, false}, error)) << error;
    }

    Framework framework;
};

TEST_F(AppWindowTest, RendersAndPresentsAFrameHeadless) {
    os::window::FrameworkCallbacks callbacks;
    callbacks.frameRender = [](gfx::GfxDevice& device, double, float) {
        device.BeginScene();
        device.Clear(gfx::ClearFlags::Target, 0xFF336699u, 1.0f, 0);
        device.EndScene();
    };
    framework.SetCallbacks(std::move(callbacks));
    std::string error;
    ASSERT_TRUE(framework.CreateDevice({}, nullptr, nullptr, error)) << error;
    EXPECT_EQ(framework.Device()->GetBackBufferDesc().width, 48u) << "the window's size when none is given";
    EXPECT_TRUE(framework.GetWindow()->Headless());
    framework.ShowWindow();
    ASSERT_TRUE(framework.Render3DEnvironment());
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(framework.Device()->ReadBackBuffer(rgba));
    // Four bytes a pixel: 48 * 32 * 4 = 6144.
    ASSERT_EQ(rgba.size(), 48u * 32u * 4u);
    // The clear colour is written as 0xAARRGGBB while the buffer is read back as R, G, B, A, so
    // 0xFF336699 must arrive as 0x33, 0x66, 0x99.
    EXPECT_EQ(rgba[0], 0x33);
    EXPECT_EQ(rgba[1], 0x66);
    EXPECT_EQ(rgba[2], 0x99);
}

TEST_F(AppWindowTest, PumpReportsApplicationEventsAndQuit) {
    EXPECT_FALSE(framework.PumpEvents().quit);
    ASSERT_TRUE(os::window::PostAppEvent(7));
    ASSERT_TRUE(os::window::PostAppEvent(1));
    const os::window::WindowEvents events = framework.PumpEvents();
    // The codes come back in the order they were posted, not sorted, and do not count as a request
    // to quit.
    EXPECT_EQ(events.appEvents, (std::vector<std::int32_t>{7, 1}));
    EXPECT_FALSE(events.quit);
    ASSERT_TRUE(os::window::PostQuitRequest());
    EXPECT_TRUE(framework.PumpEvents().quit);
}

}  // namespace
