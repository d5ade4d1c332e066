#pragma once
// lumoraplay thumbnail INPUT OUTPUT [SIZE]: the thumbnailer file managers call (input path,
// output path, size in pixels): a PNG of the scene's first slide once it has faded in, SIZE
// pixels wide and three quarters of that high (the player's window shape), drawn headless.
//
// File managers call it on whatever lands in a folder, often in a sandbox where only the output's
// folder is writable, so it keeps to a few bounds whatever the document holds:
//   - the document is read and drawn in a child process that is killed at the time limit, however
//     it is stuck, and the thumbnail then fails;
//   - the pictures it decodes, all together, stay within a budget (at four bytes a pixel): a
//     picture that would go beyond it is refused before it is decoded, and the thumbnail fails;
//   - the picture is written under a temporary name in a folder of its own beside OUTPUT and
//     renamed to OUTPUT once complete; when the thumbnail fails, nothing is left there;
//   - nothing else is written (no shader cache), no sound device is opened and no bus is joined.

#include <cstdint>
#include <ostream>
#include <string>

struct ThumbnailOptions {
    std::string document;
    std::string output;
    std::uint32_t size = 256;           // pixels, the thumbnail's width
    std::uint32_t timeLimit = 10;       // seconds from the start to the thumbnail in place
    std::uint32_t pictureBudget = 256;  // MiB of decoded pictures
};

// 0 when the thumbnail was written; 1 when the document cannot be read or played, does not fit
// in the picture budget or the time limit, or the thumbnail cannot be written; 128 + the signal's
// number when SIGINT or SIGTERM ended it.
int RunThumbnail(const ThumbnailOptions& options, std::ostream& err);
