#pragma once
// The demo scene's own assets, made by code: nothing is downloaded or copied.

#include <cstdint>
#include <vector>

// A landscape at dusk: sky, sun, two mountain ranges, a lake and a grassy shore. RGBA rows,
// top-down.
std::vector<std::uint8_t> LandscapePixels(std::uint32_t width, std::uint32_t height);

// The lake of the landscape as a mask: white, opaque over the water and transparent elsewhere,
// with a soft edge. RGBA rows, top-down.
std::vector<std::uint8_t> LakeMaskPixels(std::uint32_t width, std::uint32_t height);

// A short, seamlessly looping tune as a 16-bit mono WAV file.
std::vector<std::uint8_t> DemoMusicWav();
