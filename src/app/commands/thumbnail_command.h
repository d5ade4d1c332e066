#pragma once
// lumoraplay thumbnail INPUT OUTPUT [SIZE]: the thumbnailer file managers call (input path,
// output path, size in pixels): a PNG of the scene's first slide once it has faded in, SIZE
// pixels wide and three quarters of that high (the player's window shape), drawn headless.

#include <cstdint>
#include <ostream>
#include <string>

struct ThumbnailOptions {
    std::string document;
    std::string output;
    std::uint32_t size = 256;  // pixels, the thumbnail's width
};

// 0 when the thumbnail was written; 1 when the document cannot be read or played.
int RunThumbnail(const ThumbnailOptions& options, std::ostream& err);
