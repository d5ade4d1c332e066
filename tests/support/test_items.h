#pragma once
// Item classes that exist only in the test program: a layer and a generator with a few fields
// each, registered like real classes, so that documents with slides can be read and written.

#include <cstdint>

#include "generators/ds_abobj_constructor.h"
#include "layers/ds_abrender.h"

class TestLayer final : public DS_ABRender {
public:
    TestLayer() : DS_ABRender(2) {}
    ds_string ClassName() const override { return u"TestLayer"; }
    void WalkFields(FieldWalk& walk) override;

    // The layer's drawing services are not needed by documents that are only read and written.
    void DrawSelectionMarkers(DS_SimpleMesh<DX_V::PC>&, bool, bool) override {}
    void DrawEffectQuad(DS_SimpleMesh<DX_V::PT>&, platform::effect::Effect&) override {}
    void DrawMeshInstances(DS_InstancedMesh&) override {}
    void DrawSpriteArray(DS_SpriteArrayT<DX_V::PCT>&) override {}
    void DrawTwoSidedInstances(DS_InstancedMesh&) override {}
    platform::gfx::TexturePtr& SceneTextureSlot() override { return scene; }
    PictureQuad& GetPictureQuad() override { return quad; }
    std::uint32_t PictureWidth() const override { return 0; }
    std::uint32_t PictureHeight() const override { return 0; }

    platform::gfx::TexturePtr scene;
    PictureQuad quad;
    std::uint32_t tint = 0;
    ds_string pictureName;  // only in version 2 and later
};

class TestGenerator final : public DS_ABObj_Constructor {
public:
    TestGenerator() : DS_ABObj_Constructor(1) {}
    ds_string ClassName() const override { return u"TestGenerator"; }
    void WalkFields(FieldWalk& walk) override;

    std::unique_ptr<DS_ABObj> CreateObject() override { return nullptr; }

    float rate = 0.5f;
};
