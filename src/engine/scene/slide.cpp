#include "scene/slide.h"

#include <stdexcept>

#include "document/item_registry.h"
#include "render/renderable.h"

Slide::Slide() : StoredClass(kCurrentVersion) {}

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

void Slide::Prepare(FrameContext& context) {
    if (!layer) return;
    layer->OnCreateDevice(context);
    layer->Resize(context, 1, 1);
    for (auto& generator : generators) {
        if (generator) renderables.push_back(generator->CreateObject(context));
    }
    generators.clear();
}

void Slide::Activate(FrameContext& context) {
    if (!layer) return;
    layer->OnShow(context);
    OnResetDevice(context);
}

void Slide::OnResetDevice(FrameContext& context) {
    if (!layer) return;
    const TargetSize backBuffer = BackBufferSize(context.device, {0, 0});
    if (backBuffer.width != 0) layer->Resize(context, backBuffer.width, backBuffer.height);
    layer->OnResetDevice(context);
}

void Slide::Update(FrameContext& context) {
    if (!layer) return;
    layer->Update(context);
    for (auto& renderable : renderables) {
        if (renderable) renderable->Update(context);
    }
}

void Slide::Render(FrameContext& context, ColourQuad& fadeQuad) {
    if (!layer) return;
    std::int32_t captures = layer->NeedsSceneCapture() ? 1 : 0;
    for (const auto& renderable : renderables) {
        if (renderable && renderable->NeedsBackground()) ++captures;
    }
    if (captures > 0) layer->BeginSceneCapture(context);
    layer->DrawPicture(context);
    layer->DrawRenderables(context, renderables, captures);
    layer->DrawBars(context);
    layer->DrawColourQuad(context, fadeQuad);
}

void Slide::OnLostDevice(FrameContext& context) {
    if (layer) layer->OnLostDevice(context);
}

std::unique_ptr<Slide> ReadSlideItem(FieldWalk& walk) {
    return ReadRegisteredItem<Slide>(walk, "slide");
}
