#pragma once
// Sprite generators as the player draws them: documents of one slide over a dark picture, written
// with our writer and rendered headless by `lumoraplay render`, and the frames examined by region.
// The shared library beside the executable provides its stock pictures.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generators/core/generator.h"
#include "params/resource_link.h"
#include "support/render_command_run.h"

namespace sprite_render {

// A sprite picture the document carries: width x height RGBA pixels, rows top-down.
struct SpritePicture {
    std::u16string path;
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint8_t> rgba;

    // Points `link` at this picture as the document holds it.
    void LinkTo(PictureLink& link) const;
};

// A picture of one colour (RGBA), or of two: `left` on its left half, `right` on its right half.
SpritePicture SolidPicture(const char16_t* path, std::uint32_t width, std::uint32_t height, std::uint32_t rgba);
SpritePicture HalvesPicture(const char16_t* path, std::uint32_t width, std::uint32_t height, std::uint32_t left,
                            std::uint32_t right);

// Points `link` at a picture of the shared library.
void LinkLibraryPicture(PictureLink& link, std::int32_t number);

// A document of one slide: a dark (12, 12, 12) picture of width x height pixels, the generators in
// that order and the sprite pictures they use.
std::vector<std::uint8_t> SpriteDocument(std::uint32_t width, std::uint32_t height,
                                         std::vector<std::unique_ptr<Generator>> generators,
                                         const std::vector<SpritePicture>& pictures = {});

struct Frame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;

    int Channel(int x, int y, int c) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c]; }
    // A pixel brighter than the dark picture: some channel above `threshold`.
    bool Lit(int x, int y, int threshold = 40) const;
};

// Renders the frames `request` asks for and decodes them.
std::vector<Frame> RenderFrames(const std::vector<std::uint8_t>& document, const RenderRequest& request);

}  // namespace sprite_render
