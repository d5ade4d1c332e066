// The demo's music: a pentatonic phrase over a two-note bass, composed by code.

#include <algorithm>
#include <cmath>

#include "demo/demo_assets.h"

namespace {

constexpr float kPi = 3.14159265f;

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Byte by byte: inserting the range into a vector that may be empty trips a false warning of GCC 12.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> DemoMusicWav() {
    constexpr std::uint32_t kRate = 22050;
    constexpr float kBeat = 0.375f;  // seconds per note
    // A pentatonic phrase in semitones above A3, over a two-note bass; 16 notes, 6 seconds.
    constexpr int kMelody[16] = {12, 15, 17, 19, 17, 15, 12, 10, 12, 15, 19, 22, 19, 17, 15, 12};
    constexpr int kBass[2] = {0, -5};
    const auto samples = static_cast<std::uint32_t>(16 * kBeat * kRate);
    std::vector<std::uint8_t> wav;
    PutTag(wav, "RIFF");
    PutU32(wav, 36 + samples * 2);
    PutTag(wav, "WAVE");
    PutTag(wav, "fmt ");
    PutU32(wav, 16);
    PutU16(wav, 1);  // PCM
    PutU16(wav, 1);  // mono
    PutU32(wav, kRate);
    PutU32(wav, kRate * 2);
    PutU16(wav, 2);
    PutU16(wav, 16);
    PutTag(wav, "data");
    PutU32(wav, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const int note = static_cast<int>(t / kBeat);
        const float inNote = t - static_cast<float>(note) * kBeat;
        const float melodyHz = 220.0f * std::pow(2.0f, static_cast<float>(kMelody[note % 16]) / 12.0f);
        const float bassHz = 110.0f * std::pow(2.0f, static_cast<float>(kBass[(note / 8) % 2]) / 12.0f);
        const float envelope = std::min(inNote / 0.01f, 1.0f) * std::exp(-4.0f * inNote);
        const float melody = envelope * (std::sin(2 * kPi * melodyHz * t) + 0.3f * std::sin(4 * kPi * melodyHz * t));
        const float bass = 0.5f * std::sin(2 * kPi * bassHz * t);
        // The loop point falls on a bass zero-crossing envelope: fade the last 20 ms of the bass.
        const float tail = std::min((static_cast<float>(samples - i) / kRate) / 0.02f, 1.0f);
        const float head = std::min(t / 0.02f, 1.0f);
        const float value = 0.35f * melody + 0.25f * bass * tail * head;
        PutU16(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -1.0f, 1.0f) * 32000.0f)));
    }
    return wav;
}
