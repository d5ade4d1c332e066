#pragma once
// A scene built like the document the player was first made for: one slide whose picture layer
// ("DS_2D_Light" version 2) shows a 1600 x 1200 photograph-like landscape (a JPEG), with a waves
// effect over its lake ("Wave brush", the shared library's effect 77), one lightning bolt
// ("Lighting bolt 3") and rain ("Rain"), and a closing resource record (version 3) that carries
// the photograph, library pictures 17 and 30, effect 77 and the waves mask under its GUID.
// The library pictures and the effect are copied from the shared library "common_res.dll".

#include <cstdint>
#include <stdexcept>
#include <vector>

struct SampleSceneOptions {
    bool waves = true;  // false leaves the waves brush and its mask out
    // The document's copy of effect 77 is compiled Direct3D effect code, as documents made for the
    // original platform carry it, instead of our effect text.
    bool compiledWavesEffect = false;
};

// The document's bytes. Throws std::runtime_error when the shared library cannot be opened or
// lacks a resource the scene copies.
std::vector<std::uint8_t> SampleSceneDocument(const SampleSceneOptions& options = {});
