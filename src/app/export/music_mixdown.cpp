#include "app/export/music_mixdown.h"

#include <algorithm>
#include <string>

#include "app/player/audio_playlist.h"
#include "platform/files/file_io.h"
#include "platform/text/shown_text.h"
#include "os/video/video_encoder.h"

namespace {

// The bytes an item plays, or nothing with the reason in `error`.
ByteBlock TrackBytes(const AudioItem* item, std::string& error) {
    if (item == nullptr) {
        error = "the list holds an empty entry";
        return nullptr;
    }
    if (PlaysFromDisk(item->file)) {
        std::vector<std::uint8_t> bytes;
        if (!platform::ReadWholeFile(ToUtf8(item->file.path), bytes, error)) return nullptr;
        return ByteBlock(std::move(bytes));
    }
    if (!item->file.HasBytes()) {
        error = "it carries no bytes and names no file on disk";
        return nullptr;
    }
    if (!EmbeddedAudioFileName(item->file.path)) {
        error = "its stored name is no usable file name, so the player leaves it silent";
        return nullptr;
    }
    return item->file.content;
}

std::string TrackName(const AudioItem* item, std::size_t index) {
    std::string name = "music item " + std::to_string(index);
    if (item != nullptr && !item->file.path.empty()) name += " \"" + platform::ShownText(item->file.path) + "\"";
    return name;
}

}  // namespace

MusicMixdown::MusicMixdown(std::vector<std::shared_ptr<AudioItem>> items, std::ostream& diagnostics)
    : items_(std::move(items)), diagnostics_(diagnostics) {
    if (!items_.empty()) StartNextTrack();
}

void MusicMixdown::StartNextTrack() {
    const std::size_t index = next_;
    next_ = (next_ + 1) % items_.size();
    trackSamples_ = 0;
    decoder_.reset();
    const AudioItem* item = items_[index].get();
    std::string error;
    playing_ = TrackBytes(item, error);
    if (playing_) decoder_ = os::video::MusicDecoder::Open(playing_.Span(), error);
    if (!decoder_) {
        playing_ = nullptr;
        diagnostics_ << "lumoraplay: " << TrackName(item, index) << " cannot be decoded: " << error
                     << "; the music stops there, as in the player\n";
    }
}

void MusicMixdown::Read(std::span<float> interleavedStereo) {
    std::size_t filled = 0;
    while (decoder_ && filled < interleavedStereo.size()) {
        const std::size_t samples = decoder_->Read(interleavedStereo.subspan(filled));
        filled += samples * os::video::kMixChannels;
        trackSamples_ += samples;
        if (filled == interleavedStereo.size()) break;
        // The track has ended: the next one follows, unless a whole round has given nothing.
        emptyTracks_ = trackSamples_ == 0 ? emptyTracks_ + 1 : 0;
        if (emptyTracks_ >= items_.size()) {
            decoder_.reset();
        } else {
            StartNextTrack();
        }
    }
    std::fill(interleavedStereo.begin() + static_cast<std::ptrdiff_t>(filled), interleavedStereo.end(), 0.0f);
}
