// Fish, birds, fog, static objects and grass as the player draws them: documents over a dark
// 320 x 240 picture rendered at 320 x 240, so that picture and output pixels coincide.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "generators/sprites/bird_generator.h"
#include "generators/sprites/fog_generator.h"
#include "generators/sprites/grass_generator.h"
#include "engine/generators/sprites/sprite_render_scene.h"
#include "generators/sprites/static_object_generator.h"

namespace {

using namespace sprite_render;

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;

template <class Visit>
void ForEachPixel(const Frame& frame, Visit visit) {
    // The sizes are unsigned in Frame but Channel and Lit take int, hence the casts. Rows are
    // visited from the top down.
    for (int y = 0; y < static_cast<int>(frame.height); ++y) {
        for (int x = 0; x < static_cast<int>(frame.width); ++x) visit(x, y);
    }
}

// The mean x of the pixels `select` picks, or NaN when there are none.
double MeanX(const Frame& frame, const std::function<bool(int, int)>& select) {
    double sum = 0.0;
    int count = 0;
    ForEachPixel(frame, [&](int x, int y) {
        if (!select(x, y)) return;
        sum += x;
        ++count;
    });
    // NaN marks "no such pixel", since 0 would be a valid column. It carries through the later
    // subtractions and makes every comparison except != false, so a caller has to test for it with
    // std::isnan.
    return count > 0 ? sum / count : std::nan("");
}

TEST(SpriteFamilyRender, FishAndBirdsMoveAndFaceTheWayTheyGo) {
    // A 2:1 picture with its tail half green and its head half red, facing right.
    const auto picture = HalvesPicture(u"swimmer.tga", 32, 16, 0x00FF00FFu, 0xFF0000FFu);
    // Both makers return a FishGenerator pointer, the bird through its base class, so one body
    // sets up and checks both kinds.
    const std::function<std::unique_ptr<FishGenerator>()> makers[] = {
        [] { return std::make_unique<FishGenerator>(); },
        [] { return std::make_unique<BirdGenerator>(); },
    };
    for (const auto& make : makers) {
        auto swimmer = make();
        SCOPED_TRACE(ToUtf8(swimmer->ClassName()));
        swimmer->name = u"Swimmer";
        swimmer->size.StoredValue() = 40;  // 40 x 20 pixels
        swimmer->maxSpeedX = 150.0f;
        swimmer->maxSpeedY = 0.0f;  // level flight: only the heading matters
        picture.LinkTo(swimmer->image);
        std::vector<std::unique_ptr<Generator>> generators;
        generators.push_back(std::move(swimmer));
        const auto frames = RenderFrames(SpriteDocument(kWidth, kHeight, std::move(generators), {picture}),
                                         {kWidth, kHeight, 0.1, 2, 10.0});
        // A fatal check, because the loop below indexes both frames.
        ASSERT_EQ(frames.size(), 2u);
        double heading[2];
        double centre[2];
        for (int i = 0; i < 2; ++i) {
            const Frame& frame = frames[i];
            // The two tests exclude each other and both reject the dark background, whose channels
            // are 12. Pixels where red and green blend at the middle seam count for neither half
            // unless one colour clearly dominates.
            const auto red = [&](int x, int y) { return frame.Channel(x, y, 0) > 128 && frame.Channel(x, y, 1) < 80; };
            const auto green = [&](int x, int y) { return frame.Channel(x, y, 1) > 128 && frame.Channel(x, y, 0) < 80; };
            // Positive when the red head lies to the right of the green tail. A horizontally
            // mirrored sprite swaps the halves and turns the sign.
            heading[i] = MeanX(frame, red) - MeanX(frame, green);
            centre[i] = MeanX(frame, [&](int x, int y) { return red(x, y) || green(x, y); });
        }
        ASSERT_FALSE(std::isnan(centre[0]) || std::isnan(centre[1])) << "the sprite is off the picture";
        const double moved = centre[1] - centre[0];
        EXPECT_GT(std::fabs(moved), 3.0);
        for (int i = 0; i < 2; ++i) {
            EXPECT_GT(std::fabs(heading[i]), 10.0);  // head and tail a half width apart
            // Only the signs are compared: moving right needs the head on the right, moving left
            // needs it on the left. The check above already keeps the heading well away from 0.
            EXPECT_EQ(heading[i] > 0.0, moved > 0.0) << "frame " << i << " faces away from its motion";
        }
    }
}

TEST(SpriteFamilyRender, FogPulsesButNeverVanishes) {
    auto fog = std::make_unique<FogGenerator>();
    fog->name = u"Fog";
    fog->count.StoredValue() = 4;
    fog->size.StoredValue() = 120;
    fog->phaseSpeed = 1.5f;
    fog->x0 = fog->y0 = 0.25f;  // centres in 80..240 x 60..180
    fog->x1 = fog->y1 = 0.75f;
    const auto puff = SolidPicture(u"puff.tga", 16, 16, 0xFFFFFFFFu);
    puff.LinkTo(fog->image);
    std::vector<std::unique_ptr<Generator>> generators;
    generators.push_back(std::move(fog));
    const auto frames = RenderFrames(SpriteDocument(kWidth, kHeight, std::move(generators), {puff}),
                                     {kWidth, kHeight, 0.0, 20, 10.0});
    double dimmest = 1e9, brightest = 0.0;
    for (const auto& frame : frames) {
        double light = 0.0;
        // Subtracting the background's 12 leaves only the light the fog adds, and the clamp stops
        // darker pixels from cancelling it. Green alone is enough because the puff is white.
        ForEachPixel(frame, [&](int x, int y) { light += std::max(frame.Channel(x, y, 1) - 12, 0); });
        dimmest = std::min(dimmest, light);
        brightest = std::max(brightest, light);
    }
    // Each puff covers about 120 x 120 pixels at an alpha of at least 127 x 0.2.
    EXPECT_GT(dimmest, 4 * 120.0 * 120.0 * 20.0 * 0.2 * 0.5);
    // Fog of constant strength would pass the minimum above; requiring 30 percent more light in
    // the brightest frame is what proves the pulse.
    EXPECT_GT(brightest, 1.3 * dimmest);
}

TEST(SpriteFamilyRender, AStaticObjectStandsStillWhileItsFlameFramesPlay) {
    auto candle = std::make_unique<StaticObjectGenerator>();
    candle->name = u"Candle";
    // extra1 and extra2 give the centre of the object in pixels, here the middle of the 320 x 240
    // picture.
    candle->placement.extra1.StoredValue() = 160;
    candle->placement.extra2.StoredValue() = 120;
    candle->size.StoredValue() = 100;  // the 64 x 128 frames: 50 x 100 pixels
    candle->sequence = 1;
    // A library picture is only linked by number, so SpriteDocument is called below without any
    // sprite pictures.
    LinkLibraryPicture(candle->image, 128);
    std::vector<std::unique_ptr<Generator>> generators;
    generators.push_back(std::move(candle));
    const auto frames = RenderFrames(SpriteDocument(kWidth, kHeight, std::move(generators)),
                                     {kWidth, kHeight, 0.0, 8, 20.0});
    ASSERT_EQ(frames.size(), 8u);
    int changed = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        int lit = 0, outside = 0;
        ForEachPixel(frames[i], [&](int x, int y) {
            if (!frames[i].Lit(x, y)) return;
            ++lit;
            // The box is the 50 x 100 sprite around (160, 120): x from 160 - 25 to 160 + 25 and y
            // from 120 - 50 to 120 + 50, with the far edges excluded.
            if (x < 135 || x >= 185 || y < 70 || y >= 170) ++outside;
        });
        EXPECT_GT(lit, 400) << i;  // a flame of real size
        EXPECT_EQ(outside, 0) << i;
        // Compares whole frames with their predecessor; the first frame has none and is skipped.
        if (i > 0 && frames[i].rgba != frames[i - 1].rgba) ++changed;
    }
    EXPECT_GE(changed, 2);  // new frames every 0.12 s: the flame flickers in place
}

TEST(SpriteFamilyRender, GrassTipsSwayWhileTheirBasesStay) {
    auto grass = std::make_unique<GrassGenerator>();
    grass->name = u"Grass";
    grass->count.StoredValue() = 12;
    grass->size.StoredValue() = 80;  // 10 x 80 pixels standing on the bottom edge
    grass->sway = 15.0f;
    // The 8 x 64 picture is eight times as high as wide, so a blade 80 pixels high is 10 wide.
    const auto blade = SolidPicture(u"blade.tga", 8, 64, 0xFFFFFFFFu);
    blade.LinkTo(grass->image);
    std::vector<std::unique_ptr<Generator>> generators;
    generators.push_back(std::move(grass));
    const auto frames = RenderFrames(SpriteDocument(kWidth, kHeight, std::move(generators), {blade}),
                                     {kWidth, kHeight, 0.0, 10, 5.0});
    ASSERT_EQ(frames.size(), 10u);
    // Counts pixels that are lit in one frame and dark in the other, within rows top to bottom -
    // 1. A mere change of brightness on one side of the threshold does not count.
    const auto differing = [&](const Frame& a, const Frame& b, int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < static_cast<int>(kWidth); ++x) count += a.Lit(x, y) != b.Lit(x, y) ? 1 : 0;
        }
        return count;
    };
    int baseChanges = 0, tipChanges = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // Each frame is compared with the first one. The blades stand on row 240 and reach up to
        // about row 160, so rows 234 to 239 hold the bases and rows 162 to 167 the tips; both
        // bands are six rows high, which makes the counts comparable.
        baseChanges += differing(frames[0], frames[i], 234, 240);
        tipChanges += differing(frames[0], frames[i], 162, 168);
    }
    EXPECT_GT(tipChanges, 200);
    // The bases may change a little. For a straight blade leaning from its bottom edge, the shift
    // 3 pixels up is about 3 / 75, or 4 percent, of the shift 75 pixels up, which stays under the
    // tenth allowed here.
    EXPECT_LT(baseChanges, tipChanges / 10);
}

}  // namespace
