#pragma once
// Audio tests on SDL's disk driver: the mixer's output goes to a raw file (signed 16-bit stereo
// at 44100 Hz, as the player opens the device) that the tests read back. The driver writes in
// real time, so tests wait for tracks with a deadline of a few seconds and never longer.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/scoped_environment.h"
#include "support/temporary_directory.h"

namespace test_support {

// A mono 16-bit PCM WAV file of a sine, at half amplitude unless told.
std::vector<std::uint8_t> SineWav(double seconds, double hertz = 440.0, std::uint32_t rate = 22050,
                                  double amplitude = 0.5);

// The largest absolute sample of the last `seconds` of a raw capture (16-bit stereo, 44100 Hz)
// at `path`; 0 when there is none.
int RecentPeak(const std::string& path, double seconds);

class DiskAudioTest : public ::testing::Test {
protected:
    static constexpr std::chrono::seconds kDeadline{5};

    // Leaves no audio event in SDL's queue for later tests in the same process (the queue lives
    // on while any other test keeps the video system up).
    void TearDown() override { TakeAudioAppEvents(); }

    // The output captured so far.
    std::size_t CapturedBytes() const;
    // The largest absolute sample captured from byte `offset` on.
    int PeakFrom(std::size_t offset) const;
    // Takes the application events waiting in SDL's queue; returns how many were audio events.
    int TakeAudioAppEvents() const;
    // Polls `done` every 10 ms until it holds (true) or the deadline passes (false).
    static bool WaitUntil(const std::function<bool()>& done);

    TemporaryDirectory scratch;
    ScopedEnvironment driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnvironment output{"SDL_DISKAUDIOFILE", scratch / "output.raw"};
};

}  // namespace test_support
