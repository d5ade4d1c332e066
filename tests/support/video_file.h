#pragma once
// Reads a video file back with libavformat and libavcodec, as any player would: its streams, how
// many frames it holds, how long it lasts and where its key frames are, chosen frames as RGBA (converted with the colour
// matrix and range the stream is tagged with), and how loud its audio is.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/image/decoded_image.h"

namespace test_support {

struct VideoFileFacts {
    std::string container;   // libavformat's name of the demuxer ("matroska,webm", "mov,mp4,...")
    std::string videoCodec;  // "vp9", "h264"
    std::string audioCodec;  // empty without an audio track
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t frames = 0;   // pictures decoded
    double seconds = 0.0;     // the container's duration
    float audioPeak = 0.0f;   // the largest decoded sample, 0 to 1
    double audioSeconds = 0.0;  // decoded samples / rate
    std::vector<double> keyFrameSeconds;  // the presentation times of the packets flagged key, in file order
    std::map<std::size_t, platform::image::DecodedImage> pictures;  // the frames asked for, by number
};

// Decodes the whole file. A file that cannot be read fails the calling test.
VideoFileFacts ReadVideoFile(const std::string& path, const std::set<std::size_t>& pictureFrames = {});

// The peak signal-to-noise ratio of two RGBA pictures of one size over red, green and blue, in dB.
double PictureSnr(const platform::image::DecodedImage& a, const platform::image::DecodedImage& b);

}  // namespace test_support
