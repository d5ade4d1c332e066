#pragma once
// The music player on SDL2_mixer: one track at a time, from a named file, with a volume in
// hundredths of a decibel and the end of each track reported to the host.
//
//   Formats: whatever the mixer's music decoders take (WAV, OGG, MP3, FLAC, MOD, MIDI), chosen by
//     the file's extension and contents. Only regular files are played.
//   Events: when a track plays to its end, the player queues the event kPlaybackComplete and posts
//     the application event kAudioAppEvent (our WM_APP) to the host's event queue; the host then
//     takes one queued event with TakeEvent per application event. Stopping a track (to play
//     another, or at destruction) reports nothing.
//   Volume: gain = 10^(level / 2000) for a level clamped to -10000..0, times the user's gain
//     (0..1), then scaled to the mixer's 0..128 and rounded: 0 gives 128, -10000 gives 0.
//   Opening: the audio libraries below the mixer print their own diagnostics when there is no
//     sound card; they are kept off standard error while the device opens, and the reason comes
//     back in `error` instead.
//   Threads: every operation runs on the host's thread; only the end-of-track hook runs on the
//     mixer's audio thread, and it touches nothing but the event queue and PostAppEvent.
//   The mixer's music is process-wide, so one player can be open at a time.
//   Not done: fades, seeking, looping inside the mixer, several tracks at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

typedef struct _Mix_Music Mix_Music;

namespace os::audio {

// The application event code posted when an audio event is waiting (0x8000, the number of WM_APP).
inline constexpr std::int32_t kAudioAppEvent = 0x8000;
// The event TakeEvent returns when a track has played to its end.
inline constexpr std::int32_t kPlaybackComplete = 1;

// Levels in hundredths of a decibel.
inline constexpr std::int32_t kVolumeFull = 0;
inline constexpr std::int32_t kVolumeSilent = -10000;
// The mixer's loudest music volume.
inline constexpr int kMixerVolumeMax = 128;

// The mixer volume (0..kMixerVolumeMax) for a level and a user gain (clamped to 0..1).
int MixerVolumeFor(std::int32_t level, double userGain);

class AudioPlayer {
public:
    // Starts SDL's audio (on its own, beside or without the video system) and opens the output
    // device. Null, with the reason in `error`, when there is no device or a player is already open.
    static std::unique_ptr<AudioPlayer> Open(double userGain, std::string& error);
    // Stops the track without reporting it, then closes the device.
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Stops the current track and plays the file at `path` from its start. False, with the reason
    // in `error`, when the file is not a playable regular file: then nothing plays and no event
    // will come.
    bool Play(const std::string& path, std::string& error);
    // Sets the music volume to a level in hundredths of a decibel (kVolumeSilent..kVolumeFull).
    void SetVolume(std::int32_t level);
    // The user's gain (clamped to 0..1) from now on, applied to the level last set.
    void SetUserGain(double gain);
    // Pauses or resumes the track where it is.
    void SetPaused(bool paused);
    // Stops the track without reporting it: nothing plays until the next Play.
    void Stop() { StopQuietly(); }
    // The mixer's music volume now in force (0..kMixerVolumeMax).
    int MixerVolume() const;
    // One pending event code, oldest first; nothing when none is pending.
    std::optional<std::int32_t> TakeEvent();

private:
    explicit AudioPlayer(double userGain) : userGain_(userGain) {}
    void StopQuietly();

    double userGain_;            // linear, 0..1
    std::int32_t level_ = kVolumeFull;  // hundredths of a decibel, as last set
    Mix_Music* music_ = nullptr;  // the track playing or last played; owned
};

}  // namespace os::audio
