#pragma once
// The document's music as the player plays it, for a render to put into a video: the audio items
// in list order from time 0, each from its start to its end with the next right after, round and
// round, as samples (interleaved stereo at os::video::kMixRate, at the player's full volume,
// which leaves the decoded level as it is).
//
//   Which file: as in the player, the file an item's stored path names when that is a regular file
//     on disk, its embedded bytes otherwise (PlaysFromDisk).
//   A track that cannot be decoded is named once on the diagnostics stream, and the music stops
//     there for good: in the player such a track never ends, so it never hands over to the next.
//     The music also stops when a whole round of the list gives no sample.

#include <cstddef>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include "os/video/music_decoder.h"
#include "scene/audio_item.h"

class MusicMixdown {
public:
    // Starts the first item, naming it on `diagnostics` when it cannot be decoded.
    MusicMixdown(std::vector<std::shared_ptr<AudioItem>> items, std::ostream& diagnostics);

    // True while music plays; from the start, it says whether a video gets an audio track.
    bool Audible() const { return decoder_ != nullptr; }

    // Fills `interleavedStereo` with the next samples: music while it plays, silence once it stops.
    void Read(std::span<float> interleavedStereo);

private:
    // Starts the item at `next_` and moves `next_` on; stops the music when it cannot be decoded.
    void StartNextTrack();

    std::vector<std::shared_ptr<AudioItem>> items_;
    std::ostream& diagnostics_;
    ByteBlock playing_;  // the bytes the decoder reads
    std::unique_ptr<os::video::MusicDecoder> decoder_;  // null once the music has stopped
    std::size_t next_ = 0;          // the item after the one playing
    std::size_t trackSamples_ = 0;  // stereo samples the playing track gave so far
    std::size_t emptyTracks_ = 0;   // tracks in a row that ended without a sample
};
