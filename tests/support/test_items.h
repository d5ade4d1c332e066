#pragma once
// Item classes that exist only in the test program: a layer and a generator with a few fields
// each, registered like real classes, so that documents with slides can be read and written.

#include <cstdint>
#include <string>
#include <vector>

#include "generators/core/generator_class.h"
#include "layers/picture_layer.h"

// A layer variant with fields of its own in place of the picture link.
class TestLayer final : public StoredClass<TestLayer, PictureLayer, PictureLayer> {
public:
    static constexpr char16_t kStoredName[] = u"TestLayer";
    static constexpr char kDescription[] = "A layer variant with fields of its own, for tests.";

    TestLayer() { SetRecordVersion(2); }
    void WalkFields(FieldWalk& walk) override;

    std::uint32_t tint = 0;
    WideString pictureName;  // only in version 2 and later
};

class TestGenerator final : public GeneratorClass<TestGenerator, Generator> {
public:
    static constexpr char16_t kStoredName[] = u"TestGenerator";
    static constexpr char kDescription[] = "A generator for tests.";

    TestGenerator() : GeneratorClass(1) {}
    void WalkFields(FieldWalk& walk) override;

    // An object that counts what the slide asks of it.
    std::unique_ptr<Renderable> CreateObject(FrameContext& context) override;

    float rate = 0.5f;
    bool readsBackground = false;  // what its objects answer to NeedsBackground
};

// What a TestGenerator's object did, in order: "update", "render" (with the scene texture the
// layer offered, null or not), by the generator's name.
std::vector<std::string>& TestRenderableLog();

class TestRenderable final : public Renderable {
public:
    TestRenderable(std::string name, bool readsBackground) : name_(std::move(name)), readsBackground_(readsBackground) {}
    void Render(FrameContext& context, LayerDrawing& layer) override;
    void RenderOutline(FrameContext&, LayerDrawing&, std::int32_t) override {}
    void Update(FrameContext&) override { TestRenderableLog().push_back(name_ + " update"); }
    void SyncToLayer() override {}
    bool NeedsBackground() const override { return readsBackground_; }

    platform::gfx::TexturePtr lastScene;  // what the layer offered at the last Render

private:
    std::string name_;
    bool readsBackground_;
};
