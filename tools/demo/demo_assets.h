#pragma once
// The demo scene's own assets, made by code: nothing is downloaded or copied. make_demo_assets
// writes them as the files that the demo's description, assets/demo/scene.json, names. Pictures
// are RGBA rows, top-down; each picture is painted in a file of its own.

#include <cstdint>
#include <vector>

// The size of the demo's pictures, and of the smaller copy of the landscape that the crystal ball
// and the code show.
inline constexpr std::uint32_t kDemoPictureWidth = 1600;
inline constexpr std::uint32_t kDemoPictureHeight = 1200;
inline constexpr std::uint32_t kDemoSmallWidth = 800;
inline constexpr std::uint32_t kDemoSmallHeight = 600;

// A landscape at dusk: sky, sun, two mountain ranges, a lake and a grassy shore.
std::vector<std::uint8_t> LandscapePixels(std::uint32_t width, std::uint32_t height);

// The lake of the landscape as a mask for the waves over it: a DDS picture (A8R8G8B8), white,
// opaque over the water and transparent elsewhere, with a soft edge.
std::vector<std::uint8_t> LakeMaskDds(std::uint32_t width, std::uint32_t height);

// A night pond under the moon and the stars, between dark hills and a grassy bank.
std::vector<std::uint8_t> NightPondPixels(std::uint32_t width, std::uint32_t height);

// An autumn garden: a stone tower with a recess for a clock, a tree in autumn colours and a
// meadow of flowers; kDemoPictureWidth x kDemoPictureHeight, which its geometry is drawn for.
std::vector<std::uint8_t> AutumnGardenPixels();

// A starry night over dark hills, its sky warmed from below by the glow of a fire.
std::vector<std::uint8_t> NightFirePixels(std::uint32_t width, std::uint32_t height);

// A mountain lake in the morning: snowy peaks and the forest of the far shore over deep water
// from 0.6 of the picture's height down, which the lake layer covers with their mirror image.
std::vector<std::uint8_t> MountainLakePixels(std::uint32_t width, std::uint32_t height);

// The mountain lake's ripple map: the slope of long, low waves as a seamless 256 x 256 DDS
// picture of signed two-channel texels (V8U8).
std::vector<std::uint8_t> LakeRipplesDds();

// A shallow pond seen from above: sand, pebbles and fallen leaves on its bed.
std::vector<std::uint8_t> PondPixels(std::uint32_t width, std::uint32_t height);

// A short, seamlessly looping tune as a 16-bit mono WAV file.
std::vector<std::uint8_t> DemoMusicWav();
