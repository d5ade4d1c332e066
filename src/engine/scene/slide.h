#pragma once
// One slide: its timing, its name, its picture layer and the generators that animate it. Once
// prepared, the generators are gone and their renderables play in their place.

#include <memory>
#include <vector>

#include "document/stored_class.h"
#include "generators/core/generator.h"
#include "layers/picture_layer.h"
#include "params/param.h"

class Slide final : public StoredClass<Slide, StoredItem, Slide> {
public:
    static constexpr char16_t kStoredName[] = u"DS_SlideContainer";
    static constexpr char kDescription[] = "A slide: its timing, name, picture layer and generators.";
    static constexpr std::int32_t kCurrentVersion = 1;

    Slide();
    ~Slide() override;

    // Fade-in, fade-out, show time, spare, name, the layer record, generator count, the generator
    // records. Values go straight into the parameters; no observer is told.
    void WalkFields(FieldWalk& walk) override;

    // The layer's device objects and a 1 x 1 fit, then one renderable per generator, in order;
    // the generators are destroyed.
    void Prepare(FrameContext& context);
    // Makes this the slide on show: the layer is told, fits the back buffer and sets its device
    // states.
    void Activate(FrameContext& context);
    // After a device reset while this slide is on show: the layer fits the back buffer (its size
    // may have changed with the window) and sets its device states again.
    void OnResetDevice(FrameContext& context);
    // The layer, then every renderable in list order.
    void Update(FrameContext& context);
    // Picture, renderables (capturing the scene when one of them or the layer reads it), bars,
    // then the fade quad over everything.
    void Render(FrameContext& context, ColourQuad& fadeQuad);
    void OnLostDevice(FrameContext& context);

    Param<std::uint32_t> fadeIn{1};    // seconds
    Param<std::uint32_t> fadeOut{1};   // seconds
    Param<std::uint32_t> showTime{10}; // seconds
    Param<std::int32_t> spare{0};      // kept and written back; nothing depends on it
    PlainParam<WideString> name;
    std::shared_ptr<PictureLayer> layer;
    std::vector<std::shared_ptr<Renderable>> renderables;  // made from the generators at preparation
    std::vector<std::unique_ptr<Generator>> generators;  // as read; emptied at preparation
};

// Reads one slide record through the slide registry.
std::unique_ptr<Slide> ReadSlideItem(FieldWalk& walk);
