#pragma once
// Decodes a music file held in memory, with libavformat and libavcodec, into the samples the
// video encoder takes: interleaved stereo float at kMixRate (video_encoder.h), piece by piece.
//
//   Formats: those of the music the player plays that libavformat reads: WAV, AIFF, Ogg (Vorbis,
//     Opus, FLAC), MP3, FLAC, and tracker modules through libopenmpt. Only these are probed, so
//     no file can make libavformat open another file or a network address, as playlist formats
//     would. MIDI has no decoder here.
//   The first audio stream is decoded, the others are skipped.
//   Resampling: libswresample from the file's rate, layout and sample format; a mono track is
//     heard at its full level on both sides, as the player plays it; more than two channels are
//     mixed down by libswresample's standard matrix.
//   Codecs: only the decoders those formats need for such music (PCM, Microsoft and IMA ADPCM,
//     MP3, Vorbis, Opus, FLAC); a file naming another codec is refused at Open.
//   Errors: a packet the decoder refuses is skipped; a read error, a decoder that fails on what
//     it was given, or a sample rate outside 1 kHz to 768 kHz ends the track as its end does.
//   Memory: the file's bytes are read in place (the caller keeps them while the decoder lives),
//     and no more is decoded than Read asks for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace os::video {

class MusicDecoder {
public:
    // Null, saying why in `error`, when the bytes are not a music file of the formats above or
    // hold no audio that decodes.
    static std::unique_ptr<MusicDecoder> Open(std::span<const std::uint8_t> file, std::string& error);
    ~MusicDecoder();
    MusicDecoder(const MusicDecoder&) = delete;
    MusicDecoder& operator=(const MusicDecoder&) = delete;

    // Fills `interleavedStereo` with the next samples; returns how many stereo samples it wrote,
    // fewer than it holds only at the end of the track.
    std::size_t Read(std::span<float> interleavedStereo);

private:
    struct Decoding;
    explicit MusicDecoder(std::unique_ptr<Decoding> decoding);

    std::unique_ptr<Decoding> decoding_;
};

}  // namespace os::video
