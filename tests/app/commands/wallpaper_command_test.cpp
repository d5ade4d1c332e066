// The wallpaper command's words: X window ids as tools print them, and the layer and scaling
// names, which the autostart entry writes back onto a command line and must read again.

#include <gtest/gtest.h>

#include "app/commands/wallpaper_command.h"

namespace {

TEST(WallpaperWords, WindowIdsAreDecimalOrHexadecimalAndFitInTwentyNineBits) {
    EXPECT_EQ(ParseWindowId("4194311"), 4194311u);
    EXPECT_EQ(ParseWindowId("0x400007"), 0x400007u);
    EXPECT_EQ(ParseWindowId("0X1FFFFFFF"), 0x1fffffffu);
    for (const char* bad : {"", "0", "0x", "-5", "12a", "0x20000000", "99999999999999999999999"}) {
        EXPECT_FALSE(ParseWindowId(bad)) << bad;
    }
}

TEST(WallpaperWords, EveryLayerAndScalingReadsBackFromItsNameAndOtherWordsAreRefused) {
    using os::desktop::WaylandLayer;
    for (const WaylandLayer layer : {WaylandLayer::Background, WaylandLayer::Bottom, WaylandLayer::Top, WaylandLayer::Overlay}) {
        EXPECT_EQ(ParseLayer(LayerName(layer)), layer) << LayerName(layer);
    }
    for (const PictureScaling scaling : {PictureScaling::Stretch, PictureScaling::Fit, PictureScaling::Fill}) {
        EXPECT_EQ(ParsePictureScaling(PictureScalingName(scaling)), scaling) << PictureScalingName(scaling);
    }
    for (const char* bad : {"", "Background", "desktop", "stretched", "FIT"}) {
        EXPECT_FALSE(ParseLayer(bad)) << bad;
        EXPECT_FALSE(ParsePictureScaling(bad)) << bad;
    }
}

}  // namespace
