#include "generators/objects3d/butterfly_generator.h"

#include "generators/core/generator_fields.h"
#include "generators/objects3d/butterfly_animators.h"

using namespace platform::math;

namespace {

constexpr const char16_t* kLibrary = u"common_res.dll";
constexpr std::uint32_t kDefaultSize = 100;
constexpr std::uint32_t kAuxDefault = 50;
constexpr float kBodyScale = 0.5f;
constexpr float kFlyAlongX = 1.5707964f;  // radians about y: the head (+z) turns to +x

}  // namespace

ButterflyGenerator::ButterflyGenerator()
    : GeneratorClass(kCurrentVersion), bodyImage(kBodyPicture, kLibrary), bodyMesh(kBodyMesh, kLibrary) {
    mesh.name = kLibrary;
    mesh.stamp = kWingMesh;
    size.StoredValue() = kDefaultSize;
    keepFlag = true;
    auxValueA.SetValue(kAuxDefault);
    auxValueB.SetValue(kAuxDefault);
}

void ButterflyGenerator::WalkFields(FieldWalk& walk) {
    WalkLink(walk, "bodyImage", bodyImage);
    WalkLink(walk, "bodyMesh", bodyMesh);
    WalkNotified(walk, "auxValueA", auxValueA);
    WalkNotified(walk, "auxValueB", auxValueB);
    WalkObject3dLevel(walk);
}

void ButterflyGenerator::BuildParts(MeshParts& parts, ResourceResolver* resources) {
    AddPart(parts, resources, bodyImage, bodyMesh, false);
    AddPart(parts, resources, image, mesh, true);
}

std::unique_ptr<FrameNode> ButterflyGenerator::NewInstance() {
    auto leftWing = std::make_unique<ButterflyWingAnimator>();
    auto rightWing = std::make_unique<ButterflyWingAnimator>();
    auto body = std::make_unique<FrameNode>();
    body->baseMatrix = Scaling(kBodyScale, kBodyScale, kBodyScale) * RotationY(kFlyAlongX);
    body->animator = std::make_unique<ButterflyAnimator>(*this, *leftWing, *rightWing);
    for (auto* wing : {&leftWing, &rightWing}) {
        auto frame = std::make_unique<FrameNode>();
        frame->animator = std::move(*wing);
        body->children.push_back(std::move(frame));
    }
    return body;
}
