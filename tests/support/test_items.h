#pragma once
// Item classes that exist only in the test program: a layer and a generator with a few fields
// each, registered like real classes, so that documents with slides can be read and written.

#include <cstdint>
#include <string>
#include <vector>

#include "generators/ds_abobj_constructor.h"
#include "layers/ds_2d_light.h"

// A layer variant with fields of its own in place of the picture link.
class TestLayer final : public DS_2D_Light {
public:
    TestLayer() { SetRecordVersion(2); }
    ds_string ClassName() const override { return u"TestLayer"; }
    void WalkFields(FieldWalk& walk) override;

    std::uint32_t tint = 0;
    ds_string pictureName;  // only in version 2 and later
};

class TestGenerator final : public DS_ABObj_Constructor {
public:
    TestGenerator() : DS_ABObj_Constructor(1) {}
    ds_string ClassName() const override { return u"TestGenerator"; }
    void WalkFields(FieldWalk& walk) override;

    // An object that counts what the slide asks of it.
    std::unique_ptr<DS_ABObj> CreateObject() override;

    float rate = 0.5f;
    bool readsBackground = false;  // what its objects answer to NeedsBackground
};

// What a TestGenerator's object did, in order: "update", "render" (with the scene texture the
// layer offered, null or not), by the generator's name.
std::vector<std::string>& TestRenderableLog();

class TestRenderable final : public DS_ABObj {
public:
    TestRenderable(std::string name, bool readsBackground) : name_(std::move(name)), readsBackground_(readsBackground) {}
    void Render(DS_ABRender& layer) override;
    void RenderOutline(DS_ABRender&, std::int32_t) override {}
    void Update(float) override { TestRenderableLog().push_back(name_ + " update"); }
    void SyncToLayer() override {}
    bool NeedsBackground() const override { return readsBackground_; }

    platform::gfx::TexturePtr lastScene;  // what the layer offered at the last Render

private:
    std::string name_;
    bool readsBackground_;
};
