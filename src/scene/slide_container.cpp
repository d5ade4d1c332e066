#include "scene/slide_container.h"

#include <stdexcept>

#include "document/item_registry.h"
#include "generators/ds_abobj.h"

namespace {

const RegisterClass<DS_SlideContainer, DS_SlideContainer> kRegistration{u"DS_SlideContainer"};

}  // namespace

DS_SlideContainer::DS_SlideContainer() : DS_IOF_Item(kCurrentVersion) {}

DS_SlideContainer::~DS_SlideContainer() = default;

void DS_SlideContainer::WalkFields(FieldWalk& walk) {
    walk.UInt("fadeIn", fadeIn.StoredValue());
    walk.UInt("fadeOut", fadeOut.StoredValue());
    walk.UInt("showTime", showTime.StoredValue());
    auto spareBits = static_cast<std::uint32_t>(spare.Value());
    walk.ULong("spare", spareBits);
    spare.StoredValue() = static_cast<std::int32_t>(spareBits);
    walk.String("name", name.StoredValue());
    if (walk.Reading()) {
        layer = ReadLayerItem(walk);
    } else if (layer) {
        layer->WalkRecord(walk);
    } else {
        throw std::logic_error("a slide without a layer cannot be written");
    }
    WalkItemList(walk, "generators", generators, [](FieldWalk& w) { return ReadGeneratorItem(w); });
}

void DS_SlideContainer::Prepare() {
    if (!layer) return;
    layer->OnCreateDevice();
    layer->Resize(1, 1);
    for (auto& generator : generators) {
        if (generator) renderables.push_back(generator->CreateObject());
    }
    generators.clear();
}

void DS_SlideContainer::Activate() {
    if (!layer) return;
    const TargetSize backBuffer = BackBufferSize({0, 0});
    if (backBuffer.width != 0) layer->Resize(backBuffer.width, backBuffer.height);
    layer->OnResetDevice();
}

void DS_SlideContainer::Update(float time) {
    if (!layer) return;
    layer->Update(time);
    for (auto& renderable : renderables) {
        if (renderable) renderable->Update(time);
    }
}

void DS_SlideContainer::Render(ColourQuad& fadeQuad) {
    if (!layer) return;
    std::int32_t captures = layer->NeedsSceneCapture() ? 1 : 0;
    for (const auto& renderable : renderables) {
        if (renderable && renderable->NeedsBackground()) ++captures;
    }
    if (captures > 0) layer->BeginSceneCapture();
    layer->DrawPicture();
    layer->DrawRenderables(renderables, captures);
    layer->DrawBars();
    layer->DrawColourQuad(fadeQuad);
}

void DS_SlideContainer::OnLostDevice() {
    if (layer) layer->OnLostDevice();
}

std::unique_ptr<DS_SlideContainer> ReadSlideItem(FieldWalk& walk) {
    return ReadRegisteredItem<DS_SlideContainer>(walk, "slide");
}
