#include "app/player/audio_playlist.h"

#include <algorithm>
#include <ostream>

#include "platform/files/file_io.h"
#include "platform/text/shown_text.h"

namespace {

using os::audio::AudioPlayer;

constexpr std::string_view kDirectoryPrefix = "lumoraplay-audio-";

// C0 and C1 controls, and DEL.
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

bool PlaysFromDisk(const FileData& file) { return platform::FileExists(ToUtf8(file.path)); }

std::optional<std::string> EmbeddedAudioFileName(std::u16string_view storedPath) {
    const std::size_t separator = storedPath.find_last_of(u"\\/");
    const std::u16string_view name = separator == std::u16string_view::npos ? storedPath : storedPath.substr(separator + 1);
    if (std::any_of(name.begin(), name.end(), IsControl)) return std::nullopt;
    std::string utf8 = ToUtf8(name);
    if (!platform::IsPlainFileName(utf8)) return std::nullopt;
    return utf8;
}

AudioPlaylist::AudioPlaylist(const AudioOptions& options, std::ostream& diagnostics)
    : diagnostics_(diagnostics), userVolume_(std::clamp(options.volumePercent, 0, 100)), muted_(options.muted) {
    if (options.silent) return;
    std::string error;
    player_ = AudioPlayer::Open(UserGain(), error);
    if (!player_) Report("no music: " + error);
}

double AudioPlaylist::UserGain() const { return muted_ ? 0.0 : userVolume_ / 100.0 * quietLevel_; }

void AudioPlaylist::SetUserVolume(int percent) {
    userVolume_ = std::clamp(percent, 0, 100);
    if (player_) player_->SetUserGain(UserGain());
}

void AudioPlaylist::SetMuted(bool muted) {
    muted_ = muted;
    SetUserVolume(userVolume_);
}

void AudioPlaylist::SetQuietLevel(double level) {
    quietLevel_ = std::clamp(level, 0.0, 1.0);
    SetUserVolume(userVolume_);
}

void AudioPlaylist::SetPaused(bool paused) {
    if (player_) player_->SetPaused(paused);
}

AudioPlaylist::~AudioPlaylist() {
    player_.reset();  // the mixer lets go of the files before they are removed
    directory_.reset();
}

void AudioPlaylist::StartMusic(std::vector<std::shared_ptr<AudioItem>> items) {
    items_ = std::move(items);
    if (!player_) return;
    for (const auto& item : items_) {
        if (item) MaterialiseAudio(*item);
    }
    cursor_ = 0;
    // A document without music silences the one before it.
    if (items_.empty()) {
        player_->Stop();
        nowPlaying_.reset();
    }
    NextTrack();
    SetVolume(os::audio::kVolumeSilent);
}

bool AudioPlaylist::OnAudioMessage() {
    if (TakeAudioEvent() != os::audio::kPlaybackComplete) return false;
    NextTrack();
    return true;
}

void AudioPlaylist::MaterialiseAudio(AudioItem& item) {
    FileData& file = item.file;
    if (!file.HasBytes()) return;
    if (PlaysFromDisk(file)) {
        file.DropBytes();
        return;
    }
    std::optional<std::string> written;
    if (const auto name = EmbeddedAudioFileName(file.path)) {
        written = WriteEmbedded(*name, file);
    } else {
        Report("the embedded audio file \"" + platform::ShownText(file.path) + "\" has no usable file name; it stays silent");
    }
    file.path = written ? FromUtf8(*written) : WideString();
    file.DropBytes();
}

std::optional<std::string> AudioPlaylist::WriteEmbedded(std::string_view name, const FileData& file) {
    std::string error;
    if (!directory_) directory_ = platform::PrivateDirectory::Create(kDirectoryPrefix, error);
    if (!directory_) {
        Report("cannot make a directory for embedded audio: " + error);
        return std::nullopt;
    }
    const std::string numbered = std::to_string(filesWritten_++) + "-" + std::string(name);
    auto path = directory_->WriteNewFile(numbered, file.Bytes(), error);
    if (!path) Report("cannot write embedded audio: " + error);
    return path;
}

bool AudioPlaylist::PlayAudio(const AudioItem* item) {
    if (!player_) return false;
    std::string error;
    if (player_->Play(item ? ToUtf8(item->file.path) : std::string(), error)) return true;
    Report("cannot play music: " + error);
    return false;
}

void AudioPlaylist::NextTrack() {
    if (cursor_ < items_.size()) {
        const std::size_t index = cursor_++;
        nowPlaying_ = PlayAudio(items_[index].get()) ? std::optional(index) : std::nullopt;
    }
    if (cursor_ == items_.size()) cursor_ = 0;
}

void AudioPlaylist::SetVolume(std::int32_t level) {
    if (player_) player_->SetVolume(level);
}

std::optional<std::int32_t> AudioPlaylist::TakeAudioEvent() {
    if (!player_) return std::nullopt;
    return player_->TakeEvent();
}

void AudioPlaylist::Report(const std::string& problem) { diagnostics_ << "lumoraplay: " << problem << '\n'; }
