// The music player on SDL's disk audio driver: what it plays, the events it reports and the
// volume it sets, read back from the captured output.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "os/audio/audio_player.h"
#include "platform/files/file_io.h"
#include "support/disk_audio.h"

namespace {

using namespace os::audio;

// One row of the volume table: a level in hundredths of a decibel, a linear gain applied on top of
// it, and the expected value on SDL's mixer scale of 0 to 128.
struct VolumeCase {
    std::int32_t level;
    double userGain;
    int mixerVolume;
};

TEST(AudioVolume, MapsHundredthsOfADecibelToTheMixerScale) {
    // The amplitude is 10^(level / 2000), times the gain, times 128, rounded to nearest and held
    // within 0 to 128. So -600 gives 0.501 * 128 = 64.1, hence 64; -2000 gives 12.8, hence 13; and
    // -200 at gain 0.25 gives 0.794 * 0.25 * 128 = 25.4, hence 25. Level 500 and gain 3.0 would
    // both pass 128 and stop there.
    const VolumeCase cases[] = {
        {0, 1.0, 128},       {-10000, 1.0, 0},  {-2000, 1.0, 13},  {-600, 1.0, 64},  {-1000, 1.0, 40},
        {-4000, 1.0, 1},     {-100, 1.0, 114},  {500, 1.0, 128},   {-20000, 1.0, 0}, {0, 0.5, 64},
        {-600, 0.5, 32},     {0, 0.0, 0},       {0, 3.0, 128},     {-200, 0.25, 25},
    };
    for (const VolumeCase& c : cases) {
        EXPECT_EQ(MixerVolumeFor(c.level, c.userGain), c.mixerVolume) << c.level << " at gain " << c.userGain;
    }
}

class AudioPlayerTest : public test_support::DiskAudioTest {
protected:
    void SetUp() override {
        std::string error;
        player = AudioPlayer::Open(1.0, error);
        ASSERT_TRUE(player) << error;
        // With another driver nothing would reach output.raw, and every peak read from it would be
        // 0, which the silence test would accept.
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    }

    void TearDown() override {
        // The player goes first, so that it cannot post another event after the base class has
        // emptied SDL's queue.
        player.reset();
        DiskAudioTest::TearDown();
    }

    std::string WriteFile(std::string_view name, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        const std::string path = scratch / name;
        EXPECT_TRUE(platform::WriteWholeFile(path, bytes, error)) << error;
        return path;
    }

    // Waits for the end of the track: an application event arrives and one completion is queued.
    bool WaitForCompletion() {
        int posted = 0;
        // Each poll removes the events it counts, so the sum is kept outside the lambda.
        if (!WaitUntil([&] { return (posted += TakeAudioAppEvents()) > 0; })) return false;
        // The first TakeEvent removes the completion and the second must find nothing, so an end
        // reported twice fails here.
        return posted == 1 && player->TakeEvent() == kPlaybackComplete && !player->TakeEvent();
    }

    std::unique_ptr<AudioPlayer> player;
};

TEST_F(AudioPlayerTest, PlaysAFileToItsEndAndReportsTheEndOnce) {
    const std::string path = WriteFile("tone.wav", test_support::SineWav(0.2));
    player->SetVolume(kVolumeFull);
    std::string error;
    ASSERT_TRUE(player->Play(path, error)) << error;
    ASSERT_TRUE(WaitForCompletion());
    // Half amplitude peaks near 0.5 * 32767 = 16383; the lower bound leaves room for resampling
    // and mixing.
    EXPECT_GT(PeakFrom(0), 10000) << "a half-amplitude sine at full volume";

    // The capture keeps growing from one track to the next, so the second peak is measured from
    // here and cannot be the first track's.
    const std::size_t before = CapturedBytes();
    ASSERT_TRUE(player->Play(path, error)) << "the same file again, from its start: " << error;
    ASSERT_TRUE(WaitForCompletion());
    EXPECT_GT(PeakFrom(before), 10000);
}

TEST_F(AudioPlayerTest, SilentLevelSilencesTheOutput) {
    const std::string path = WriteFile("tone.wav", test_support::SineWav(0.2));
    player->SetVolume(kVolumeSilent);
    EXPECT_EQ(player->MixerVolume(), 0);
    const std::size_t before = CapturedBytes();
    std::string error;
    ASSERT_TRUE(player->Play(path, error)) << error;
    ASSERT_TRUE(WaitForCompletion());
    EXPECT_EQ(PeakFrom(before), 0);
    player->SetVolume(kVolumeFull);
    EXPECT_EQ(player->MixerVolume(), 128);
}

// Playing over a track stops it without a report: only the second one's end is reported.
TEST_F(AudioPlayerTest, ReplacingATrackReportsNoEndForIt) {
    // Two seconds is long enough that this track cannot end by itself before the next Play
    // replaces it.
    const std::string longer = WriteFile("long.wav", test_support::SineWav(2.0));
    const std::string shorter = WriteFile("short.wav", test_support::SineWav(0.2));
    std::string error;
    ASSERT_TRUE(player->Play(longer, error)) << error;
    ASSERT_TRUE(player->Play(shorter, error)) << error;
    EXPECT_FALSE(player->TakeEvent()) << "the stopped track reported an end";
    EXPECT_EQ(TakeAudioAppEvents(), 0);
    ASSERT_TRUE(WaitForCompletion());
}

TEST_F(AudioPlayerTest, RefusesWhatIsNotAPlayableFileAndKeepsRunning) {
    const std::string noise = WriteFile("noise.wav", {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
    const std::string fifo = scratch / "pipe.wav";
    // A plain blocking open of a pipe that has no writer would hang, so this case also shows that
    // the player refuses it without waiting.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {noise, fifo, scratch / "missing.ogg", scratch.Path().string(), std::string()}) {
        std::string error;
        EXPECT_FALSE(player->Play(path, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    std::string error;
    ASSERT_TRUE(player->Play(WriteFile("tone.wav", test_support::SineWav(0.1)), error)) << error;
    ASSERT_TRUE(WaitForCompletion()) << "only the playable track reports an end";
}

TEST_F(AudioPlayerTest, OnlyOnePlayerAtATime) {
    std::string error;
    EXPECT_FALSE(AudioPlayer::Open(1.0, error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    // Releasing the player frees the single slot; the same Open that has just failed must then
    // succeed.
    player.reset();
    EXPECT_TRUE(AudioPlayer::Open(1.0, error)) << error;
}

}  // namespace
