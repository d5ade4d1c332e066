#include "os/video/music_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "os/video/libav_support.h"
#include "os/video/video_encoder.h"

namespace os::video {
namespace {

constexpr int kIoBufferBytes = 1 << 15;
// The demuxers of the music formats the player plays.
constexpr const char* kMusicFormats = "wav,aiff,ogg,mp3,flac,libopenmpt";
// The decoders those formats need for the music the player plays; a file that names any other
// codec is refused rather than handed to a decoder nobody meant to expose to documents.
constexpr const char* kMusicCodecs =
    "pcm_u8,pcm_s8,pcm_s16le,pcm_s16be,pcm_s24le,pcm_s24be,pcm_s32le,pcm_s32be,pcm_f32le,pcm_f32be,"
    "pcm_f64le,pcm_f64be,pcm_alaw,pcm_mulaw,adpcm_ms,adpcm_ima_wav,mp3float,mp3,vorbis,libvorbis,"
    "opus,libopus,flac";
// Sample rates a track may have (Hz); outside them resampling to kMixRate would take
// unreasonable memory or mean a damaged file.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 768000;

struct InputFormatDeleter {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};

// The file's bytes as libavformat reads them.
struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

int ReadFromMemory(void* opaque, std::uint8_t* buffer, int size) {
    auto* reader = static_cast<MemoryReader*>(opaque);
    const std::size_t count = std::min(reader->bytes.size() - reader->position, static_cast<std::size_t>(size));
    if (count == 0) return AVERROR_EOF;
    std::memcpy(buffer, reader->bytes.data() + reader->position, count);
    reader->position += count;
    return static_cast<int>(count);
}

std::int64_t SeekInMemory(void* opaque, std::int64_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(opaque);
    const auto size = static_cast<std::int64_t>(reader->bytes.size());
    if ((whence & AVSEEK_SIZE) != 0) return size;
    whence &= ~AVSEEK_FORCE;
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(reader->position)
                              : whence == SEEK_END ? size
                                                   : -1;
    if (base < 0 || offset < -base || offset > size - base) return AVERROR(EINVAL);
    reader->position = static_cast<std::size_t>(base + offset);
    return base + offset;
}

// A layout libswresample can mix from: files that give only a channel count get the usual one.
AVChannelLayout InputLayout(const AVFrame& frame) {
    AVChannelLayout layout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    } else {
        av_channel_layout_copy(&layout, &frame.ch_layout);
    }
    return layout;
}

}  // namespace

struct MusicDecoder::Decoding {
    MemoryReader reader;
    LibavPtr<AVIOContext> io;
    std::unique_ptr<AVFormatContext, InputFormatDeleter> format;
    LibavPtr<AVCodecContext> codec;
    LibavPtr<SwrContext> resampler;
    LibavPtr<AVFrame> frame;
    LibavPtr<AVPacket> packet;
    int stream = -1;
    // What the resampler was set up for; a change mid-track sets it up again.
    int inputFormat = AV_SAMPLE_FMT_NONE;
    int inputRate = 0;
    AVChannelLayout inputLayout{};
    std::vector<float> decoded;  // interleaved stereo at kMixRate, from `taken` on not yet read
    std::size_t taken = 0;
    bool inputEnded = false;
    bool ended = false;

    ~Decoding() { av_channel_layout_uninit(&inputLayout); }
    bool Open(std::string& error);
    bool DecodeMore();
    bool Resample(const AVFrame* input);
    bool ReadyResampler(const AVFrame& input);
};

bool MusicDecoder::Decoding::Open(std::string& error) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    io.reset(avio_alloc_context(buffer, kIoBufferBytes, 0, &reader, ReadFromMemory, nullptr, SeekInMemory));
    AVFormatContext* opening = avformat_alloc_context();
    if (!io || opening == nullptr) {
        if (!io) av_free(buffer);
        avformat_free_context(opening);
        error = "out of memory";
        return false;
    }
    opening->pb = io.get();
    opening->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kMusicFormats, 0);
    av_dict_set(&options, "codec_whitelist", kMusicCodecs, 0);
    const int opened = avformat_open_input(&opening, nullptr, nullptr, &options);  // frees `opening` on failure
    av_dict_free(&options);
    if (opened < 0) {
        error = "not a music file that can be decoded (WAV, AIFF, Ogg, MP3, FLAC or a module): " + LibavError(opened);
        return false;
    }
    format.reset(opening);
    if (const int found = avformat_find_stream_info(format.get(), nullptr); found < 0) {
        error = "cannot read the music: " + LibavError(found);
        return false;
    }
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || decoder == nullptr) {
        error = "it holds no audio that can be decoded";
        return false;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
    }
    codec.reset(avcodec_alloc_context3(decoder));
    frame.reset(av_frame_alloc());
    packet.reset(av_packet_alloc());
    if (!codec || !frame || !packet) {
        error = "out of memory";
        return false;
    }
    if (const int copied = avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar); copied < 0) {
        error = "cannot read the music: " + LibavError(copied);
        return false;
    }
    AVDictionary* codecOptions = nullptr;
    av_dict_set(&codecOptions, "codec_whitelist", kMusicCodecs, 0);
    const int ready = avcodec_open2(codec.get(), decoder, &codecOptions);
    av_dict_free(&codecOptions);
    if (ready < 0) {
        error = "cannot open the " + std::string(decoder->name) + " decoder: " + LibavError(ready);
        return false;
    }
    return true;
}

std::unique_ptr<MusicDecoder> MusicDecoder::Open(std::span<const std::uint8_t> file, std::string& error) {
    QuietLibavLog();
    auto decoding = std::make_unique<Decoding>();
    decoding->reader.bytes = file;
    if (!decoding->Open(error)) return nullptr;
    return std::unique_ptr<MusicDecoder>(new MusicDecoder(std::move(decoding)));
}

MusicDecoder::MusicDecoder(std::unique_ptr<Decoding> decoding) : decoding_(std::move(decoding)) {}

MusicDecoder::~MusicDecoder() = default;

bool MusicDecoder::Decoding::ReadyResampler(const AVFrame& input) {
    if (input.sample_rate < kLowestRate || input.sample_rate > kHighestRate) return false;
    AVChannelLayout layout = InputLayout(input);
    if (resampler && input.format == inputFormat && input.sample_rate == inputRate &&
        av_channel_layout_compare(&layout, &inputLayout) == 0) {
        av_channel_layout_uninit(&layout);
        return true;
    }
    av_channel_layout_uninit(&inputLayout);
    inputLayout = layout;
    inputFormat = input.format;
    inputRate = input.sample_rate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;  // not const: libswresample takes it so
    SwrContext* made = nullptr;
    if (swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_FLT, kMixRate, &inputLayout,
                            static_cast<AVSampleFormat>(inputFormat), inputRate, 0, nullptr) < 0) {
        return false;
    }
    resampler.reset(made);
    // Mono goes to both sides at its own level, where libswresample's default is 3 dB down.
    constexpr double kMonoToBothSides[] = {1.0, 1.0};
    if (inputLayout.nb_channels == 1 && swr_set_matrix(made, kMonoToBothSides, 1) < 0) return false;
    return swr_init(made) >= 0;
}

// Appends the resampled samples of `input`; a null input takes what the resampler holds back.
bool MusicDecoder::Decoding::Resample(const AVFrame* input) {
    if (input != nullptr && !ReadyResampler(*input)) return false;
    if (!resampler) return false;
    const int inputSamples = input != nullptr ? input->nb_samples : 0;
    const int room = swr_get_out_samples(resampler.get(), inputSamples);
    if (room <= 0) return input != nullptr;
    decoded.erase(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(taken));
    taken = 0;
    const std::size_t start = decoded.size();
    decoded.resize(start + static_cast<std::size_t>(room) * kMixChannels);
    auto* output = reinterpret_cast<std::uint8_t*>(decoded.data() + start);
    const int made = swr_convert(resampler.get(), &output, room,
                                 input != nullptr ? const_cast<const std::uint8_t**>(input->extended_data) : nullptr,
                                 inputSamples);
    decoded.resize(start + static_cast<std::size_t>(std::max(made, 0)) * kMixChannels);
    return made >= 0;
}

// Decodes until some samples are ready; false at the end of the track.
bool MusicDecoder::Decoding::DecodeMore() {
    while (!ended) {
        const int received = avcodec_receive_frame(codec.get(), frame.get());
        if (received == 0) {
            const bool resampled = Resample(frame.get());
            av_frame_unref(frame.get());
            if (!resampled) ended = true;
            if (decoded.size() > taken) return true;
            continue;
        }
        if (received != AVERROR(EAGAIN) || inputEnded) {
            Resample(nullptr);
            ended = true;
            break;
        }
        if (av_read_frame(format.get(), packet.get()) < 0) {
            inputEnded = true;
            avcodec_send_packet(codec.get(), nullptr);  // the decoder gives what it holds back
            continue;
        }
        if (packet->stream_index == stream) avcodec_send_packet(codec.get(), packet.get());  // a bad packet is skipped
        av_packet_unref(packet.get());
    }
    return decoded.size() > taken;
}

std::size_t MusicDecoder::Read(std::span<float> interleavedStereo) {
    Decoding& d = *decoding_;
    std::size_t written = 0;
    while (written < interleavedStereo.size()) {
        if (d.decoded.size() == d.taken && !d.DecodeMore()) break;
        const std::size_t count = std::min(d.decoded.size() - d.taken, interleavedStereo.size() - written);
        std::copy_n(d.decoded.begin() + static_cast<std::ptrdiff_t>(d.taken), count, interleavedStereo.begin() + static_cast<std::ptrdiff_t>(written));
        d.taken += count;
        written += count;
    }
    ForgetLibavError();  // what the decoder logged of skipped packets is no one's error
    return written / kMixChannels;
}

}  // namespace os::video
