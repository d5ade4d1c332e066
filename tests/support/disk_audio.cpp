/*
 * Makes the sound that audio tests play and measures what the disk driver captured of it. SineWav
 * assembles a whole WAV file in memory, which a test writes out and plays. CapturedBytes marks a
 * position in the growing capture, and PeakFrom later reads from that position, so a peak can be
 * tied to one track. WaitUntil polls a condition against a deadline, and TakeAudioAppEvents
 * empties the queue as it counts. RecentPeak needs no fixture and looks only at the tail of a
 * capture.
 */
#include "support/disk_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string_view>
#include <thread>

#include "os/audio/audio_player.h"
#include "platform/files/file_io.h"

namespace test_support {
namespace {

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    // Lowest byte first, as WAV requires: 16 in four bytes becomes 10 00 00 00 in hex.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

}  // namespace

std::vector<std::uint8_t> SineWav(double seconds, double hertz, std::uint32_t rate, double amplitude) {
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> wav;
    PutTag(wav, "RIFF");
    // The RIFF size leaves out its own 8-byte start: the other 36 header bytes plus two for each
    // sample. For 0.2 s at 22050 Hz that is 4410 samples, so 36 + 8820 = 8856.
    PutLittleEndian(wav, 36 + samples * 2, 4);
    PutTag(wav, "WAVEfmt ");
    PutLittleEndian(wav, 16, 4);    // format block size
    PutLittleEndian(wav, 1, 2);     // PCM
    PutLittleEndian(wav, 1, 2);     // mono
    PutLittleEndian(wav, rate, 4);
    PutLittleEndian(wav, rate * 2, 4);  // bytes per second
    PutLittleEndian(wav, 2, 2);     // bytes per sample
    PutLittleEndian(wav, 16, 2);    // bits per sample
    PutTag(wav, "data");
    PutLittleEndian(wav, samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double value = amplitude * std::sin(2.0 * std::numbers::pi * hertz * i / rate);
        // Going through int16_t keeps the two's complement bits of negative samples: -2 is stored
        // as FE FF. Amplitudes above 1 would not fit.
        PutLittleEndian(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767.0))), 2);
    }
    return wav;
}

std::size_t DiskAudioTest::CapturedBytes() const {
    // Opened at the end, so the read position is the file's size.
    std::ifstream in(scratch / "output.raw", std::ios::binary | std::ios::ate);
    return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

int DiskAudioTest::PeakFrom(std::size_t offset) const {
    std::ifstream in(scratch / "output.raw", std::ios::binary);
    // An odd offset would pair the high byte of one sample with the low byte of the next.
    in.seekg(static_cast<std::streamoff>(offset & ~std::size_t{1}));  // on a sample boundary
    int peak = 0;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) peak = std::max(peak, std::abs(int{sample}));
    return peak;
}

int DiskAudioTest::TakeAudioAppEvents() const {
    // SDL_PeepEvents does not gather events itself, so they are pumped first. Other user events
    // are removed too, just not counted.
    SDL_PumpEvents();
    int count = 0;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_LASTEVENT) == 1) {
        if (event.user.code == os::audio::kAudioAppEvent) ++count;
    }
    return count;
}

bool DiskAudioTest::WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int RecentPeak(const std::string& path, double seconds) {
    std::vector<std::uint8_t> raw;
    std::string error;
    if (!platform::ReadWholeFile(path, raw, error)) return 0;
    // A stereo frame takes 4 bytes, so one second is 176400. A capture shorter than the window is
    // read from its start.
    const std::size_t window = static_cast<std::size_t>(seconds * 44100.0) * 4;
    const std::size_t from = raw.size() > window ? (raw.size() - window) & ~std::size_t{1} : 0;
    int peak = 0;
    for (std::size_t i = from; i + 1 < raw.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(raw[i] | (raw[i + 1] << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

}  // namespace test_support
