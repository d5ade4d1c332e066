#pragma once
// Birds: fish that keep flying fast and sink unless they climb hard. After the fish's rules, a
// vertical speed below 0.7 of the largest becomes a descent of 0.4 to 1.0 of it, and a horizontal
// speed below 0.7 of the largest is drawn anew between 0.7 and 1.0 of it, keeping its heading.

#include "generators/sprites/fish_generator.h"

class BirdGenerator final : public GeneratorClass<BirdGenerator, FishGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_BirdConstructor";
    static constexpr char kDescription[] = "Birds flying fast across the picture, sinking unless they climb.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr float kCruise = 0.7f;  // of the largest speed: slower motion is changed

    BirdGenerator();
    BirdGenerator(const BirdGenerator& other) = default;

    // The record is the whole fish level.
    void WalkFields(FieldWalk& walk) override;
    void UpdateSprite(SpriteState& sprite) override;
};
