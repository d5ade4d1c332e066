#include "scene/slide.h"

#include <stdexcept>

#include "document/item_registry.h"
#include "render/renderable.h"

namespace {

const RegisterClass<Slide, Slide> kRegistration{u"DS_SlideContainer"};

}  // namespace

Slide::Slide() : StoredItem(kCurrentVersion) {}

Slide::~Slide() = default;

void Slide::WalkFields(FieldWalk& walk) {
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

void Slide::Prepare() {
    if (!layer) return;
    layer->OnCreateDevice();
    layer->Resize(1, 1);
    for (auto& generator : generators) {
        if (generator) renderables.push_back(generator->CreateObject());
    }
    generators.clear();
}

void Slide::Activate() {
    if (!layer) return;
    const TargetSize backBuffer = BackBufferSize({0, 0});
    if (backBuffer.width != 0) layer->Resize(backBuffer.width, backBuffer.height);
    layer->OnResetDevice();
}

void Slide::Update(float time) {
    if (!layer) return;
    layer->Update(time);
    for (auto& renderable : renderables) {
        if (renderable) renderable->Update(time);
    }
}

void Slide::Render(ColourQuad& fadeQuad) {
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

void Slide::OnLostDevice() {
    if (layer) layer->OnLostDevice();
}

std::unique_ptr<Slide> ReadSlideItem(FieldWalk& walk) {
    return ReadRegisteredItem<Slide>(walk, "slide");
}
