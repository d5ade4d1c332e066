#pragma once
// What the video encoder and the music decoder share about libav: owners for its objects, its
// error codes as text, and its log kept off standard error.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace os::video {

struct LibavDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
    // A custom I/O context together with its buffer, which libav may have replaced.
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

template <typename T>
using LibavPtr = std::unique_ptr<T, LibavDeleter>;

// libav's text for an error code, with the last error libav logged since the previous call
// ("Invalid argument (libx264: width not divisible by 2)").
std::string LibavError(int code);

// Forgets the last error libav logged, for errors its caller has dealt with itself (a damaged
// packet skipped), so that they are not added to an unrelated error later.
void ForgetLibavError();

// From the first call on, libav's log goes nowhere but to LibavError, which adds its last error
// message to the error it reports: libav and its codecs would otherwise write informational
// lines and warnings to standard error.
void QuietLibavLog();

}  // namespace os::video
