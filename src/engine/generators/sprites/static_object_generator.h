#pragma once
// A picture placed at a fixed point of the layer, optionally turned; it ignores the view
// rectangle and never moves. Several sprites all stand at the same centre and differ only in
// their random scale. Its renderable shows corner handles with its outline (outline mode 1), and
// its outline is the object's bounding box.
//
// `placement` holds the bounding box in picture pixels (left, right, top, bottom, recomputed at
// each spawn) and the centre point (extra1, extra2). The centre of an object read from a document
// is the stored one; an object made anew is centred on the picture it is made for, so the picture
// must be known when it is made (the constructor that takes it); so is an object whose description
// leaves its centre out (picture_centre.h). Nothing reads the picture while a document is read:
// the playing copy is attached to the layer's placement when its renderable is made, and the
// object uses none of it but for hit tests.

#include <array>

#include "generators/core/generator_class.h"
#include "generators/core/picture_centre.h"
#include "generators/sprites/sprite_generator.h"

class StaticObjectGenerator : public GeneratorClass<StaticObjectGenerator, SpriteGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_StatObjConstructor";
    static constexpr char kDescription[] = "A picture placed at a fixed point of the layer, optionally turned.";
    static constexpr std::int32_t kCurrentVersion = 2;

    // For reading: the centre is (0, 0) until the document sets it.
    StaticObjectGenerator();
    // A new object at the centre of the picture `picture` describes (halves rounded down).
    explicit StaticObjectGenerator(const PicturePlacement& picture);
    StaticObjectGenerator(const StaticObjectGenerator& other) = default;

    void WalkFields(FieldWalk& walk) override;
    // At the centre point, fitted, coloured, turned by `rotation`; the bounding box follows.
    void InitSprite(SpriteState& sprite) override;
    std::int32_t OutlineMode() const override { return 1; }
    // The bounding box, laid out as the view rectangle's quad is.
    std::array<PlacementVertex, 4> GetScreenQuad() const override;
    // Whether a point in window pixels falls in the bounding box (edges included).
    bool HitTest(std::int32_t x, std::int32_t y) const override;
    bool AwaitsPicture() const override { return leftOutCentre_.Any(); }
    void TakePictureDefaults(std::uint32_t width, std::uint32_t height) override {
        leftOutCentre_.Fill(placement, width, height);
    }

    float CentreX() const { return static_cast<float>(placement.extra1.Value()); }
    float CentreY() const { return static_cast<float>(placement.extra2.Value()); }

    RectangleParam placement;          // bounding box and centre, picture pixels
    Param<std::uint32_t> rotation{0};  // degrees, counter-clockwise on the screen
    // The rotation about z by -rotation, set at each spawn.
    platform::math::Matrix4 turn = platform::math::Matrix4::Identity();

protected:
    // A static object that is a level of a larger record (flowers): head, then its fields.
    void WalkStaticObjectLevel(FieldWalk& walk);

private:
    void WalkStaticObjectFields(FieldWalk& walk, std::int32_t version);
    // Records before version 2 kept the two mirror settings here.
    void WalkOldMirrors(FieldWalk& walk);
    void StoreBoundingBox(const SpriteState& sprite);

    LevelHead level_{kStoredName, kCurrentVersion};
    // The old mirror values as read, written back as they were while the sprite level holds the
    // settings itself.
    std::array<std::uint32_t, 2> oldMirrors_{};
    LeftOutCentre leftOutCentre_;  // of a description
};
