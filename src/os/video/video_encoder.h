#pragma once
// The video file writer: RGBA frames and, when asked, one stereo audio track, encoded with
// libavcodec and written by libavformat into a WebM or MP4 file. Nothing is piped to another
// program.
//
// Containers and codecs, chosen by the extension of the file's name (either case)
//   .webm  VP9 (libvpx-vp9): realtime deadline, speed 8, row multithreading, constant quality 30;
//          Opus (libopus) at 128 kbit/s, or Vorbis (libvorbis) when libopus is missing
//   .mp4   H.264 (libx264): preset veryfast, constant rate factor 20; AAC (libavcodec's own) at
//          160 kbit/s. The index is written at the end of the file.
//
// Pictures
//   Frames come as opaque RGBA rows, top-down, of the size given at Open. libswscale converts them
//   to yuv420p with the BT.709 matrix, limited range, and the streams are tagged so (BT.709
//   primaries and transfer). 4:2:0 halves the chroma both ways, so both sides must be even: odd
//   sides are refused at Open (the error names the nearest even size below).
//   A key frame comes at least every 2 seconds.
//
// Timestamps
//   The frame rate is held as the nearest fraction to the rate given (29.97 is 2997/100). Frame i
//   has the presentation time i / rate and lasts 1 / rate, so n frames make a video of n / rate
//   seconds. Audio sample j has the time j / kMixRate; the audio given is the audio written, so a
//   track the length of the video ends with it. Nothing is shifted to make times non-negative:
//   MP4 starts both streams at 0 (its edit list hides AAC's priming samples), while WebM, as
//   libavformat 59 writes and reads Opus' pre-skip, starts the sound 6.5 ms before the first frame.
//
// Audio
//   Interleaved stereo float samples at kMixRate (48 kHz) in pieces of any length, converted by
//   libswresample to the encoder's sample format and cut into its frames. The last frame is
//   shorter, or filled out with silence for an encoder that takes only whole frames.
//
// The file
//   Written under a temporary name beside its own and renamed into place by Finish
//   (platform/files/replacing_file.h). An encoder destroyed before Finish succeeds removes the
//   temporary file: a failed or interrupted render leaves nothing at the name.
//
// Refused at Open, with a message saying why
//   A name ending in anything but .webm or .mp4; an encoder the installed libavcodec lacks (named);
//   odd sides or sides under 2; a frame rate that is not a positive number; a file that cannot be
//   created. Later, a frame of another size than given and audio for a video without a track.
//
// Diagnostics
//   libav's own log is kept off standard error; its last error message is added to the errors
//   reported here.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace os::video {

// The audio the encoder takes: stereo, interleaved float, at 48000 samples a second.
inline constexpr int kMixRate = 48000;
inline constexpr int kMixChannels = 2;

enum class Container : std::uint8_t { WebM, Mp4 };

// The container a file name asks for by its extension; nothing for any other.
std::optional<Container> ContainerFor(std::string_view path);

struct VideoSettings {
    std::string path;  // the file to write; its extension chooses the container
    std::uint32_t width = 0;   // pixels, even
    std::uint32_t height = 0;  // pixels, even
    double framesPerSecond = 30.0;
    bool withAudio = false;  // an audio track, filled by WriteAudio
};

class VideoEncoder {
public:
    // Sets up the encoders and starts the file. Null, saying why in `error`, when the extension,
    // the size or the rate is refused, an encoder is missing or fails to open, or the file cannot
    // be written.
    static std::unique_ptr<VideoEncoder> Open(const VideoSettings& settings, std::string& error);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Encodes the next frame: width x height x 4 bytes of RGBA. False, saying why, when the size
    // does not match or encoding or writing fails.
    bool WriteFrame(std::span<const std::uint8_t> rgbaRowsTopDown, std::string& error);
    // Encodes the next audio samples (interleaved stereo at kMixRate). Without an audio track,
    // false.
    bool WriteAudio(std::span<const float> interleavedStereo, std::string& error);
    // Encodes what the encoders hold back, completes the file and renames it into place.
    bool Finish(std::string& error);

private:
    struct Streams;
    explicit VideoEncoder(std::unique_ptr<Streams> streams);

    std::unique_ptr<Streams> streams_;
};

}  // namespace os::video
