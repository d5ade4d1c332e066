#include "os/audio/audio_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "os/window/window.h"
#include "platform/files/file_io.h"
#include "platform/text/shown_text.h"

namespace os::audio {
namespace {

constexpr int kOutputRate = 44100;        // samples per second
constexpr int kOutputChannels = 2;
constexpr int kOutputChunkSamples = 2048;  // per mixing call: about 46 ms

// Events waiting for the host, filled on the audio thread. A fixed ring: the audio thread never
// allocates; when full (the host stopped taking), newer events are dropped.
class EventQueue {
public:
    void Push(std::int32_t code) {
        const std::lock_guard lock(mutex_);
        if (count_ == codes_.size()) return;
        codes_[(first_ + count_) % codes_.size()] = code;
        ++count_;
    }
    std::optional<std::int32_t> Take() {
        const std::lock_guard lock(mutex_);
        if (count_ == 0) return std::nullopt;
        const std::int32_t code = codes_[first_];
        first_ = (first_ + 1) % codes_.size();
        --count_;
        return code;
    }
    void Clear() {
        const std::lock_guard lock(mutex_);
        first_ = 0;
        count_ = 0;
    }

private:
    std::mutex mutex_;
    std::array<std::int32_t, 16> codes_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

// The open player's queue: the mixer's hook takes no context, and only one player is open.
EventQueue& PendingEvents() {
    static EventQueue queue;
    return queue;
}

std::atomic<bool> playerOpen{false};

// The mixer's end-of-music hook, on the audio thread with the mixer locked: no mixer calls here.
void OnMusicFinished() {
    PendingEvents().Push(kPlaybackComplete);
    window::PostAppEvent(kAudioAppEvent);
}

std::string MixerError(const std::string& what) {
    return platform::ShownText(what) + ": " + platform::ShownText(Mix_GetError(), platform::kMostShownMessageCharacters);
}

// Points standard error at /dev/null while it lives, and back when it goes.
class QuietStandardError {
public:
    QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

// Starts SDL's audio and opens the mixer's device; false with the reason in `error`.
bool OpenDevice(std::string& error) {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = "cannot start audio: " + platform::ShownText(SDL_GetError(), platform::kMostShownMessageCharacters);
        return false;
    }
    if (Mix_OpenAudio(kOutputRate, MIX_DEFAULT_FORMAT, kOutputChannels, kOutputChunkSamples) != 0) {
        error = MixerError("cannot open the audio device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

int MixerVolumeFor(std::int32_t level, double userGain) {
    const double decibelGain = std::pow(10.0, std::clamp(level, kVolumeSilent, kVolumeFull) / 2000.0);
    const double gain = decibelGain * std::clamp(userGain, 0.0, 1.0);
    return static_cast<int>(std::lround(gain * kMixerVolumeMax));
}

std::unique_ptr<AudioPlayer> AudioPlayer::Open(double userGain, std::string& error) {
    if (playerOpen.exchange(true)) {
        error = "the audio output is already in use by another player";
        return nullptr;
    }
    if (!OpenDevice(error)) {
        playerOpen = false;
        return nullptr;
    }
    PendingEvents().Clear();
    Mix_HookMusicFinished(&OnMusicFinished);
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(userGain));
}

AudioPlayer::~AudioPlayer() {
    Mix_HookMusicFinished(nullptr);  // returns once the audio thread is out of the hook
    Mix_HaltMusic();
    if (music_ != nullptr) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    PendingEvents().Clear();
    playerOpen = false;
}

// Halting calls the end-of-music hook; unhooked meanwhile, a stop is never reported as an end.
void AudioPlayer::StopQuietly() {
    if (music_ == nullptr) return;
    Mix_HookMusicFinished(nullptr);
    Mix_HaltMusic();
    Mix_HookMusicFinished(&OnMusicFinished);
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

bool AudioPlayer::Play(const std::string& path, std::string& error) {
    StopQuietly();
    // Anything but a regular file (a FIFO, a device) could block the mixer's reads for ever.
    if (!platform::FileExists(path)) {
        error = path.empty() ? std::string("no file to play") : platform::ShownText(path) + ": not a regular file";
        return false;
    }
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        error = MixerError(path);
        return false;
    }
    if (Mix_PlayMusic(music, 1) != 0) {  // once through
        error = MixerError(path);
        Mix_FreeMusic(music);
        return false;
    }
    music_ = music;
    return true;
}

void AudioPlayer::SetVolume(std::int32_t level) {
    level_ = level;
    Mix_VolumeMusic(MixerVolumeFor(level, userGain_));
}

void AudioPlayer::SetUserGain(double gain) {
    userGain_ = std::clamp(gain, 0.0, 1.0);
    SetVolume(level_);
}

void AudioPlayer::SetPaused(bool paused) {
    if (paused) {
        Mix_PauseMusic();
    } else {
        Mix_ResumeMusic();
    }
}

int AudioPlayer::MixerVolume() const { return Mix_VolumeMusic(-1); }

std::optional<std::int32_t> AudioPlayer::TakeEvent() { return PendingEvents().Take(); }

}  // namespace os::audio
