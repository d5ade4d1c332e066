#pragma once
// Documents of one slide whose layer is a water layer, made with the writer, and the player that
// renders them headless.

#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include "document/file_data.h"
#include "document/guid.h"
#include "layers/picture_layer.h"
#include "support/effect_scenes.h"

namespace water_test {

using effect_scene::MakePicture;
using effect_scene::Picture;

struct GuidFile {
    Guid guid;
    FileData file;
};

// One slide showing `picture` (stored as "water.png") through `layer`, with `guidFiles` in the
// resource record.
std::vector<std::uint8_t> LayerSceneBytes(std::shared_ptr<PictureLayer> layer, const Picture& picture,
                                          std::vector<GuidFile> guidFiles = {});

// A DDS file of width x height V8U8 texels, each (du, dv) from `texel(x, y)`.
FileData BumpMapFile(std::uint32_t width, std::uint32_t height,
                     const std::function<std::pair<std::int8_t, std::int8_t>(std::uint32_t, std::uint32_t)>& texel);

// One frame as the player shows it: opaque RGBA rows, top-down.
struct Frame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;

    int Channel(int x, int y, int c) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c]; }
};

// Plays the document headless at `width` x `height` and `fps` frames per second and returns the
// frames whose numbers (from 1) are listed; a player that cannot start fails the test.
std::vector<Frame> PlayFrames(const std::vector<std::uint8_t>& document, std::uint32_t width, std::uint32_t height,
                              double fps, const std::vector<int>& wanted);

}  // namespace water_test
