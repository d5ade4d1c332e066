#pragma once
// A generator of a field of textured sprites: how many, how large, how transparent, in which
// colour and blend, with which image (and optional overlay), the range of their random scale and
// phase, and the side-by-side frame animation of the image. The generator also holds the
// per-sprite rules that every sprite generator shares (spawn defaults, size fitting, colour, the
// ping-pong phase); each concrete generator moves its sprites in InitSprite and UpdateSprite.
// Its renderable is a sprite array (SpriteArray) working from a copy of it.

#include <memory>
#include <vector>

#include "generators/core/view_generator.h"
#include "generators/sprites/sprite_state.h"
#include "params/resource_link.h"
#include "params/scaled_param.h"

class ResourceResolver;

class SpriteGenerator : public ViewGenerator {
public:
    static constexpr char16_t kStoredName[] = u"DS_BaseSpriteProp";
    static constexpr std::int32_t kLevelVersion = 6;

    Param<std::uint32_t> count{1};
    Param<std::uint32_t> size{100};    // pixels: the longer side of a sprite at scale 1
    ScaledParam<unsigned char> transparency;  // 0..100; the result is the sprite alpha byte
    Param<std::int32_t> blend{0};        // 0 blends by alpha, 1 adds
    ColourParam colour{0xFFFFFFu};              // 0x00BBGGRR
    float phaseSpeed = 0.0f;  // per scaled second
    float phaseMin = 0.0f;
    float phaseMax = 1.0f;
    float scaleMin = 1.0f;
    float scaleMax = 1.0f;
    PictureLink image;
    PictureLink overlay;      // drawn over the sprites when set
    std::uint32_t gridA = 1;       // carried; nothing in playback reads it
    float gridB = 0.0f;            // carried; nothing in playback reads it
    std::uint32_t frameCount = 1;  // animation frames side by side in the image
    float frameRate = 0.0f;        // frames per second of real time
    bool animate = false;          // steps through the side-by-side frames
    std::uint32_t sequence = 0;    // 1: the image is a frame sequence with its own durations
    Param<std::int32_t> mirrorV{0};
    Param<std::int32_t> mirrorH{0};
    Param<std::int32_t> stepOnFrame{0};  // vertices follow only the frame sequence's steps
    std::vector<float> durations;              // records of version 1 only
    std::vector<ResourceFile> imageRefs;       // records of version 1 only
    ResourceFile legacyImage;                  // records of version 1 only

    // Turns version 1 images into links, clones the generator and builds a sprite array on the
    // clone.
    std::unique_ptr<Renderable> CreateObject(FrameContext& context) override;
    // Passed to the layer with the renderable's outlines: 1 for objects that show their corner
    // handles.
    virtual std::int32_t OutlineMode() const { return 0; }
    // Places a sprite that was just made or is being respawned.
    virtual void InitSprite(SpriteState& sprite);
    // Moves a sprite by one tick of the clock.
    virtual void UpdateSprite(SpriteState& sprite);

    // A fresh sprite for an image whose height over width is `imageAspect`, before InitSprite.
    // Draws: the scale, then the phase direction.
    SpriteState NewSprite(float imageAspect) const;
    // Half extents from scale, size and aspect: the longer side is scale x size pixels.
    void FitSize(SpriteState& sprite) const;
    // ARGB: the alpha byte scaled by the phase, then the colour.
    std::uint32_t SpriteColour(const SpriteState& sprite) const;
    // What becomes of a sprite whose phase falls below phaseMin.
    enum class BelowMinimum {
        Respawn,  // placed anew by InitSprite
        Hold,     // left where it is
    };
    // Moves the phase between phaseMin and phaseMax and back, turning at each bound, and sets the
    // colour to follow it.
    void PingPongPhase(SpriteState& sprite, BelowMinimum belowMinimum = BelowMinimum::Respawn);
    // Moves the sprite by its velocity for one tick of the clock (x and y).
    void Drift(SpriteState& sprite) const;
    // A point where the whole sprite lies in the view rectangle: draws x, then y.
    platform::math::Vector3 RandomPointInsideView(const SpriteState& sprite) const;

    // Version 1 records carry their pictures inline: make the image link name them (a frame
    // sequence with its durations) and the overlay link the legacy picture, registering both with
    // `resources` (when there are any). Nothing happens when the image link is already set.
    void ConvertLegacyImages(ResourceResolver* resources);

protected:
    explicit SpriteGenerator(std::int32_t currentVersion);
    SpriteGenerator(const SpriteGenerator& other) = default;

    // This level's section: head, the view level, then the sprite fields of the level's version.
    void WalkSpriteLevel(FieldWalk& walk);
    // Whether this level's version stores mirrorV and mirrorH.
    bool SpriteLevelHoldsMirrors() const { return level_.version >= 5; }

private:
    void WalkImages(FieldWalk& walk);
    void WalkAnimation(FieldWalk& walk);

    LevelHead level_{kStoredName, kLevelVersion};
};
