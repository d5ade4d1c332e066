#pragma once
// Helpers of the sprite generator tests: a copy of a sprite array's vertices, and one frame of a
// generator moving one sprite.

#include <vector>

#include "generators/sprites/sprite_array.h"

namespace generator_test {

inline std::vector<SpriteVertex> Vertices(SpriteArray& array) {
    const auto locked = array.LockVertices();
    std::vector<SpriteVertex> copy(locked.begin(), locked.end());
    array.UnlockVertices();
    return copy;
}

// Ticks the generator's clock to frame time `time` (seconds) and moves the sprite.
inline void Frame(SpriteGenerator& generator, SpriteState& sprite, float time) {
    generator.Tick(time);
    generator.UpdateSprite(sprite);
}

}  // namespace generator_test
