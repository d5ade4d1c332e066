#pragma once
// What one output shows over time, as its rule says: one scene, or a playlist's documents one
// after another every interval. The daemon asks it which document comes next (or before) and
// tells it when that document went on show; the show keeps the documents played, so that
// Previous goes back through them.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/daemon/daemon_config.h"
#include "app/desktop/daemon/playlist_sequence.h"

// A rule with its playlist's documents found on disk: two sources that compare equal show the
// same thing, which is how a reload tells the outputs it changes.
struct OutputSource {
    std::string scene;         // one document; empty for a playlist
    std::string playlistName;  // empty for one document
    Playlist playlist;
    std::vector<std::string> documents;  // the scene, or the playlist's documents in play order

    bool operator==(const OutputSource&) const = default;
};

class OutputShow {
public:
    using Clock = std::chrono::steady_clock;

    explicit OutputShow(OutputSource source, PlaylistSequence::RandomSource random = PlaylistSequence::SystemRandom());

    const OutputSource& Source() const { return source_; }
    bool IsPlaylist() const { return !source_.playlistName.empty(); }

    // The document `step` places on from the one on show: 1 the next, -1 the one shown before it
    // (the one on show when none was); none when there is nothing to play.
    std::optional<std::string> Step(int step);
    // `document`, which the last Step gave, is on show from `now`.
    void Shown(const std::string& document, Clock::time_point now);
    // True once a playlist's document has been on show for its interval.
    bool Due(Clock::time_point now) const;

    const std::string& Current() const { return current_; }
    // The position of the document on show in the playlist's documents; -1 before the first.
    int Position() const;

private:
    static constexpr std::size_t kLongestHistory = 64;  // documents Previous can go back through

    OutputSource source_;
    PlaylistSequence sequence_;
    std::vector<std::size_t> history_;  // indices shown, the one on show last
    std::optional<std::size_t> stepped_;  // the index the last Step gave
    std::string current_;
    Clock::time_point shownAt_;
};
