// The background music playlist: writing embedded files out safely, the order tracks play in,
// and the volume settings of start-up; playback on SDL's disk audio driver.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/player/audio_playlist.h"
#include "platform/files/file_io.h"
#include "support/disk_audio.h"
#include "support/scene_fixtures.h"
#include "support/scoped_environment.h"
#include "support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using os::audio::kVolumeFull;
using test_support::ScopedEnvironment;

std::vector<fs::path> Entries(const fs::path& directory) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(directory)) entries.push_back(entry.path());
    return entries;
}

struct NameCase {
    std::u16string stored;
    std::optional<std::string> name;
};

const NameCase kNameCases[] = {
    {u"C:\\Music\\loop.wav", "loop.wav"},
    {u"/home/someone/song.mp3", "song.mp3"},
    {u"tune.ogg", "tune.ogg"},
    {u"C:\\Musik\\L\u00e4ndler.flac", "L\xc3\xa4ndler.flac"},
    {u"a/../../x", "x"},
    {u"..\\..\\evil.wav", "evil.wav"},
    {u"..", std::nullopt},
    {u"C:\\Music\\.", std::nullopt},
    {u"C:\\Music\\", std::nullopt},
    {u"/", std::nullopt},
    {u"", std::nullopt},
    {u"bell\u0007.wav", std::nullopt},
    {u"C:\\new\nline.wav", std::nullopt},
};

TEST(AudioFileName, LastComponentAfterEitherSeparatorAndNothingUnsafe) {
    for (const NameCase& c : kNameCases) {
        EXPECT_EQ(EmbeddedAudioFileName(c.stored), c.name) << ToUtf8(c.stored);
    }
}

// Materialising on a playlist without a player: files only, under a runtime directory of the test.
class AudioPlaylistFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::chmod(runtime.Path().c_str(), 0700), 0); }

    std::unique_ptr<AudioPlaylist> SilentPlaylist() {
        return std::make_unique<AudioPlaylist>(AudioOptions{.silent = true}, diagnostics);
    }

    test_support::TemporaryDirectory runtime;
    ScopedEnvironment runtimeVariable{"XDG_RUNTIME_DIR", runtime.Path().string()};
    std::ostringstream diagnostics;
    const std::vector<std::uint8_t> bytes = test_support::SineWav(0.01);
};

TEST_F(AudioPlaylistFilesTest, WindowsPathIsWrittenUnderItsFileNameIntoThePrivateDirectory) {
    auto playlist = SilentPlaylist();
    auto first = MusicItem(bytes, u"C:\\Music\\loop.wav");
    auto second = MusicItem({1, 2, 3}, u"D:\\Other\\loop.wav");
    playlist->MaterialiseAudio(*first);
    playlist->MaterialiseAudio(*second);

    const fs::path directory = playlist->PrivateDirectoryPath();
    EXPECT_EQ(directory.parent_path(), runtime.Path());
    const fs::path firstPath = ToUtf8(first->file.path);
    const fs::path secondPath = ToUtf8(second->file.path);
    EXPECT_EQ(firstPath.parent_path(), directory);
    EXPECT_TRUE(firstPath.filename().string().ends_with("loop.wav")) << firstPath;
    EXPECT_TRUE(secondPath.filename().string().ends_with("loop.wav")) << secondPath;
    EXPECT_NE(firstPath, secondPath) << "equal names must not clash";
    EXPECT_FALSE(first->file.HasBytes());

    std::vector<std::uint8_t> read;
    std::string error;
    ASSERT_TRUE(platform::ReadWholeFile(firstPath, read, error)) << error;
    EXPECT_EQ(read, bytes);
    ASSERT_TRUE(platform::ReadWholeFile(secondPath, read, error)) << error;
    EXPECT_EQ(read, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(diagnostics.str().empty()) << diagnostics.str();

    playlist.reset();
    EXPECT_FALSE(fs::exists(directory)) << "the files and their directory go with the playlist";
    EXPECT_TRUE(Entries(runtime.Path()).empty());
}

// Whatever the stored path says, a file lands only in the private directory, or nowhere.
TEST_F(AudioPlaylistFilesTest, HostileNamesAreNeutralised) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(ToUtf8(c.stored));
        diagnostics.str("");
        auto playlist = SilentPlaylist();
        auto item = MusicItem(bytes, c.stored);
        playlist->MaterialiseAudio(*item);
        EXPECT_FALSE(item->file.HasBytes());
        if (c.name) {
            const std::vector<fs::path> written = Entries(playlist->PrivateDirectoryPath());
            ASSERT_EQ(written.size(), 1u);
            EXPECT_EQ(written[0].filename(), "0-" + *c.name);
            EXPECT_EQ(ToUtf8(item->file.path), written[0].string());
        } else {
            EXPECT_TRUE(item->file.path.empty()) << "no path: the item stays silent";
            EXPECT_NE(diagnostics.str().find("no usable file name"), std::string::npos) << diagnostics.str();
        }
        const std::vector<fs::path> entries = Entries(runtime.Path());
        EXPECT_LE(entries.size(), 1u) << "nothing beside the private directory";
        if (!entries.empty()) EXPECT_EQ(entries[0].string(), playlist->PrivateDirectoryPath());
    }
}

TEST_F(AudioPlaylistFilesTest, StoredPathOnDiskPlaysFromThereAndEmptyItemsAreLeftAlone) {
    test_support::TemporaryDirectory music;
    std::string error;
    const std::string existing = music / "loop.wav";
    ASSERT_TRUE(platform::WriteWholeFile(existing, bytes, error)) << error;
    auto onDisk = MusicItem({9, 9, 9}, FromUtf8(existing));
    auto empty = MusicItem({}, u"C:\\Music\\gone.wav");

    auto playlist = SilentPlaylist();
    playlist->MaterialiseAudio(*onDisk);
    playlist->MaterialiseAudio(*empty);
    EXPECT_EQ(ToUtf8(onDisk->file.path), existing);
    EXPECT_FALSE(onDisk->file.HasBytes());
    EXPECT_EQ(empty->file.path, u"C:\\Music\\gone.wav");
    EXPECT_TRUE(playlist->PrivateDirectoryPath().empty()) << "nothing needed writing";
}

TEST_F(AudioPlaylistFilesTest, SilentPlaylistSkipsEveryRequest) {
    auto playlist = SilentPlaylist();
    EXPECT_FALSE(playlist->HasPlayer());
    auto item = MusicItem(bytes, u"C:\\Music\\loop.wav");
    playlist->StartMusic({item});
    playlist->SetVolume(kVolumeFull);
    EXPECT_TRUE(item->file.HasBytes()) << "nothing is written for a player that plays nothing";
    EXPECT_FALSE(playlist->NowPlaying());
    EXPECT_FALSE(playlist->OnAudioMessage());
    EXPECT_TRUE(diagnostics.str().empty()) << diagnostics.str();
}

// Playback on the disk driver, driven as the host drives it: StartMusic, SetVolume(kVolumeFull),
// then OnAudioMessage for every audio application event.
class AudioPlaylistPlaybackTest : public test_support::DiskAudioTest {
protected:
    std::unique_ptr<AudioPlaylist> Playlist(int volumePercent = 100) {
        auto playlist = std::make_unique<AudioPlaylist>(AudioOptions{.volumePercent = volumePercent}, diagnostics);
        EXPECT_TRUE(playlist->HasPlayer()) << diagnostics.str();
        return playlist;
    }

    // Handles audio application events until the playlist has advanced `count` times; the items
    // then playing, in order (fewer when the deadline passed first).
    std::vector<std::size_t> Advance(AudioPlaylist& playlist, std::size_t count) {
        std::vector<std::size_t> played;
        WaitUntil([&] {
            for (int events = TakeAudioAppEvents(); events > 0; --events) {
                if (playlist.OnAudioMessage()) played.push_back(playlist.NowPlaying().value_or(SIZE_MAX));
            }
            return played.size() >= count;
        });
        return played;
    }

    ScopedEnvironment runtimeVariable{"XDG_RUNTIME_DIR", std::nullopt};
    ScopedEnvironment temporaryVariable{"TMPDIR", scratch.Path().string()};
    std::ostringstream diagnostics;
};

using Played = std::vector<std::size_t>;

TEST_F(AudioPlaylistPlaybackTest, SingleEmbeddedTrackRepeats) {
    auto playlist = Playlist();
    auto item = MusicItem(test_support::SineWav(0.2), u"C:\\Music\\loop.wav");
    playlist->StartMusic({item});
    EXPECT_EQ(playlist->NowPlaying(), 0u);
    EXPECT_EQ(playlist->MixerVolume(), 0) << "start-up turns the music down";
    playlist->SetVolume(kVolumeFull);
    EXPECT_EQ(playlist->MixerVolume(), 128);

    EXPECT_EQ(Advance(*playlist, 1), Played{0});
    const std::size_t repeatStart = CapturedBytes();
    EXPECT_EQ(Advance(*playlist, 1), Played{0});
    EXPECT_GT(PeakFrom(repeatStart), 10000) << "the repeat is heard";
    EXPECT_TRUE(diagnostics.str().empty()) << diagnostics.str();
}

TEST_F(AudioPlaylistPlaybackTest, TwoTracksAlternate) {
    auto playlist = Playlist();
    playlist->StartMusic({MusicItem(test_support::SineWav(0.15, 440.0), u"C:\\Music\\a.wav"),
                          MusicItem(test_support::SineWav(0.15, 660.0), u"C:\\Music\\b.wav")});
    playlist->SetVolume(kVolumeFull);
    EXPECT_EQ(playlist->NowPlaying(), 0u);
    EXPECT_EQ(Advance(*playlist, 3), (Played{1, 0, 1})) << "the end of item 1 plays item 0 again";
}

TEST_F(AudioPlaylistPlaybackTest, EmptyListStillSetsBothVolumes) {
    auto playlist = Playlist();
    playlist->SetVolume(-600);
    ASSERT_EQ(playlist->MixerVolume(), 64);
    playlist->StartMusic({});
    EXPECT_FALSE(playlist->NowPlaying());
    EXPECT_EQ(playlist->MixerVolume(), 0);
    playlist->SetVolume(kVolumeFull);
    EXPECT_EQ(playlist->MixerVolume(), 128);
}

TEST_F(AudioPlaylistPlaybackTest, UserVolumeScalesTheDocumentsLevels) {
    auto playlist = Playlist(50);
    playlist->SetVolume(kVolumeFull);
    EXPECT_EQ(playlist->MixerVolume(), 64);
    playlist->SetVolume(-600);
    EXPECT_EQ(playlist->MixerVolume(), 32);
}

// A fade works under the user's volume: a volume set during it is the one the fade returns to.
TEST_F(AudioPlaylistPlaybackTest, QuietLevelLeavesTheUserVolumeAsSet) {
    auto playlist = Playlist(100);
    playlist->SetVolume(kVolumeFull);
    playlist->SetQuietLevel(0.5);
    EXPECT_EQ(playlist->MixerVolume(), 64);
    playlist->SetUserVolume(50);
    EXPECT_EQ(playlist->MixerVolume(), 32);
    playlist->SetQuietLevel(1.0);
    EXPECT_EQ(playlist->UserVolume(), 50);
    EXPECT_EQ(playlist->MixerVolume(), 64);
    playlist->SetQuietLevel(0.0);
    EXPECT_EQ(playlist->MixerVolume(), 0);
}

TEST_F(AudioPlaylistPlaybackTest, TrackThatIsNotAudioStaysSilentAndThePlayerRuns) {
    auto playlist = Playlist();
    const auto noise = MusicItem({'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'}, u"C:\\Music\\noise.wav");
    playlist->StartMusic({noise});
    playlist->SetVolume(kVolumeFull);
    EXPECT_FALSE(playlist->NowPlaying());
    EXPECT_NE(diagnostics.str().find("cannot play music"), std::string::npos) << diagnostics.str();

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(TakeAudioAppEvents(), 0) << "a silent track never ends";
    EXPECT_FALSE(playlist->OnAudioMessage());

    const auto tone = MusicItem(test_support::SineWav(0.1), u"C:\\Music\\tone.wav");
    playlist->MaterialiseAudio(*tone);
    EXPECT_TRUE(playlist->PlayAudio(tone.get()));
    EXPECT_FALSE(playlist->PlayAudio(nullptr));
}

}  // namespace
