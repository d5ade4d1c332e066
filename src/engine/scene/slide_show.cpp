#include "scene/slide_show.h"

#include <algorithm>

#include "document/document_error.h"

void SlideShow::WalkFields(FieldWalk& walk) {
    WalkItemList(walk, "slides", slides, [](FieldWalk& w) { return std::shared_ptr<Slide>(ReadSlideItem(w)); });
    WalkItemList(walk, "audioItems", audioItems, [](FieldWalk& w) {
        auto item = std::make_shared<AudioItem>();
        item->WalkRecord(w);
        return item;
    });
}

void SlideShow::PrepareSlides(FrameContext& context) {
    if (!HasPlayableSlide()) {
        throw DocumentError(DocumentErrorKind::BadContent, 0, "the slide show has no slide with a picture layer");
    }
    for (auto& slide : slides) {
        if (slide) slide->Prepare(context);
    }
}

void SlideShow::StartSlides(FrameContext& context) {
    for (auto& slide : slides) {
        if (Playable(slide)) slide->layer->SetStretch(context, true);
    }
}

std::size_t SlideShow::PlayableCount() const {
    std::size_t count = 0;
    for (const auto& slide : slides) count += Playable(slide) ? 1 : 0;
    return count;
}

std::optional<std::size_t> SlideShow::PlayableFrom(std::size_t index) const {
    for (std::size_t step = 0; step < slides.size(); ++step) {
        const std::size_t candidate = (index + step) % slides.size();
        if (Playable(slides[candidate])) return candidate;
    }
    return std::nullopt;
}

void SlideShow::Show(FrameContext& context, std::size_t index, float startTime) {
    current_ = slides[index];
    slideStartTime_ = startTime;
    nextSlideIndex_ = static_cast<std::uint32_t>((index + 1) % slides.size());
    current_->Activate(context);
}

void SlideShow::Update(FrameContext& context) {
    const float time = context.time;
    if (!current_) {
        const auto first = PlayableFrom(0);
        if (!first) return;
        Show(context, *first, time - static_cast<float>(slides[*first]->fadeIn.Value()));
        fadeAlpha_ = 0;
        BuildFadeQuad(context.device);
    } else if (PlayableCount() >= 2) {
        SwitchIfDue(context, time);
    }
    current_->Update(context);
}

// The fade follows the timing of the slide that was on show when the frame began, also in the
// frame that switches.
void SlideShow::SwitchIfDue(FrameContext& context, float time) {
    const auto fadeIn = static_cast<float>(current_->fadeIn.Value());
    const auto fadeOut = static_cast<float>(current_->fadeOut.Value());
    const auto showTime = static_cast<float>(current_->showTime.Value());
    if (time - slideStartTime_ > fadeIn + fadeOut + showTime) {
        if (const auto next = PlayableFrom(nextSlideIndex_)) Show(context, *next, time);
    }
    const float elapsed = time - slideStartTime_;
    float level = 0.0f;
    if (elapsed < fadeIn) {
        level = (fadeIn - elapsed) / fadeIn;
    } else if (elapsed > fadeIn + showTime && fadeOut > 0.0f) {
        level = (elapsed - (fadeIn + showTime)) / fadeOut;
    }
    SetFade(level);
}

// A clock that runs backwards could push the level outside 0..1; it is held there.
void SlideShow::SetFade(float level) {
    fadeAlpha_ = static_cast<std::uint8_t>(static_cast<std::int32_t>(255.0f * std::clamp(level, 0.0f, 1.0f)));
    fadeQuad_.invisible = fadeAlpha_ == 0;
    const auto vertices = fadeQuad_.LockVertices();
    if (vertices.empty()) return;
    for (auto& vertex : vertices) vertex.colour = static_cast<std::uint32_t>(fadeAlpha_) << 24;
    fadeQuad_.UnlockVertices();
}

void SlideShow::BuildFadeQuad(platform::gfx::GfxDevice* device) {
    if (device == nullptr || !fadeQuad_.CreateVertices(*device, 4, platform::gfx::PrimitiveType::TriangleStrip, 2)) {
        return;
    }
    const TargetSize backBuffer = BackBufferSize(device, {0, 0});
    const auto right = static_cast<float>(backBuffer.width);
    const auto bottom = static_cast<float>(backBuffer.height);
    const auto vertices = fadeQuad_.LockVertices();
    if (vertices.empty()) return;
    const std::uint32_t colour = static_cast<std::uint32_t>(fadeAlpha_) << 24;
    vertices[0] = {0.0f, bottom, 0.0f, 1.0f, colour};
    vertices[1] = {0.0f, 0.0f, 0.0f, 1.0f, colour};
    vertices[2] = {right, bottom, 0.0f, 1.0f, colour};
    vertices[3] = {right, 0.0f, 0.0f, 1.0f, colour};
    fadeQuad_.UnlockVertices();
    fadeQuad_.invisible = fadeAlpha_ == 0;
}

void SlideShow::Render(FrameContext& context) {
    if (current_) current_->Render(context, fadeQuad_);
}

void SlideShow::OnLostDevice(FrameContext& context) {
    for (auto& slide : slides) {
        if (slide) slide->OnLostDevice(context);
    }
}

// The slide on show fits the new back buffer (its size may have changed with the window) and
// sets its states again; the others do so when they next go on show.
void SlideShow::OnResetDevice(FrameContext& context) {
    if (!current_) return;
    current_->OnResetDevice(context);
    BuildFadeQuad(context.device);
}
