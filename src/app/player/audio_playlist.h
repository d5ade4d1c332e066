#pragma once
// The background music: the document's audio items played in order, round and round, for as
// long as the player runs.
//
//   Start-up (StartMusic): every item is materialised in list order, the cursor goes to the first
//     item, NextTrack plays it, and the volume is set to silent. Once the slides are started the
//     host sets the volume to full (SetVolume(kVolumeFull)).
//   Each application event kAudioAppEvent (our WM_APP): OnAudioMessage takes one audio event; only
//     the end of a track advances the playlist. Items play 0, 1, ..., n - 1, 0, 1, ... without end;
//     a track that cannot play stays silent and, as no end will come, the playlist stops there.
//   Materialising: an item whose stored path is a regular file on disk plays from there and its
//     embedded bytes are dropped. Otherwise the bytes are written into the playlist's private
//     directory (platform/files/private_directory.h) under the last component of the stored path
//     after either separator, prefixed with a running number so that equal names never clash; the
//     directory and its files go when the playlist does. Unlike a shared temporary directory, a
//     name taken from a document can thus neither reach nor replace anything else on disk. A name
//     that is empty, "." or "..", or holds control characters is refused: that item keeps no path
//     and stays silent.
//   Without a player (--silent, or no audio device) every request is skipped.
//   Problems (no device, a refused name, a track that will not play) are reported, one line each,
//   to the diagnostics stream; none stops the program.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/audio_item.h"
#include "os/audio/audio_player.h"
#include "platform/files/private_directory.h"

struct AudioOptions {
    bool silent = false;      // --silent: no audio at all
    int volumePercent = 100;  // --volume N, 0..100: a linear gain on every level the document sets
    bool muted = false;       // starts muted, as a controller of the daemon asked
};

// Whether an item plays the file its stored path names: when that is a regular file on disk. Its
// embedded bytes play otherwise.
bool PlaysFromDisk(const FileData& file);

// The file name under which an embedded file with this stored path is written (the text after
// the last '\' or '/'); nothing when that name is empty, "." or "..", or holds a control character.
std::optional<std::string> EmbeddedAudioFileName(std::u16string_view storedPath);

class AudioPlaylist {
public:
    // Builds the player's audio unless `options.silent`; without a device the playlist is silent.
    AudioPlaylist(const AudioOptions& options, std::ostream& diagnostics);
    // Stops the music before the private directory and its files are removed.
    ~AudioPlaylist();
    AudioPlaylist(const AudioPlaylist&) = delete;
    AudioPlaylist& operator=(const AudioPlaylist&) = delete;

    bool HasPlayer() const { return player_ != nullptr; }

    // Start-up: takes the document's audio list (shared with the slide show), materialises every
    // item, plays the first and turns the volume down to silent. An empty list stops what played:
    // the next document of a playlist may have no music.
    void StartMusic(std::vector<std::shared_ptr<AudioItem>> items);
    // The handler of one kAudioAppEvent: takes one audio event; on kPlaybackComplete plays the next
    // track. True when it advanced.
    bool OnAudioMessage();

    // Makes the item's path name a playable file on disk, writing its bytes out when needed.
    void MaterialiseAudio(AudioItem& item);
    // Plays the item's file from its start; a null item or an unplayable file leaves silence.
    // True when the track started.
    bool PlayAudio(const AudioItem* item);
    // Plays the item at the cursor and advances the cursor, wrapping round to the first item.
    void NextTrack();
    // The volume in hundredths of a decibel: os::audio::kVolumeFull (0) to kVolumeSilent (-10000).
    void SetVolume(std::int32_t level);
    // The user's volume in percent (held to 0..100) and muting: a gain on every level the
    // document sets, as --volume gives it at start.
    void SetUserVolume(int percent);
    int UserVolume() const { return userVolume_; }
    void SetMuted(bool muted);
    bool Muted() const { return muted_; }
    // A gain from 0 to 1 under the user's volume, for fades that must leave that volume as set.
    void SetQuietLevel(double level);
    // Pauses or resumes the track where it is.
    void SetPaused(bool paused);
    // One pending audio event code; nothing when none is pending or there is no player.
    std::optional<std::int32_t> TakeAudioEvent();

    // The index of the item NextTrack started last; nothing when that one could not start.
    std::optional<std::size_t> NowPlaying() const { return nowPlaying_; }
    // The mixer volume in force (0..128); 0 without a player.
    int MixerVolume() const { return player_ ? player_->MixerVolume() : 0; }
    // Where embedded files are written; empty until the first one is.
    std::string PrivateDirectoryPath() const { return directory_ ? directory_->Path() : std::string(); }

private:
    std::optional<std::string> WriteEmbedded(std::string_view name, const FileData& file);
    double UserGain() const;
    void Report(const std::string& problem);

    std::ostream& diagnostics_;
    std::unique_ptr<os::audio::AudioPlayer> player_;  // null: silent
    std::unique_ptr<platform::PrivateDirectory> directory_;  // made for the first embedded file
    std::vector<std::shared_ptr<AudioItem>> items_;
    std::size_t cursor_ = 0;                  // the next item to play
    std::optional<std::size_t> nowPlaying_;   // the item NextTrack started last
    std::size_t filesWritten_ = 0;            // numbers the written files
    int userVolume_ = 100;                    // percent
    bool muted_ = false;
    double quietLevel_ = 1.0;                 // 0 to 1
};
