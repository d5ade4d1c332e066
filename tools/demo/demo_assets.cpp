#include "demo/demo_assets.h"

#include <algorithm>
#include <cmath>

#include "demo/demo_noise.h"

namespace {

using namespace demo;

constexpr float kPi = 3.14159265f;

// The colour above the water line at (u, v), v from 0 (top) to the horizon at 0.62.
Colour Land(float u, float v) {
    const Colour zenith{0.10f, 0.14f, 0.38f}, glow{0.98f, 0.62f, 0.36f};
    Colour colour = Lerp(zenith, glow, Smooth(0.0f, 0.62f, v));
    const float sun = std::hypot(u - 0.68f, (v - 0.44f) * 1.3f);
    colour = Lerp(colour, {1.0f, 0.93f, 0.72f}, Smooth(0.06f, 0.035f, sun) + 0.35f * Smooth(0.25f, 0.0f, sun));
    const float far = 0.62f - 0.22f * Ridge(u, 3.0f, 1);
    if (v > far) colour = Lerp({0.36f, 0.30f, 0.45f}, {0.45f, 0.36f, 0.47f}, Smooth(far, 0.62f, v));
    const float near = 0.62f - 0.12f * Ridge(u, 5.0f, 2);
    if (v > near) colour = Lerp({0.12f, 0.16f, 0.20f}, {0.16f, 0.22f, 0.22f}, Smooth(near, 0.62f, v));
    return colour;
}

constexpr float kHorizon = 0.62f;  // v of the water line
constexpr float kShore = 0.86f;    // v where the grass starts, less a little noise

float ShoreLine(float u) { return kShore - 0.02f * Noise1(u * 40); }

Colour Pixel(float u, float v) {
    if (v <= kHorizon) return Land(u, v);
    if (v >= ShoreLine(u)) {
        const float blade = Noise1(u * 300 + v * 7);
        return Lerp({0.10f, 0.25f, 0.08f}, {0.22f, 0.42f, 0.12f}, blade);
    }
    // The lake mirrors the land, darker and rippled.
    const float depth = (v - kHorizon) / (kShore - kHorizon);
    const float ripple = 0.004f * std::sin(v * 900.0f) * depth;
    const Colour mirrored = Land(u + ripple, 2 * kHorizon - v);
    return Lerp(mirrored, {0.05f, 0.10f, 0.18f}, 0.35f + 0.4f * depth);
}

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

std::vector<std::uint8_t> LandscapePixels(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Colour c = Pixel((x + 0.5f) / static_cast<float>(width), (y + 0.5f) / static_cast<float>(height));
            auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = 255;
        }
    }
    return pixels;
}

std::vector<std::uint8_t> LakeMaskPixels(std::uint32_t width, std::uint32_t height) {
    constexpr float kFeather = 0.01f;  // of the picture height: the soft edge at the water line and shore
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 255);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / static_cast<float>(width);
            const float v = (y + 0.5f) / static_cast<float>(height);
            const float water = Smooth(kHorizon, kHorizon + kFeather, v) * Smooth(ShoreLine(u), ShoreLine(u) - kFeather, v);
            pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = Byte(water);
        }
    }
    return pixels;
}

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
