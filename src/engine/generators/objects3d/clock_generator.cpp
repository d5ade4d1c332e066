#include "generators/objects3d/clock_generator.h"

#include "generators/core/generator_fields.h"

using namespace platform::math;

namespace {

constexpr const char16_t* kLibrary = u"common_res.dll";
constexpr float kDialScale = 0.01f;        // the disc's 100 units become one unit of `size`
constexpr float kFaceTheViewer = 1.5707964f;  // radians about x: the disc's x-z plane becomes the picture's
// The hands: the disc squeezed to 1 % across and to 30 % (hour) or 38 % (minute) along, moved
// towards twelve o'clock so that each turns about a point near its tail (mesh units).
constexpr float kHandWidth = 0.01f;
constexpr float kHourLength = 0.3f;
constexpr float kHourOffset = 10.0f;
constexpr float kMinuteLength = 0.38f;
constexpr float kMinuteOffset = 13.0f;

std::unique_ptr<FrameNode> HandFrame(float length, float offset, HandAnimator::Hand hand, const LocalTimeSource& time) {
    auto frame = std::make_unique<FrameNode>();
    frame->baseMatrix = Scaling(kHandWidth, 1.0f, length) * Translation(0.0f, 0.0f, offset);
    frame->animator = std::make_unique<HandAnimator>(hand, time);
    return frame;
}

}  // namespace

ClockGenerator::ClockGenerator() : GeneratorClass(kCurrentVersion), handImage(kHandsPicture, kLibrary) {
    mesh.name = kLibrary;
    mesh.stamp = kDiscMesh;
    image.name = kLibrary;
    image.stamp = kDialPicture;
    size.Assign(Param<std::uint32_t>(kDefaultSize));
    WatchDialImage();
}

ClockGenerator::ClockGenerator(const PicturePlacement& picture) : ClockGenerator() {
    CentreOnPicture(placement, picture.pictureWidth, picture.pictureHeight);
}

ClockGenerator::ClockGenerator(const ClockGenerator& other)
    : GeneratorClass(other), placement(other.placement), handImage(other.handImage), localTime(other.localTime) {
    WatchDialImage();
}

void ClockGenerator::WatchDialImage() {
    Bind(image, std::make_unique<ChangeController<ClockGenerator>>(&ClockGenerator::DialImageChanged, *this), controls_);
}

void ClockGenerator::DialImageChanged() {
    if (parts_ == nullptr || parts_->empty()) return;
    (*parts_)[0]->Load(resources_, image, mesh);
}

void ClockGenerator::WalkFields(FieldWalk& walk) {
    if (walk.Reading()) leftOutCentre_.Note(walk);
    WalkRectangle(walk, placement);
    WalkLink(walk, "handImage", handImage);
    WalkObject3dLevel(walk);
}

void ClockGenerator::BuildParts(MeshParts& parts, ResourceResolver* resources) {
    AddPart(parts, resources, image, mesh, true);
    AddPart(parts, resources, handImage, mesh, true);
    parts_ = &parts;
    resources_ = resources;
}

std::unique_ptr<FrameNode> ClockGenerator::NewInstance() {
    auto dial = std::make_unique<FrameNode>();
    dial->baseMatrix = Scaling(kDialScale, kDialScale, kDialScale) * RotationX(kFaceTheViewer);
    dial->animator = std::make_unique<DialAnimator>(*this);
    dial->children.push_back(HandFrame(kHourLength, kHourOffset, HandAnimator::Hand::Hour, localTime));
    dial->children.push_back(HandFrame(kMinuteLength, kMinuteOffset, HandAnimator::Hand::Minute, localTime));
    return dial;
}

std::array<PlacementVertex, 4> ClockGenerator::OutlineCorners() const {
    const auto left = static_cast<float>(placement.left.Value());
    const auto right = static_cast<float>(placement.right.Value());
    const auto top = static_cast<float>(placement.top.Value());
    const auto bottom = static_cast<float>(placement.bottom.Value());
    return {{{left, bottom, 1.0f, 0.0f, 1.0f},
             {left, top, 1.0f, 0.0f, 0.0f},
             {right, bottom, 1.0f, 1.0f, 1.0f},
             {right, top, 1.0f, 1.0f, 0.0f}}};
}

bool ClockGenerator::HitTest(std::int32_t x, std::int32_t y) const {
    const PicturePlacement* onScreen = AttachedPlacement();
    if (onScreen == nullptr) return false;
    const auto point = onScreen->WindowToPicture(static_cast<float>(x), static_cast<float>(y));
    return point && placement.Contains(point->x, point->y);
}
