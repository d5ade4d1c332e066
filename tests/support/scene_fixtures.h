#pragma once
// Documents of picture slides for layer, slide-show and command-line tests, made with the writer,
// with music items where a test plays music.
// Pictures are PNGs of four coloured quadrants: red top-left, green top-right, blue bottom-left,
// white bottom-right.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene/scene_document.h"

struct SlideSetup {
    std::uint32_t pictureWidth = 64;
    std::uint32_t pictureHeight = 64;
    std::uint32_t fadeIn = 1;    // seconds
    std::uint32_t fadeOut = 1;   // seconds
    std::uint32_t showTime = 10; // seconds
    // One TestGenerator per entry, in order; true makes its object read the scene.
    std::vector<bool> readers;
    // A picture of this one colour (0xRRGGBB) in place of the quadrants.
    std::optional<std::uint32_t> colour;
};

inline constexpr std::uint32_t kQuadrantColours[4] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu};

// RGBA rows of the quadrant picture, or of one colour.
std::vector<std::uint8_t> QuadrantPixels(std::uint32_t width, std::uint32_t height);
std::vector<std::uint8_t> SolidPixels(std::uint32_t width, std::uint32_t height, std::uint32_t colour);

SceneDocument MakePictureDocument(const std::vector<SlideSetup>& slides);
std::vector<std::uint8_t> PictureDocumentBytes(const std::vector<SlideSetup>& slides);

// A music item holding `bytes` under the stored path `path`.
std::shared_ptr<AudioItem> MusicItem(const std::vector<std::uint8_t>& bytes,
                                     std::u16string path = u"C:\\Music\\tone.wav");

// One picture slide of `slide` with `music` in order (none: no audio item).
SceneDocument MakePictureDocumentWithMusic(const std::vector<std::shared_ptr<AudioItem>>& music,
                                           const SlideSetup& slide = {});
std::vector<std::uint8_t> PictureWithMusicBytes(const std::vector<std::shared_ptr<AudioItem>>& music,
                                                const SlideSetup& slide = {});
