#include "support/test_items.h"


void TestLayer::WalkFields(FieldWalk& walk) {
    walk.UInt("tint", tint);
    if (RecordVersion() >= 2) walk.String("pictureName", pictureName);
}

void TestGenerator::WalkFields(FieldWalk& walk) {
    walk.Float("rate", rate);
    walk.Bool("readsBackground", readsBackground);
    WalkGeneratorLevel(walk);
}

std::unique_ptr<Renderable> TestGenerator::CreateObject(FrameContext&) {
    return std::make_unique<TestRenderable>(ToUtf8(name), readsBackground);
}

std::vector<std::string>& TestRenderableLog() {
    static std::vector<std::string> log;
    return log;
}

void TestRenderable::Render(FrameContext&, LayerDrawing& layer) {
    lastScene = layer.SceneTextureSlot();
    TestRenderableLog().push_back(name_ + " render");
}
