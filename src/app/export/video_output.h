#pragma once
// A render's video file: each frame drawn goes to the encoder with the music heard while it shows
// (os/video/video_encoder.h says which codecs, how frames and samples are timed, and how the
// file appears only when complete).
//
// At F frames a second frame n (from 0) shows from n / F to (n + 1) / F seconds. Once it is
// written the audio track holds the music up to sample round((n + 1) x kMixRate / F), so the
// sound keeps to the pictures within half a sample and ends with the last frame.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/export/music_mixdown.h"
#include "os/video/video_encoder.h"

class VideoOutput {
public:
    // Starts the video `settings` describe, with an audio track of `music` when it is audible
    // (settings.withAudio is set from that); null, saying why in `error`, when it cannot.
    static std::unique_ptr<VideoOutput> Open(os::video::VideoSettings settings,
                                             std::unique_ptr<MusicMixdown> music, std::string& error);

    // The next frame (RGBA rows, top-down, of the video's size) and the music that goes with it.
    bool Write(std::span<const std::uint8_t> rgbaRowsTopDown, std::string& error);
    // Completes the file and puts it in place.
    bool Finish(std::string& error);

private:
    VideoOutput(std::unique_ptr<os::video::VideoEncoder> encoder, std::unique_ptr<MusicMixdown> music,
                double framesPerSecond);

    std::unique_ptr<os::video::VideoEncoder> encoder_;
    std::unique_ptr<MusicMixdown> music_;  // null: no audio track
    double framesPerSecond_;
    std::uint64_t frames_ = 0;   // written so far
    std::uint64_t samples_ = 0;  // stereo samples of music written so far
    std::vector<float> audio_;   // music on its way to the encoder, reused
};
