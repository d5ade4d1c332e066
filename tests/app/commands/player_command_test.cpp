// The player end to end: headless renders of documents the tests write, start-up failures, the
// packed player and its quit signal. Renders are small and sampled by region, with a tolerance
// for filtering at the edges between regions.

#include <gtest/gtest.h>

#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/files/file_io.h"
#include "support/build_paths.h"
#include "support/disk_audio.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/test_files.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;

std::string WriteDocument(const TemporaryDirectory& directory, const std::vector<SlideSetup>& slides) {
    return WriteTestFile(directory / "scene.scene", PictureDocumentBytes(slides));
}

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const platform::image::DecodedImage& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

void ExpectColour(Rgb actual, std::uint32_t rgb, int tolerance, const std::string& where) {
    EXPECT_NEAR(actual.r, static_cast<int>((rgb >> 16) & 0xFF), tolerance) << where;
    EXPECT_NEAR(actual.g, static_cast<int>((rgb >> 8) & 0xFF), tolerance) << where;
    EXPECT_NEAR(actual.b, static_cast<int>(rgb & 0xFF), tolerance) << where;
}

// A 200 x 100 picture on a 160 x 120 frame: stretched, each quadrant fills a quarter of the frame.
TEST(PlayerRender, PictureIsStretchedOverTheWholeFrame) {
    TemporaryDirectory directory;
    const std::string document = WriteDocument(directory, {{.pictureWidth = 200, .pictureHeight = 100}});
    const std::string frame = directory / "frame.png";
    const ProgramResult run = RunLumoraplay({"render", document, "-o", frame, "--size", "160x120"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, frame + "\n");
    const auto image = ReadPicture(frame);
    ASSERT_EQ(image.width, 160u);
    ASSERT_EQ(image.height, 120u);
    const std::array<std::pair<std::uint32_t, std::uint32_t>, 4> quarters = {{{0, 0}, {80, 0}, {0, 60}, {80, 60}}};
    for (std::size_t q = 0; q < 4; ++q) {
        // Every pixel of the quarter but a 2-pixel seam along the inner edges.
        for (std::uint32_t y = quarters[q].second + (q >= 2 ? 2 : 0); y < quarters[q].second + 58 + (q >= 2 ? 2 : 0); y += 7) {
            for (std::uint32_t x = quarters[q].first + (q % 2 ? 2 : 0); x < quarters[q].first + 78 + (q % 2 ? 2 : 0); x += 7) {
                ExpectColour(PixelAt(image, x, y), kQuadrantColours[q], 4,
                             "quarter " + std::to_string(q) + " at " + std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
}

// Two slides of fade-in 1, show time 1, fade-out 1 s. The first update (t = 0) starts slide 0 as
// if it had faded in from t = -1: it is fully visible until t = 1, half faded out at 1.5, black
// at 2; slide 1 then takes over black at 2.1, half faded in at 2.6, fully visible at 3.1.
TEST(PlayerRender, TwoSlidesFadeThroughBlackAtTheirTimes) {
    TemporaryDirectory directory;
    const SlideSetup slide{.pictureWidth = 32, .pictureHeight = 32, .fadeIn = 1, .fadeOut = 1, .showTime = 1};
    const std::string document = WriteDocument(directory, {slide, slide});
    const ProgramResult run = RunLumoraplay(
        {"render", document, "-o", directory / "f%03d.png", "--size", "64x48", "--fps", "10", "--frames", "32"});
    ASSERT_EQ(run.status, 0) << run.err;
    const struct {
        int frame;
        double visible;  // 1 - fade level
    } expected[] = {{5, 1.0}, {15, 0.5}, {20, 0.0}, {21, 0.0}, {26, 0.5}, {31, 1.0}};
    for (const auto& e : expected) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.png", e.frame);
        const auto image = ReadPicture(directory / name);
        ASSERT_EQ(image.width, 64u);
        const Rgb white = PixelAt(image, 48, 36);  // inside the white quarter
        EXPECT_NEAR(white.r, 255.0 * e.visible, 3.0) << "frame " << e.frame;
        EXPECT_NEAR(white.g, 255.0 * e.visible, 3.0) << "frame " << e.frame;
    }
}

TEST(PlayerStartup, DocumentsThatCannotPlayEndWithTheMessageAndStatusOne) {
    TemporaryDirectory directory;
    auto bytes = PictureDocumentBytes({{}});
    std::string error;
    const std::string truncated = directory / "truncated.scene";
    ASSERT_TRUE(platform::WriteWholeFile(truncated, std::span(bytes).first(bytes.size() / 2), error));
    // The layer's class name, renamed in place to one no registry knows.
    const std::u16string from = u"DS_2D_Light";
    auto unknown = bytes;
    const auto* start = reinterpret_cast<const std::uint8_t*>(from.data());
    const auto found = std::search(unknown.begin(), unknown.end(), start, start + from.size() * 2);
    ASSERT_NE(found, unknown.end());
    found[0] = 'X';
    const std::string unknownLayer = directory / "unknown-layer.scene";
    ASSERT_TRUE(platform::WriteWholeFile(unknownLayer, unknown, error));
    const std::string noSlides = directory / "no-slides.scene";
    ASSERT_TRUE(platform::WriteWholeFile(noSlides, PictureDocumentBytes({}), error));

    const struct {
        std::string program;
        std::vector<std::string> arguments;
        const char* reason;
        bool wrongFormat;  // a document that does not read, rather than none to read
    } cases[] = {
        {LUMORAPLAY_BARE_BINARY, {}, "carries no scene document", false},
        {LUMORAPLAY_BINARY, {"/nonexistent/scene.scene"}, "cannot open /nonexistent/scene.scene", false},
        {LUMORAPLAY_BINARY, {truncated}, "truncated at byte", true},
        {LUMORAPLAY_BINARY, {"play", unknownLayer}, "XS_2D_Light", true},
        {LUMORAPLAY_BINARY, {noSlides}, "no slide", true},
        {LUMORAPLAY_BINARY, {"render", truncated, "-o", directory / "x.png"}, "truncated at byte", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const ProgramResult run = RunProgram(c.program, c.arguments, Headless());
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err.find("Cannot open file: Wrong file format.") != std::string::npos, c.wrongFormat) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
}

// The largest absolute 16-bit sample of a raw capture.
int Peak(const std::vector<std::uint8_t>& raw) {
    int peak = 0;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(raw[i] | (raw[i + 1] << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

// A packed player plays its own document, in its own window size, with its music (captured by
// SDL's disk audio driver), until SIGTERM ends it cleanly.
TEST(PackedPlayer, PlaysItsDocumentAndMusicUntilTold) {
    TemporaryDirectory directory;
    const std::string document = WriteTestFile(directory / "scene.scene", PictureWithMusicBytes({MusicItem(SineWav(0.3))}));
    const std::string player = directory / "player";
    const ProgramResult pack = RunLumoraplay({"pack", document, "-o", player, "--size", "96x64"});
    ASSERT_EQ(pack.status, 0) << pack.err;

    // Started with no document, the player's render takes the window size it carries.
    const ProgramResult render = RunProgram(player, {"render", document, "-o", directory / "carried.png"}, Headless());
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(ReadPicture(directory / "carried.png").width, 96u);

    const std::string captured = directory / "audio.raw";
    RunningProgram playing(player, {},
                           {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", captured}});
    // The disk driver writes in real time, however busy the machine: wait for the tone to be heard.
    const auto heard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (RecentPeak(captured, 0.25) <= 32767 / 4 && std::chrono::steady_clock::now() < heard) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(playing.Running()) << "the player ended on its own";
    playing.Signal(SIGTERM);
    const ProgramResult ended = playing.Wait(std::chrono::seconds(10));
    ASSERT_FALSE(ended.timedOut) << "the player did not end after SIGTERM";
    EXPECT_EQ(ended.status, 0) << ended.err;

    EXPECT_GT(Peak(ReadTestFile(captured)), 32767 / 4);  // the tone at full volume, not the silent start
}

}  // namespace
