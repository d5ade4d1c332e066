// The 3D objects as the player draws them: documents written with our writer, rendered headless
// by `lumoraplay render` over a dark 1600 x 1200 picture, with the shared library's meshes and
// pictures, and the frames examined by region.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "generators/objects3d/clock_generator.h"
#include "generators/objects3d/falling_mesh_generator.h"
#include "generators/objects3d/object_math.h"
#include "platform/crt/local_time.h"
#include "support/effect_scenes.h"
#include "support/render_command_run.h"
#include "support/scoped_environment.h"

namespace {

constexpr std::uint32_t kPictureWidth = 1600;
constexpr std::uint32_t kPictureHeight = 1200;
const WideString kLibrary = u"common_res.dll";

std::vector<std::uint8_t> DarkDocument(std::unique_ptr<Generator> generator) {
    std::vector<std::unique_ptr<Generator>> generators;
    generators.push_back(std::move(generator));
    const auto picture = effect_scene::MakePicture(kPictureWidth, kPictureHeight, [](auto, auto) { return 0x0C0C0Cu; });
    return effect_scene::EffectSceneBytes(picture, std::move(generators));
}

struct Frame {
    int width = 0;
    std::vector<std::uint8_t> rgba;
    int Channel(int x, int y, int c) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c]; }
    double Luminance(int x, int y) const {
        return (0.299 * Channel(x, y, 0) + 0.587 * Channel(x, y, 1) + 0.114 * Channel(x, y, 2)) / 255.0;
    }
};

std::vector<Frame> Render(const std::vector<std::uint8_t>& document, const RenderRequest& request) {
    std::vector<Frame> frames;
    for (auto& image : RenderDocument(document, request)) {
        frames.push_back({static_cast<int>(image.width), std::move(image.pixels)});
    }
    return frames;
}

// --- The clock: 800 picture pixels across in the middle of the picture, rendered at half size.

constexpr int kOutWidth = 800;
constexpr int kOutHeight = 600;
constexpr double kDialRadius = 200.0;  // output pixels

std::vector<std::uint8_t> ClockDocument() {
    PicturePlacement picture;
    picture.pictureWidth = kPictureWidth;
    picture.pictureHeight = kPictureHeight;
    auto clock = std::make_unique<ClockGenerator>(picture);
    clock->name = u"Clock";
    clock->size.StoredValue() = 800;
    return DarkDocument(std::move(clock));
}

// Degrees between two directions on the dial, 0 to 180.
double Apart(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// The darkest point along the direction `degrees` (clockwise from twelve) between a fifth and two
// fifths of the dial's radius, where the face is plain ivory but for the hands.
double DarkestAlong(const Frame& frame, double degrees) {
    const double radians = degrees * 3.14159265358979 / 180.0;
    double darkest = 1.0;
    for (double reach = 0.2; reach <= 0.4; reach += 0.02) {
        const int x = static_cast<int>(std::lround(kOutWidth / 2.0 + std::sin(radians) * reach * kDialRadius));
        const int y = static_cast<int>(std::lround(kOutHeight / 2.0 - std::cos(radians) * reach * kDialRadius));
        darkest = std::min(darkest, frame.Luminance(x, y));
    }
    return darkest;
}

struct ClockView {
    Frame frame;
    double hour = 0.0;    // the angles the hands should show, degrees
    double minute = 0.0;
};

// Degrees clockwise from twelve: the hour hand goes round in 12 hours (30 degrees an hour, half a
// degree a minute), the minute hand in an hour (6 degrees a minute, a tenth of a degree a second).
double HourHandAt(const crt::LocalTimeOfDay& time) { return (time.hours % 12) * 30.0 + time.minutes * 0.5; }
double MinuteHandAt(const crt::LocalTimeOfDay& time) { return time.minutes * 6.0 + time.seconds * 0.1; }

ClockView RenderClockIn(const std::vector<std::uint8_t>& document, const char* zone) {
    test_support::ScopedEnvironment environment("TZ", std::string(zone));
    const auto now = crt::LocalTimeNow();
    EXPECT_TRUE(now.has_value());
    auto frames = Render(document, {kOutWidth, kOutHeight, 0.5, 2, 30.0});
    if (!now || frames.empty()) return {};
    return {std::move(frames.front()), HourHandAt(*now), MinuteHandAt(*now)};
}

// Six hours apart, the hour hands point opposite ways: each render shows its own zone's hour hand
// and not the other's (where the minute hand is not in the way).
TEST(ClockRender, HandsShowTheLocalTimeOfTheZoneTheEnvironmentNames) {
    const auto document = ClockDocument();
    const ClockView zones[] = {RenderClockIn(document, "UTC0"), RenderClockIn(document, "XST-6")};
    ASSERT_FALSE(zones[0].frame.rgba.empty());
    ASSERT_FALSE(zones[1].frame.rgba.empty());
    EXPECT_NEAR(Apart(zones[0].hour, zones[1].hour), 180.0, 1.0);
    EXPECT_GT(zones[0].frame.Luminance(kOutWidth / 2 - 140, kOutHeight / 2), 0.6) << "no dial";  // between numerals and track
    for (int shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown == 0 ? "UTC" : "UTC+6");
        const ClockView& view = zones[shown];
        const double own = view.hour, other = zones[1 - shown].hour;
        if (Apart(own, view.minute) > 20.0) EXPECT_LT(DarkestAlong(view.frame, own), 0.45) << "no hour hand";
        if (Apart(other, view.minute) > 20.0) EXPECT_GT(DarkestAlong(view.frame, other), 0.6) << "a hand where none is";
    }
}

// --- Falling leaves: the library's leaf straight down the picture, rendered at a fifth of its size.

std::vector<std::uint8_t> LeavesDocument() {
    auto leaves = std::make_unique<FallingMeshGenerator>();
    leaves->name = u"Leaves";
    leaves->copies.StoredValue() = 60;
    leaves->meshFile.library = kLibrary;
    leaves->meshFile.resourceId = 91;
    leaves->textureFile.library = kLibrary;
    leaves->textureFile.resourceId = 92;
    leaves->fallSettings.fallSize.StoredValue() = 60;
    leaves->fallSettings.direction.SetAngle(270);
    leaves->fallSettings.tumbleSpeed.StoredValue() = 10;
    return DarkDocument(std::move(leaves));
}

// Mean difference of the red channel between `later` and `earlier` moved down by dy.
double DifferenceAfterShift(const Frame& earlier, const Frame& later, int dy, int height) {
    double sum = 0.0;
    int n = 0;
    for (int y = 20; y < height - 20; ++y) {
        for (int x = 0; x < later.width; ++x) {
            sum += std::abs(later.Channel(x, y, 0) - earlier.Channel(x, y - dy, 0));
            ++n;
        }
    }
    return sum / n;
}

// A tenth of a second moves every leaf 17 to 33 picture pixels down: 3 to 7 output pixels.
TEST(FallingLeavesRender, LeavesMoveDownBetweenFrames) {
    constexpr int kHeight = 240;
    const auto frames = Render(LeavesDocument(), {320, kHeight, 1.0, 2, 10.0});
    ASSERT_EQ(frames.size(), 2u);
    int leafPixels = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < 320; ++x) leafPixels += frames[0].Channel(x, y, 0) > 80 ? 1 : 0;
    }
    EXPECT_GT(leafPixels, 200) << "hardly any leaf is drawn";
    int best = 0;
    for (int dy = 1; dy <= 10; ++dy) {
        if (DifferenceAfterShift(frames[0], frames[1], dy, kHeight) < DifferenceAfterShift(frames[0], frames[1], best, kHeight)) {
            best = dy;
        }
    }
    EXPECT_GE(best, 3);
    EXPECT_LE(best, 7);
}

}  // namespace
