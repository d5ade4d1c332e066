#pragma once
// lumoraplay frames --channel FD --size WxH [DOCUMENT | --playlist FOLDER]: draws a document, or
// the scene documents of a folder one after another, headless at the given size and frame-rate
// cap, and hands every frame over shared memory to the program at the other end of the channel
// (app/desktop/frame_share_wallpaper.h): what a desktop shell's wallpaper plugin starts. It stands
// still while the other end says the frames show nowhere and under the idle rules, and ends when
// the other end closes.

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "app/desktop/frame_share_wallpaper.h"
#include "app/desktop/wallpaper_options.h"

struct FramesOptions {
    WallpaperOptions wallpaper;  // the document, frame rate, sound, idle rules, --verbose
    FrameShareRequest request;
    std::optional<std::string> playlist;  // a folder of scene documents, over the document
    std::chrono::seconds interval{600};   // each playlist document's time on show
    bool shuffle = false;
};

// 0 once the other end closes or a quit signal arrives; 1 when nothing can be played (said on
// `err` and on the channel) or the channel is not one.
int RunFrames(FramesOptions options, std::ostream& err);
