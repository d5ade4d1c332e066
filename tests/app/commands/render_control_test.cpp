// `render` under control: SIGINT and SIGTERM end a long render between frames leaving only whole
// files, and frames before --at are moved but not drawn without changing the frame at --at.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <thread>

#include "sample_scene.h"
#include "support/build_paths.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/test_files.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;

TEST(PlayerRenderControl, SignalsEndALongRenderLeavingWholeFrames) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TemporaryDirectory directory;
        const std::string document = WriteTestFile(directory / "scene.scene", PictureDocumentBytes({{}}));
        std::filesystem::create_directory(directory / "frames");
        RunningProgram render(LUMORAPLAY_BINARY,
                              {"render", document, "-o", directory / "frames/f-%05d.png", "--frames", "100000",
                               "--size", "64x48"},
                              Headless());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(directory / "frames/f-00002.png") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        render.Signal(signal);
        const ProgramResult run = render.Wait(std::chrono::seconds(20));
        EXPECT_FALSE(run.timedOut) << "the render went on after the signal";
        EXPECT_EQ(run.status, 128 + signal) << run.err;
        std::size_t frames = 0;
        for (const auto& entry : std::filesystem::directory_iterator(directory / "frames")) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
            EXPECT_EQ(ReadPicture(entry.path().string()).pixels.size(), 64u * 48u * 4u) << name;
            ++frames;
        }
        EXPECT_GE(frames, 3u);
        EXPECT_LT(frames, 100000u);
    }
}

// Frames before --at are only moved: the frames from --at on are those of a render from time 0.
TEST(PlayerRenderControl, FramesFromAtAreThoseOfARenderFromTheStart) {
    TemporaryDirectory directory;
    const SlideSetup fading{.pictureWidth = 32, .pictureHeight = 32, .fadeIn = 1, .fadeOut = 1, .showTime = 1};
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> documents = {
        {"sample.scene", SampleSceneDocument()},
        {"two-slides.scene", PictureDocumentBytes({fading, fading})},
    };
    for (const auto& [name, bytes] : documents) {
        SCOPED_TRACE(name);
        const std::string document = WriteTestFile(directory / name, bytes);
        const std::vector<std::string> size = {"--size", "160x120", "--fps", "10"};
        auto fromStart = std::vector<std::string>{"render", document, "-o", directory / "all-%02d.png", "--frames", "28"};
        auto fromAt = std::vector<std::string>{"render", document, "-o", directory / "at-%02d.png", "--at", "2.6",
                                               "--frames", "2"};
        fromStart.insert(fromStart.end(), size.begin(), size.end());
        fromAt.insert(fromAt.end(), size.begin(), size.end());
        ASSERT_EQ(RunProgram(LUMORAPLAY_BINARY, fromStart, Headless()).status, 0);
        ASSERT_EQ(RunProgram(LUMORAPLAY_BINARY, fromAt, Headless()).status, 0);
        EXPECT_EQ(ReadPicture(directory / "at-00.png").pixels, ReadPicture(directory / "all-26.png").pixels);
        EXPECT_EQ(ReadPicture(directory / "at-01.png").pixels, ReadPicture(directory / "all-27.png").pixels);
    }
}

}  // namespace
