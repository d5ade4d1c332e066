#include "support/video_file.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace test_support {
namespace {

struct Closer {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
template <typename T>
using Owned = std::unique_ptr<T, Closer>;

Owned<AVCodecContext> OpenDecoder(const AVStream& stream) {
    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    if (decoder == nullptr) return nullptr;
    Owned<AVCodecContext> codec(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(codec.get(), stream.codecpar);
    codec->pkt_timebase = stream.time_base;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return nullptr;
    return codec;
}

platform::image::DecodedImage ToRgba(const AVFrame& frame) {
    platform::image::DecodedImage image;
    image.width = static_cast<std::uint32_t>(frame.width);
    image.height = static_cast<std::uint32_t>(frame.height);
    image.pixels.resize(std::size_t{image.width} * image.height * 4);
    const Owned<SwsContext> scaler(sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                                  frame.width, frame.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                                  nullptr, nullptr));
    const int matrix = frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(matrix), frame.color_range == AVCOL_RANGE_JPEG,
                             sws_getCoefficients(matrix), 1, 0, 1 << 16, 1 << 16);
    std::uint8_t* rows[] = {image.pixels.data()};
    const int strides[] = {frame.width * 4};
    sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, rows, strides);
    return image;
}

// The largest absolute sample of an audio frame, converted to interleaved float.
float Peak(const AVFrame& frame) {
    SwrContext* made = nullptr;
    swr_alloc_set_opts2(&made, const_cast<AVChannelLayout*>(&frame.ch_layout), AV_SAMPLE_FMT_FLT, frame.sample_rate,
                        const_cast<AVChannelLayout*>(&frame.ch_layout), static_cast<AVSampleFormat>(frame.format),
                        frame.sample_rate, 0, nullptr);
    const Owned<SwrContext> converter(made);
    if (swr_init(made) < 0) return 0.0f;
    std::vector<float> samples(static_cast<std::size_t>(frame.nb_samples) * frame.ch_layout.nb_channels);
    auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
    swr_convert(made, &out, frame.nb_samples, const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
    float peak = 0.0f;
    for (const float sample : samples) peak = std::max(peak, std::abs(sample));
    return peak;
}

}  // namespace

VideoFileFacts ReadVideoFile(const std::string& path, const std::set<std::size_t>& pictureFrames) {
    VideoFileFacts facts;
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "libavformat cannot open " << path;
        return facts;
    }
    const Owned<AVFormatContext> format(opened);
    avformat_find_stream_info(opened, nullptr);
    facts.container = opened->iformat->name;
    facts.seconds = static_cast<double>(opened->duration) / AV_TIME_BASE;
    const int videoIndex = av_find_best_stream(opened, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(opened, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0) {
        ADD_FAILURE() << path << " has no video stream";
        return facts;
    }
    Owned<AVCodecContext> video = OpenDecoder(*opened->streams[videoIndex]);
    Owned<AVCodecContext> audio = audioIndex >= 0 ? OpenDecoder(*opened->streams[audioIndex]) : nullptr;
    facts.videoCodec = avcodec_get_name(opened->streams[videoIndex]->codecpar->codec_id);
    facts.width = static_cast<std::uint32_t>(opened->streams[videoIndex]->codecpar->width);
    facts.height = static_cast<std::uint32_t>(opened->streams[videoIndex]->codecpar->height);
    if (audioIndex >= 0) facts.audioCodec = avcodec_get_name(opened->streams[audioIndex]->codecpar->codec_id);
    EXPECT_TRUE(video && (audioIndex < 0 || audio)) << path << ": a stream cannot be decoded";
    if (!video || (audioIndex >= 0 && !audio)) return facts;

    const Owned<AVPacket> packet(av_packet_alloc());
    const Owned<AVFrame> frame(av_frame_alloc());
    std::int64_t audioSamples = 0;
    // Takes every frame the decoder has ready.
    const auto drain = [&](AVCodecContext& codec) {
        while (avcodec_receive_frame(&codec, frame.get()) == 0) {
            if (&codec == video.get()) {
                if (pictureFrames.contains(facts.frames)) facts.pictures[facts.frames] = ToRgba(*frame);
                ++facts.frames;
            } else {
                facts.audioPeak = std::max(facts.audioPeak, Peak(*frame));
                audioSamples += frame->nb_samples;
            }
            av_frame_unref(frame.get());
        }
    };
    const AVRational videoTimeBase = opened->streams[videoIndex]->time_base;
    while (av_read_frame(opened, packet.get()) >= 0) {
        if (packet->stream_index == videoIndex && (packet->flags & AV_PKT_FLAG_KEY) != 0) {
            facts.keyFrameSeconds.push_back(static_cast<double>(packet->pts) * av_q2d(videoTimeBase));
        }
        AVCodecContext* codec = packet->stream_index == videoIndex ? video.get()
                                : packet->stream_index == audioIndex ? audio.get()
                                                                     : nullptr;
        if (codec != nullptr && avcodec_send_packet(codec, packet.get()) == 0) drain(*codec);
        av_packet_unref(packet.get());
    }
    for (AVCodecContext* codec : {video.get(), audio.get()}) {
        if (codec == nullptr) continue;
        avcodec_send_packet(codec, nullptr);
        drain(*codec);
    }
    if (audio) facts.audioSeconds = static_cast<double>(audioSamples) / audio->sample_rate;
    return facts;
}

double PictureSnr(const platform::image::DecodedImage& a, const platform::image::DecodedImage& b) {
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    double squares = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i) {
        if (i % 4 == 3) continue;  // alpha
        const double difference = static_cast<double>(a.pixels[i]) - static_cast<double>(b.pixels[i]);
        squares += difference * difference;
        ++count;
    }
    if (count == 0 || squares == 0.0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (squares / count));
}

}  // namespace test_support
