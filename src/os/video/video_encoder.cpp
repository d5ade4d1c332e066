#include "os/video/video_encoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/files/file_name.h"
#include "platform/files/replacing_file.h"
#include "platform/text/shown_text.h"
#include "os/video/libav_support.h"

namespace os::video {
namespace {

constexpr int kIoBufferBytes = 1 << 16;
constexpr double kKeyFrameSeconds = 2.0;
constexpr int kFallbackAudioFrame = 1024;  // samples, for encoders that take frames of any length
constexpr int kLargestRateTerm = 1001000;  // numerator and denominator of the frame rate's fraction

struct Option {
    const char* name;
    const char* value;
};

// A container's muxer and encoders: the video encoder, and the audio ones in order of preference.
struct CodecChoice {
    const char* muxer;
    const char* describedAs;  // for messages
    const char* video;
    std::initializer_list<Option> videoOptions;
    std::initializer_list<const char*> audio;
    std::int64_t audioBitRate;
};

// Encoding must keep up with drawing on two cores: realtime VP9 and the veryfast H.264 preset,
// each at a quality where the frames stay close to the pictures drawn.
const CodecChoice kWebM{"webm", "WebM (VP9)", "libvpx-vp9",
                        {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"crf", "30"}},
                        {"libopus", "libvorbis"}, 128000};
const CodecChoice kMp4{"mp4", "MP4 (H.264)", "libx264", {{"preset", "veryfast"}, {"crf", "20"}}, {"aac"}, 160000};

const CodecChoice& ChoiceFor(Container container) { return container == Container::WebM ? kWebM : kMp4; }

struct OutputFormatDeleter {
    void operator()(AVFormatContext* format) const { avformat_free_context(format); }
};

// The muxer's writes and seeks, into the replacing file.
int WriteToFile(void* opaque, std::uint8_t* data, int size) {
    auto* file = static_cast<platform::ReplacingFile*>(opaque);
    if (file->Write({data, static_cast<std::size_t>(size)})) return size;
    return AVERROR(errno != 0 ? errno : EIO);
}

std::int64_t SeekInFile(void* opaque, std::int64_t offset, int whence) {
    auto* file = static_cast<platform::ReplacingFile*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0) return file->Size().value_or(AVERROR(errno));
    whence &= ~AVSEEK_FORCE;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
    const platform::SeekFrom from = whence == SEEK_CUR ? platform::SeekFrom::Current : whence == SEEK_END ? platform::SeekFrom::End : platform::SeekFrom::Start;
    return file->Seek(offset, from).value_or(AVERROR(errno));
}

// The sample format to give the audio encoder: float, interleaved or planar, where it takes one.
AVSampleFormat AudioFormatFor(const AVCodec& codec) {
    if (codec.sample_fmts == nullptr) return AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat preferred : {AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_FLTP}) {
        for (const AVSampleFormat* format = codec.sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
            if (*format == preferred) return preferred;
        }
    }
    return codec.sample_fmts[0];
}

bool TakesMixRate(const AVCodec& codec) {
    if (codec.supported_samplerates == nullptr) return true;
    for (const int* rate = codec.supported_samplerates; *rate != 0; ++rate) {
        if (*rate == kMixRate) return true;
    }
    return false;
}

std::string SizeProblem(const VideoSettings& settings) {
    const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    if (settings.width < 2 || settings.height < 2) return "a video needs at least 2x2 pixels, not " + size;
    if (settings.width % 2 == 0 && settings.height % 2 == 0) return {};
    return "a video's width and height must be even (its colours are stored for 2x2 pixels at a time): " + size +
           " is not; " + std::to_string(settings.width & ~1u) + "x" + std::to_string(settings.height & ~1u) +
           " would do";
}

}  // namespace

std::optional<Container> ContainerFor(std::string_view path) {
    if (platform::HasExtension(path, ".webm")) return Container::WebM;
    if (platform::HasExtension(path, ".mp4")) return Container::Mp4;
    return std::nullopt;
}

// One encoder and the stream it feeds.
struct EncodedStream {
    LibavPtr<AVCodecContext> codec;
    AVStream* stream = nullptr;  // owned by the format context
    bool video = false;
};

// Members go in reverse order: the format context before the I/O context it writes through,
// and that before the file.
struct VideoEncoder::Streams {
    std::unique_ptr<platform::ReplacingFile> file;
    LibavPtr<AVIOContext> io;
    std::unique_ptr<AVFormatContext, OutputFormatDeleter> format;
    EncodedStream video;
    EncodedStream audio;
    LibavPtr<SwsContext> scaler;      // RGBA to yuv420p
    LibavPtr<SwrContext> resampler;   // interleaved float to the audio encoder's format
    LibavPtr<AVFrame> picture;        // yuv420p, refilled for each frame
    LibavPtr<AVPacket> packet;
    std::vector<float> pendingAudio;  // interleaved stereo, less than one audio frame
    int audioFrameSamples = 0;
    std::int64_t framesWritten = 0;
    std::int64_t samplesWritten = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool OpenVideo(const CodecChoice& choice, const VideoSettings& settings, std::string& error);
    bool OpenAudio(const CodecChoice& choice, std::string& error);
    bool OpenFile(const std::string& path, std::string& error);
    bool AddStream(EncodedStream& encoded, const AVCodec& codec, AVDictionary*& options, std::string& error);
    bool Send(EncodedStream& encoded, const AVFrame* frame, std::string& error);
    bool SendAudioSamples(const float* samples, int count, std::string& error);
};

bool VideoEncoder::Streams::AddStream(EncodedStream& encoded, const AVCodec& codec, AVDictionary*& options,
                                      std::string& error) {
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) encoded.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(encoded.codec.get(), &codec, &options);
    av_dict_free(&options);
    if (opened < 0) {
        error = "cannot open the " + std::string(codec.name) + " encoder: " + LibavError(opened);
        return false;
    }
    encoded.stream = avformat_new_stream(format.get(), nullptr);
    if (encoded.stream == nullptr) {
        error = "cannot add a stream to the video";
        return false;
    }
    encoded.stream->time_base = encoded.codec->time_base;
    if (const int copied = avcodec_parameters_from_context(encoded.stream->codecpar, encoded.codec.get()); copied < 0) {
        error = "cannot describe the " + std::string(codec.name) + " stream: " + LibavError(copied);
        return false;
    }
    return true;
}

bool VideoEncoder::Streams::OpenVideo(const CodecChoice& choice, const VideoSettings& settings, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(choice.video);
    if (codec == nullptr) {
        error = std::string("the installed libavcodec has no ") + choice.video + " encoder, which " +
                choice.describedAs + " needs";
        return false;
    }
    video.video = true;
    video.codec.reset(avcodec_alloc_context3(codec));
    picture.reset(av_frame_alloc());
    if (!video.codec || !picture) {
        error = "out of memory";
        return false;
    }
    AVCodecContext& context = *video.codec;
    const AVRational rate = av_d2q(settings.framesPerSecond, kLargestRateTerm);
    context.width = static_cast<int>(settings.width);
    context.height = static_cast<int>(settings.height);
    context.pix_fmt = AV_PIX_FMT_YUV420P;
    context.time_base = av_inv_q(rate);
    context.framerate = rate;
    context.gop_size = static_cast<int>(std::clamp(std::floor(settings.framesPerSecond * kKeyFrameSeconds), 1.0, 600.0));
    context.bit_rate = 0;    // quality decides
    context.thread_count = 0;  // as many threads as the encoder finds useful
    context.color_range = AVCOL_RANGE_MPEG;
    context.colorspace = AVCOL_SPC_BT709;
    context.color_primaries = AVCOL_PRI_BT709;
    context.color_trc = AVCOL_TRC_BT709;
    AVDictionary* options = nullptr;
    for (const Option& option : choice.videoOptions) av_dict_set(&options, option.name, option.value, 0);
    if (!AddStream(video, *codec, options, error)) return false;

    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = context.width;
    picture->height = context.height;
    picture->color_range = context.color_range;
    picture->colorspace = context.colorspace;
    picture->color_primaries = context.color_primaries;
    picture->color_trc = context.color_trc;
    if (const int made = av_frame_get_buffer(picture.get(), 0); made < 0) {
        error = "cannot hold a video frame: " + LibavError(made);
        return false;
    }
    scaler.reset(sws_getContext(context.width, context.height, AV_PIX_FMT_RGBA, context.width, context.height,
                                AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) {
        error = "cannot convert frames to yuv420p";
        return false;
    }
    // From full-range RGB to BT.709 limited-range YUV.
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709), 0,
                             0, 1 << 16, 1 << 16);
    return true;
}

bool VideoEncoder::Streams::OpenAudio(const CodecChoice& choice, std::string& error) {
    const AVCodec* codec = nullptr;
    for (const char* name : choice.audio) {
        if ((codec = avcodec_find_encoder_by_name(name)) != nullptr) break;
    }
    if (codec == nullptr) {
        std::string names;
        for (const char* name : choice.audio) names += std::string(names.empty() ? "" : " or ") + name;
        error = "the installed libavcodec has no " + names + " encoder for the music of " + choice.describedAs;
        return false;
    }
    if (!TakesMixRate(*codec)) {
        error = std::string("the ") + codec->name + " encoder does not take " + std::to_string(kMixRate) + " Hz";
        return false;
    }
    audio.codec.reset(avcodec_alloc_context3(codec));
    if (!audio.codec) {
        error = "out of memory";
        return false;
    }
    AVCodecContext& context = *audio.codec;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;  // not const: libswresample takes it so
    av_channel_layout_copy(&context.ch_layout, &stereo);
    context.sample_rate = kMixRate;
    context.sample_fmt = AudioFormatFor(*codec);
    context.bit_rate = choice.audioBitRate;
    context.time_base = AVRational{1, kMixRate};
    AVDictionary* options = nullptr;
    if (!AddStream(audio, *codec, options, error)) return false;
    const bool anyLength = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0;
    audioFrameSamples = anyLength || context.frame_size <= 0 ? kFallbackAudioFrame : context.frame_size;

    SwrContext* made = nullptr;
    const int allocated =
        swr_alloc_set_opts2(&made, &stereo, context.sample_fmt, kMixRate, &stereo, AV_SAMPLE_FMT_FLT, kMixRate, 0, nullptr);
    resampler.reset(made);
    if (allocated < 0 || swr_init(made) < 0) {
        error = "cannot convert the music for the " + std::string(codec->name) + " encoder";
        return false;
    }
    return true;
}

bool VideoEncoder::Streams::OpenFile(const std::string& path, std::string& error) {
    file = platform::ReplacingFile::Create(path, error);
    if (!file) return false;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    io.reset(avio_alloc_context(buffer, kIoBufferBytes, 1, file.get(), nullptr, WriteToFile, SeekInFile));
    if (!io) {
        av_free(buffer);
        error = "cannot write " + platform::ShownText(path) + ": out of memory";
        return false;
    }
    format->pb = io.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The audio encoder's first packets come before time 0 (Opus' pre-skip, AAC's priming), which
    // the containers mark themselves: nothing is shifted, so the first frame stays at time 0.
    format->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;
    if (const int started = avformat_write_header(format.get(), nullptr); started < 0) {
        error = "cannot start " + platform::ShownText(path) + ": " + LibavError(started);
        return false;
    }
    return true;
}

std::unique_ptr<VideoEncoder> VideoEncoder::Open(const VideoSettings& settings, std::string& error) {
    QuietLibavLog();
    const std::optional<Container> container = ContainerFor(settings.path);
    if (!container) {
        error = platform::ShownText(settings.path) + ": a video's name ends in .webm or .mp4";
        return nullptr;
    }
    if (error = SizeProblem(settings); !error.empty()) return nullptr;
    if (!std::isfinite(settings.framesPerSecond) || settings.framesPerSecond <= 0.0) {
        error = "a video needs a positive frame rate";
        return nullptr;
    }
    const CodecChoice& choice = ChoiceFor(*container);
    auto streams = std::make_unique<Streams>();
    streams->width = settings.width;
    streams->height = settings.height;
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, choice.muxer, nullptr) < 0 || format == nullptr) {
        error = std::string("the installed libavformat cannot write ") + choice.muxer;
        return nullptr;
    }
    streams->format.reset(format);
    streams->packet.reset(av_packet_alloc());
    if (!streams->packet) {
        error = "out of memory";
        return nullptr;
    }
    if (!streams->OpenVideo(choice, settings, error)) return nullptr;
    if (settings.withAudio && !streams->OpenAudio(choice, error)) return nullptr;
    if (!streams->OpenFile(settings.path, error)) return nullptr;
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(streams)));
}

VideoEncoder::VideoEncoder(std::unique_ptr<Streams> streams) : streams_(std::move(streams)) {}

VideoEncoder::~VideoEncoder() = default;

// Gives the encoder a frame (null: no more) and writes every packet it has ready.
bool VideoEncoder::Streams::Send(EncodedStream& encoded, const AVFrame* frame, std::string& error) {
    if (const int sent = avcodec_send_frame(encoded.codec.get(), frame); sent < 0) {
        error = std::string("cannot encode with ") + encoded.codec->codec->name + ": " + LibavError(sent);
        return false;
    }
    for (;;) {
        const int received = avcodec_receive_packet(encoded.codec.get(), packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0) {
            error = std::string("cannot encode with ") + encoded.codec->codec->name + ": " + LibavError(received);
            return false;
        }
        if (encoded.video && packet->duration == 0) packet->duration = 1;  // one frame, in the codec's time base
        av_packet_rescale_ts(packet.get(), encoded.codec->time_base, encoded.stream->time_base);
        packet->stream_index = encoded.stream->index;
        if (const int written = av_interleaved_write_frame(format.get(), packet.get()); written < 0) {
            error = "cannot write " + platform::ShownText(file->Path()) + ": " + LibavError(written);
            return false;
        }
    }
}

bool VideoEncoder::Streams::SendAudioSamples(const float* samples, int count, std::string& error) {
    const LibavPtr<AVFrame> frame(av_frame_alloc());
    if (!frame) {
        error = "out of memory";
        return false;
    }
    frame->nb_samples = count;
    frame->format = audio.codec->sample_fmt;
    frame->sample_rate = kMixRate;
    av_channel_layout_copy(&frame->ch_layout, &audio.codec->ch_layout);
    if (const int made = av_frame_get_buffer(frame.get(), 0); made < 0) {
        error = "cannot hold the music: " + LibavError(made);
        return false;
    }
    const auto* input = reinterpret_cast<const std::uint8_t*>(samples);
    if (swr_convert(resampler.get(), frame->data, count, &input, count) != count) {
        error = "cannot convert the music for " + std::string(audio.codec->codec->name);
        return false;
    }
    frame->pts = samplesWritten;
    samplesWritten += count;
    return Send(audio, frame.get(), error);
}

bool VideoEncoder::WriteFrame(std::span<const std::uint8_t> rgbaRowsTopDown, std::string& error) {
    Streams& s = *streams_;
    if (rgbaRowsTopDown.size() != std::size_t{s.width} * s.height * 4) {
        error = "a frame of " + std::to_string(rgbaRowsTopDown.size()) + " bytes is not " + std::to_string(s.width) +
                "x" + std::to_string(s.height) + " RGBA";
        return false;
    }
    if (const int writable = av_frame_make_writable(s.picture.get()); writable < 0) {
        error = "cannot hold a video frame: " + LibavError(writable);
        return false;
    }
    const std::uint8_t* rows[] = {rgbaRowsTopDown.data()};
    const int strides[] = {static_cast<int>(s.width * 4)};
    if (const int converted = sws_scale(s.scaler.get(), rows, strides, 0, static_cast<int>(s.height), s.picture->data,
                                        s.picture->linesize);
        converted < 0) {
        error = "cannot convert a frame to yuv420p: " + LibavError(converted);
        return false;
    }
    s.picture->pts = s.framesWritten++;
    return s.Send(s.video, s.picture.get(), error);
}

bool VideoEncoder::WriteAudio(std::span<const float> interleavedStereo, std::string& error) {
    Streams& s = *streams_;
    if (!s.audio.codec) {
        error = "this video has no audio track";
        return false;
    }
    s.pendingAudio.insert(s.pendingAudio.end(), interleavedStereo.begin(), interleavedStereo.end());
    const std::size_t frameValues = static_cast<std::size_t>(s.audioFrameSamples) * kMixChannels;
    std::size_t used = 0;
    for (; s.pendingAudio.size() - used >= frameValues; used += frameValues) {
        if (!s.SendAudioSamples(s.pendingAudio.data() + used, s.audioFrameSamples, error)) return false;
    }
    s.pendingAudio.erase(s.pendingAudio.begin(), s.pendingAudio.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

bool VideoEncoder::Finish(std::string& error) {
    Streams& s = *streams_;
    if (s.audio.codec && !s.pendingAudio.empty()) {
        const bool shortLast = (s.audio.codec->codec->capabilities &
                                (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) != 0;
        if (!shortLast) s.pendingAudio.resize(static_cast<std::size_t>(s.audioFrameSamples) * kMixChannels, 0.0f);
        const auto count = static_cast<int>(s.pendingAudio.size() / kMixChannels);
        if (!s.SendAudioSamples(s.pendingAudio.data(), count, error)) return false;
        s.pendingAudio.clear();
    }
    if (!s.Send(s.video, nullptr, error)) return false;
    if (s.audio.codec && !s.Send(s.audio, nullptr, error)) return false;
    if (const int ended = av_write_trailer(s.format.get()); ended < 0) {
        error = "cannot complete " + platform::ShownText(s.file->Path()) + ": " + LibavError(ended);
        return false;
    }
    avio_flush(s.io.get());
    return s.file->Commit(error);
}

}  // namespace os::video
