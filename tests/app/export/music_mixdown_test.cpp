// The music a video carries, as the player plays it: the items in order, round and round, each
// decoded from its bytes (or the file its stored path names) at full level; a track that cannot
// be decoded is named and the music stops there; a round that gives nothing ends in silence.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/export/music_mixdown.h"
#include "platform/files/file_io.h"
#include "os/video/video_encoder.h"
#include "support/disk_audio.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"

namespace {

using os::video::kMixChannels;
using os::video::kMixRate;
using test_support::SineWav;

const std::vector<std::uint8_t> kNotMusic = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'j', 'u', 'n', 'k'};

// The samples of the first `seconds`.
std::vector<float> Mix(MusicMixdown& music, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kMixRate) * kMixChannels);
    music.Read(samples);
    return samples;
}

// The largest sample of either side within 10 ms of `at` seconds.
float PeakAround(const std::vector<float>& samples, double at) {
    const auto first = static_cast<std::size_t>((at - 0.01) * kMixRate) * kMixChannels;
    const auto last = std::min(samples.size(), static_cast<std::size_t>((at + 0.01) * kMixRate) * kMixChannels);
    float peak = 0.0f;
    for (std::size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

TEST(MusicMixdown, PlaysTheItemsInOrderRoundAndRoundAtTheirLevel) {
    std::ostringstream said;
    // Mono tracks at 22050 Hz: 0.1 s quiet, then 0.2 s loud; heard on both sides at their own level.
    MusicMixdown music({MusicItem(SineWav(0.1, 440, 22050, 0.2)), MusicItem(SineWav(0.2, 440, 22050, 0.6))}, said);
    ASSERT_TRUE(music.Audible());
    const std::vector<float> samples = Mix(music, 0.9);
    const struct {
        double at;
        float level;
    } expected[] = {{0.05, 0.2f}, {0.2, 0.6f}, {0.35, 0.2f}, {0.5, 0.6f}, {0.65, 0.2f}, {0.8, 0.6f}};
    for (const auto& e : expected) EXPECT_NEAR(PeakAround(samples, e.at), e.level, 0.03f) << "at " << e.at;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) ASSERT_EQ(samples[i], samples[i + 1]) << "sample " << i / 2;
    EXPECT_EQ(said.str(), "");
}

TEST(MusicMixdown, ATrackThatCannotBeDecodedIsNamedAndTheMusicStopsThere) {
    std::ostringstream said;
    MusicMixdown music({MusicItem(SineWav(0.1)), MusicItem(kNotMusic, u"C:\\Music\\\x1b[2Jbad.mp3"), MusicItem(SineWav(0.1))}, said);
    const std::vector<float> samples = Mix(music, 0.5);
    EXPECT_NEAR(PeakAround(samples, 0.05), 0.5f, 0.03f);
    EXPECT_EQ(PeakAround(samples, 0.2), 0.0f);
    EXPECT_EQ(PeakAround(samples, 0.45), 0.0f) << "the third track never plays";
    EXPECT_FALSE(music.Audible());
    const std::string text = said.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("music item 1 \"C:\\Music\\\\x1b[2Jbad.mp3\" cannot be decoded"), std::string::npos) << text;

    std::ostringstream first;
    EXPECT_FALSE(MusicMixdown({MusicItem(kNotMusic), MusicItem(SineWav(0.1))}, first).Audible());
    EXPECT_NE(first.str().find("music item 0"), std::string::npos);
    // Bytes the player would leave silent, as their stored name is no file name, stay silent too.
    std::ostringstream unnamed;
    EXPECT_FALSE(MusicMixdown({MusicItem(SineWav(0.1), u"C:\\Music\\..")}, unnamed).Audible());
    EXPECT_NE(unnamed.str().find("no usable file name"), std::string::npos) << unnamed.str();
    std::ostringstream none;
    EXPECT_FALSE(MusicMixdown({}, none).Audible());
    EXPECT_EQ(none.str(), "");
}

// Including a track whose header claims 1 sample a second: resampled to the mix rate its 40000
// samples would take gigabytes, so it gives nothing.
TEST(MusicMixdown, TracksWithoutSamplesOrWithAnImpossibleRateEndInSilence) {
    std::ostringstream said;
    MusicMixdown music({MusicItem(SineWav(0.0)), MusicItem(SineWav(40000.0, 440, 1)), MusicItem(SineWav(0.0))}, said);
    const std::vector<float> samples = Mix(music, 0.2);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float sample) { return sample == 0.0f; }));
    EXPECT_FALSE(music.Audible());
    EXPECT_EQ(said.str(), "") << "the 1 Hz track opens: its rate is what stops it";
}

// As in the player, a stored path that names a file on disk plays that file, not the bytes.
TEST(MusicMixdown, AStoredPathNamingAFileOnDiskPlaysThatFile) {
    test_support::TemporaryDirectory directory;
    const std::string onDisk = directory / "loud.wav";
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(onDisk, SineWav(0.2, 440, 22050, 0.6), error)) << error;
    std::ostringstream said;
    MusicMixdown music({MusicItem(kNotMusic, FromUtf8(onDisk))}, said);
    ASSERT_TRUE(music.Audible()) << said.str();
    EXPECT_NEAR(PeakAround(Mix(music, 0.2), 0.1), 0.6f, 0.03f);
}

}  // namespace
