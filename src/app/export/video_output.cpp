#include "app/export/video_output.h"

#include <algorithm>
#include <cmath>

using os::video::kMixChannels;
using os::video::kMixRate;

std::unique_ptr<VideoOutput> VideoOutput::Open(os::video::VideoSettings settings,
                                               std::unique_ptr<MusicMixdown> music, std::string& error) {
    if (music && !music->Audible()) music.reset();
    settings.withAudio = music != nullptr;
    auto encoder = os::video::VideoEncoder::Open(settings, error);
    if (!encoder) return nullptr;
    return std::unique_ptr<VideoOutput>(new VideoOutput(std::move(encoder), std::move(music), settings.framesPerSecond));
}

VideoOutput::VideoOutput(std::unique_ptr<os::video::VideoEncoder> encoder, std::unique_ptr<MusicMixdown> music,
                         double framesPerSecond)
    : encoder_(std::move(encoder)), music_(std::move(music)), framesPerSecond_(framesPerSecond) {}

bool VideoOutput::Write(std::span<const std::uint8_t> rgbaRowsTopDown, std::string& error) {
    if (!encoder_->WriteFrame(rgbaRowsTopDown, error)) return false;
    ++frames_;
    if (!music_) return true;
    const auto due = static_cast<std::uint64_t>(std::llround(static_cast<double>(frames_) * kMixRate / framesPerSecond_));
    while (samples_ < due) {
        const std::uint64_t count = std::min<std::uint64_t>(due - samples_, kMixRate);  // a second at most at a time
        audio_.resize(count * kMixChannels);
        music_->Read(audio_);
        if (!encoder_->WriteAudio(audio_, error)) return false;
        samples_ += count;
    }
    return true;
}

bool VideoOutput::Finish(std::string& error) { return encoder_->Finish(error); }
