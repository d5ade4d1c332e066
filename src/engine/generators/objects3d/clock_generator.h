#pragma once
// An analogue clock standing on the picture and showing the local time: a dial and two hands,
// all drawn with one disc mesh (the hands squeezed thin). The dial's animator holds it at the
// centre (`placement`'s extra1, extra2, picture pixels) at `size` pixels across, and keeps the
// placement box equal to the centre -/+ size / 2; the hands read the local wall clock every
// frame. The generator's clock and speed play no part.
//
// Record: "DS_ClockConstructor" (version 1), the placement's six values, the hands' image link,
// then the 3D object level (the dial's image and the mesh there).

#include <array>

#include "generators/core/generator_class.h"
#include "generators/core/picture_centre.h"
#include "generators/objects3d/clock_animators.h"
#include "generators/objects3d/object3d_generator.h"
#include "params/rectangle_param.h"

class ClockGenerator final : public GeneratorClass<ClockGenerator, Object3dGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_ClockConstructor";
    static constexpr char kDescription[] = "An analogue clock standing on the picture, showing the local time.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr std::int32_t kDiscMesh = 70;      // of the shared library
    static constexpr std::int32_t kDialPicture = 71;
    static constexpr std::int32_t kHandsPicture = 72;
    static constexpr std::uint32_t kDefaultSize = 400;  // pixels across

    // A clock centred on the origin, as the document reader makes it before reading the centre.
    ClockGenerator();
    // A new clock centred on the picture `placement` describes.
    explicit ClockGenerator(const PicturePlacement& picture);
    // Copies every value; the copy has no parts yet and watches its own dial image.
    ClockGenerator(const ClockGenerator& other);

    void WalkFields(FieldWalk& walk) override;
    // Two parts, both translucent: the dial and then the hands. The generator remembers the
    // parts: a change of the dial image rebuilds the dial's.
    void BuildParts(MeshParts& parts, ResourceResolver* resources) override;
    // A dial frame with the hour hand and then the minute hand as children.
    std::unique_ptr<FrameNode> NewInstance() override;
    std::int32_t OutlineMode() const override { return 1; }
    // The placement box.
    std::array<PlacementVertex, 4> OutlineCorners() const override;
    // Whether a point in window pixels falls in the placement box.
    bool HitTest(std::int32_t x, std::int32_t y) const override;
    bool AwaitsPicture() const override { return leftOutCentre_.Any(); }
    void TakePictureDefaults(std::uint32_t width, std::uint32_t height) override {
        leftOutCentre_.Fill(placement, width, height);
    }

    RectangleParam placement;  // the box; extra1, extra2: the centre
    PictureLink handImage;
    LocalTimeSource localTime = crt::LocalTimeNow;

private:
    void DialImageChanged();
    void WatchDialImage();

    MeshParts* parts_ = nullptr;  // the renderable's, once built
    ResourceResolver* resources_ = nullptr;
    ControllerOwner controls_;
    LeftOutCentre leftOutCentre_;  // of a description
};
