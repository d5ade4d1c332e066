#include "support/test_items.h"

#include "document/item_registry.h"

namespace {

const RegisterClass<TestLayer, DS_2D_Light> kLayer{u"TestLayer"};
const RegisterClass<TestGenerator, DS_ABObj_Constructor> kGenerator{u"TestGenerator"};

}  // namespace

void TestLayer::WalkFields(FieldWalk& walk) {
    walk.UInt("tint", tint);
    if (RecordVersion() >= 2) walk.String("pictureName", pictureName);
}

void TestGenerator::WalkFields(FieldWalk& walk) {
    walk.Float("rate", rate);
    WalkConstructorLevel(walk);
}

std::unique_ptr<DS_ABObj> TestGenerator::CreateObject() {
    return std::make_unique<TestRenderable>(ToUtf8(name), readsBackground);
}

std::vector<std::string>& TestRenderableLog() {
    static std::vector<std::string> log;
    return log;
}

void TestRenderable::Render(DS_ABRender& layer) {
    lastScene = layer.SceneTextureSlot();
    TestRenderableLog().push_back(name_ + " render");
}
