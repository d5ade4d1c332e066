#pragma once
// The GLSL bodies an effect hands to the device for one pass: the program text of the file with
// the effect's own declarations put in front. Every float and matrix parameter becomes a uniform
// of its name; in the fragment body every sampler name stands for the device stage of the same
// index (sampler i reads lp_Texture<i>). A "#line" directive before the text makes compiler
// messages quote the effect file's own line numbers.

#include <string>

#include "platform/effect/effect_source.h"

namespace platform::effect {

struct ProgramSources {
    std::string vertex;  // empty: the device's own vertex stage
    std::string fragment;
};

// `vertex` may be null (the pass names no vertex program).
ProgramSources ComposeProgramSources(const EffectDesc& effect, const ProgramDesc* vertex, const ProgramDesc& fragment);

}  // namespace platform::effect
