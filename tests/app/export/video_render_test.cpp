// `render` into a video: WebM (VP9, Opus) and MP4 (H.264, AAC) files that libavformat reads back
// with the size, frames and duration asked for, whose frames are render's PNG frames within the
// codec's loss, whose key frames come at least every 2 seconds, and whose audio track carries the
// document's music; requests that fail or are interrupted leave no file; progress on standard
// error.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <thread>

#include "sample_scene.h"
#include "support/build_paths.h"
#include "support/disk_audio.h"
#include "support/program_run.h"
#include "support/render_command_run.h"
#include "support/scene_fixtures.h"
#include "support/test_files.h"
#include "support/temporary_directory.h"
#include "support/video_file.h"

namespace {

using namespace test_support;

struct ContainerCase {
    const char* extension;
    const char* videoCodec;
    const char* audioCodec;
};

constexpr ContainerCase kContainers[] = {{".webm", "vp9", "opus"}, {".mp4", "h264", "aac"}};

ProgramResult Render(const std::string& document, const std::string& output, std::vector<std::string> options) {
    std::vector<std::string> arguments = {"render", document, "-o", output};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunProgram(LUMORAPLAY_BINARY, arguments, Headless(), std::chrono::seconds(120));
}

std::vector<std::string> Names(const TemporaryDirectory& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsProgressLine(const std::string& line) { return line.starts_with("lumoraplay: rendered "); }

TEST(VideoRender, FilesHoldTheSizeFramesDurationAndMusicAskedFor) {
    TemporaryDirectory directory;
    const std::string document = WriteTestFile(directory / "scene.scene", PictureWithMusicBytes({MusicItem(SineWav(0.4))}));
    const struct {
        const char* fps;
        const char* duration;
        std::size_t frames;
        double seconds;
    } timings[] = {{"10", "1", 10, 1.0}, {"29.97", "0.5", 15, 15 / 29.97}};
    for (const ContainerCase& container : kContainers) {
        for (const auto& timing : timings) {
            SCOPED_TRACE(std::string(container.extension) + " at " + timing.fps);
            const std::string output = directory / (std::string("out") + container.extension);
            const ProgramResult run =
                Render(document, output, {"--size", "160x120", "--duration", timing.duration, "--fps", timing.fps});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, output + "\n");
            const auto lines = run.ErrorLines();
            EXPECT_FALSE(lines.empty());
            EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), IsProgressLine)) << run.err;
            EXPECT_EQ(Names(directory), (std::vector<std::string>{std::string("out") + container.extension, "scene.scene"}));

            const VideoFileFacts video = ReadVideoFile(output);
            EXPECT_EQ(video.videoCodec, container.videoCodec);
            EXPECT_EQ(video.width, 160u);
            EXPECT_EQ(video.height, 120u);
            EXPECT_EQ(video.frames, timing.frames);
            EXPECT_NEAR(video.seconds, timing.seconds, 0.01);
            // The music (a 0.4 s sine at half amplitude, looping) fills the track as long as the
            // pictures; encoders pad the end by less than one of their frames (at most 1024 samples).
            EXPECT_EQ(video.audioCodec, container.audioCodec);
            EXPECT_NEAR(video.audioPeak, 0.5, 0.1);
            EXPECT_GE(video.audioSeconds, timing.seconds - 0.01);
            EXPECT_LE(video.audioSeconds, timing.seconds + 0.03);
            std::filesystem::remove(output);
        }
    }
}

// A key frame at the start and then at least every 2 seconds, so a player can seek anywhere
// without decoding more than 2 seconds of pictures.
TEST(VideoRender, KeyFramesComeAtLeastEveryTwoSeconds) {
    TemporaryDirectory directory;
    const std::string document = WriteTestFile(directory / "scene.scene", PictureDocumentBytes({{}}));
    const struct {
        const char* fps;
        const char* duration;
    } timings[] = {{"10", "9"}, {"29.97", "7"}};
    for (const ContainerCase& container : kContainers) {
        for (const auto& timing : timings) {
            SCOPED_TRACE(std::string(container.extension) + " at " + timing.fps);
            const std::string output = directory / (std::string("keys") + container.extension);
            const ProgramResult run = Render(
                document, output, {"--size", "32x24", "--duration", timing.duration, "--fps", timing.fps, "--quiet"});
            ASSERT_EQ(run.status, 0) << run.err;
            const VideoFileFacts video = ReadVideoFile(output);
            ASSERT_FALSE(video.keyFrameSeconds.empty());
            EXPECT_NEAR(video.keyFrameSeconds.front(), 0.0, 1e-6);
            std::vector<double> keys = video.keyFrameSeconds;
            std::sort(keys.begin(), keys.end());
            keys.push_back(std::stod(timing.duration));  // the end of the video
            for (std::size_t i = 1; i < keys.size(); ++i) {
                EXPECT_LE(keys[i] - keys[i - 1], 2.0 + 1e-6) << "after the key frame at " << keys[i - 1] << " s";
            }
        }
    }
}

// The same deterministic frames as the PNG sequence, within what 4:2:0 colour and the codecs lose
// (the sample scene's fine detail keeps that near 35 dB at this size), at two times. Slides fading
// out show that each frame comes at its time: it is much nearer its own PNG frame than the other.
TEST(VideoRender, FramesAreRendersPngFramesAtTheirTimes) {
    const SlideSetup fading{.pictureWidth = 32, .pictureHeight = 32, .fadeIn = 1, .fadeOut = 1, .showTime = 1};
    const struct {
        const char* name;
        std::vector<std::uint8_t> document;
        int frames;           // at 10 a second
        std::size_t times[2];  // the frames compared
        bool apart;           // whether the two frames differ enough to tell them apart
    } scenes[] = {{"sample", SampleSceneDocument(), 10, {2, 7}, false},
                  {"fading", PictureDocumentBytes({fading, fading}), 30, {5, 15}, true}};
    TemporaryDirectory directory;
    for (const auto& scene : scenes) {
        const auto pngs = RenderDocument(scene.document, {.width = 160, .height = 120, .frames = scene.frames, .fps = 10});
        ASSERT_EQ(pngs.size(), static_cast<std::size_t>(scene.frames));
        const std::string document = WriteTestFile(directory / (std::string(scene.name) + ".scene"), scene.document);
        for (const ContainerCase& container : kContainers) {
            SCOPED_TRACE(std::string(scene.name) + container.extension);
            const std::string output = directory / (std::string(scene.name) + container.extension);
            const std::string seconds = std::to_string(scene.frames / 10);
            const ProgramResult run =
                Render(document, output, {"--size", "160x120", "--duration", seconds, "--fps", "10", "--quiet"});
            ASSERT_EQ(run.status, 0) << run.err;
            const VideoFileFacts video = ReadVideoFile(output, {scene.times[0], scene.times[1]});
            ASSERT_EQ(video.pictures.size(), 2u);
            for (const auto& [own, other] : {std::pair{scene.times[0], scene.times[1]}, {scene.times[1], scene.times[0]}}) {
                const double match = PictureSnr(video.pictures.at(own), pngs[own]);
                EXPECT_GT(match, 30.0) << "frame " << own;
                if (scene.apart) EXPECT_GT(match, PictureSnr(video.pictures.at(own), pngs[other]) + 10.0) << "frame " << own;
            }
        }
    }
}

// No music: no audio track. Music that cannot be decoded: named on standard error, and the video
// goes without it, as the player plays on in silence.
TEST(VideoRender, WithoutMusicThatPlaysThereIsNoAudioTrack) {
    TemporaryDirectory directory;
    const std::vector<std::uint8_t> notMusic = {'n', 'o', 't', ' ', 'm', 'u', 's', 'i', 'c'};
    const struct {
        const char* name;
        std::vector<std::uint8_t> document;
        const char* said;  // on standard error, or nothing
    } cases[] = {{"silent", PictureWithMusicBytes({}), nullptr},
                 {"broken", PictureWithMusicBytes({MusicItem(notMusic)}), "music item 0 \"C:\\Music\\tone.wav\" cannot be decoded"}};
    for (const auto& c : cases) {
        for (const ContainerCase& container : kContainers) {
            SCOPED_TRACE(std::string(c.name) + container.extension);
            const std::string document = WriteTestFile(directory / (std::string(c.name) + ".scene"), c.document);
            const std::string output = directory / (std::string(c.name) + container.extension);
            const ProgramResult run = Render(document, output, {"--size", "64x48", "--duration", "0.5", "--fps", "10"});
            ASSERT_EQ(run.status, 0) << run.err;
            const auto lines = run.ErrorLines();
            const auto told = std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return !IsProgressLine(line); });
            EXPECT_EQ(told, c.said ? 1 : 0) << run.err;
            if (c.said) EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
            const VideoFileFacts video = ReadVideoFile(output);
            EXPECT_EQ(video.frames, 5u);
            EXPECT_NEAR(video.seconds, 0.5, 0.01);
            EXPECT_EQ(video.audioCodec, "");
        }
    }
}

// Requests the encoder or the file system turns down (the refused ones are in
// refused_command_line_test.cpp) end with status 1 and leave nothing.
TEST(VideoRender, FailedRequestsWriteNothing) {
    TemporaryDirectory directory;
    const std::string document = WriteTestFile(directory / "scene.scene", PictureDocumentBytes({{}}));
    const struct {
        const char* output;
        const char* size;
        const char* said;
    } cases[] = {
        {"out.webm", "161x120", "must be even"},
        {"no-such-folder/out.mp4", "64x48", "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const ProgramResult run = Render(document, directory / c.output, {"--duration", "1", "--size", c.size});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(Names(directory), std::vector<std::string>{"scene.scene"});
    }
}

// A long video stopped part way: the status tells the signal, and neither the video nor its
// temporary file is left.
TEST(VideoRender, SignalsEndARenderLeavingNoFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TemporaryDirectory directory;
        const std::string document = WriteTestFile(directory / "scene.scene", PictureWithMusicBytes({MusicItem(SineWav(0.3))}));
        RunningProgram render(LUMORAPLAY_BINARY,
                              {"render", document, "-o", directory / "long.webm", "--duration", "9000", "--fps", "10",
                               "--size", "64x48"},
                              Headless());
        // The temporary file grows as frames are encoded.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const auto encoding = [&] {
            for (const std::string& name : Names(directory)) {
                if (name.starts_with("long.webm.tmp-") && std::filesystem::file_size(directory / name) > 4096) return true;
            }
            return false;
        };
        while (!encoding() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        render.Signal(signal);
        const ProgramResult run = render.Wait(std::chrono::seconds(20));
        EXPECT_FALSE(run.timedOut) << "the render went on after the signal";
        EXPECT_EQ(run.status, 128 + signal) << run.err;
        EXPECT_EQ(Names(directory), std::vector<std::string>{"scene.scene"});
    }
}

// Away from a terminal, progress is a line at each tenth; --quiet says nothing. One frame shows
// no progress.
TEST(VideoRender, ProgressIsPlainLinesAndQuietSilencesIt) {
    TemporaryDirectory directory;
    const std::string document = WriteTestFile(directory / "scene.scene", PictureDocumentBytes({{}}));
    const ProgramResult sequence = Render(document, directory / "f-%02d.png", {"--frames", "20", "--size", "32x24"});
    ASSERT_EQ(sequence.status, 0) << sequence.err;
    std::vector<std::string> expected;
    for (int tenth = 1; tenth <= 10; ++tenth) {
        expected.push_back("lumoraplay: rendered " + std::to_string(tenth * 10) + "% (" + std::to_string(tenth * 2) +
                           " of 20 frames)");
    }
    EXPECT_EQ(sequence.ErrorLines(), expected);

    const ProgramResult quiet =
        Render(document, directory / "q.mp4", {"--duration", "2", "--fps", "10", "--size", "32x24", "--quiet"});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    const ProgramResult single = Render(document, directory / "one.png", {"--size", "32x24"});
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(single.err, "");
}

}  // namespace
