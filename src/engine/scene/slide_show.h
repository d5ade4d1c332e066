#pragma once
// The scene: an ordered list of slides and the background music that plays over them. The show
// decides which slide is on screen, switches slides on their timers with a fade through black,
// and passes the host's per-frame calls to the slide on show.

#include <memory>
#include <optional>
#include <vector>

#include "document/stored_item.h"
#include "scene/audio_item.h"
#include "scene/slide.h"

class SlideShow final : public StoredItem {
public:
    static constexpr char16_t kStoredName[] = u"DS_SlideShow_Light";
    static constexpr std::int32_t kCurrentVersion = 1;

    SlideShow() : StoredItem(kCurrentVersion) {}

    WideString ClassName() const override { return kStoredName; }
    // Slide count, the slide records, audio count, the audio records.
    void WalkFields(FieldWalk& walk) override;

    // Prepares every slide in list order. Raises DocumentError when no slide has a layer to show.
    void PrepareSlides(FrameContext& context);
    bool HasPlayableSlide() const { return PlayableCount() > 0; }
    // Every layer stretches its picture over the whole window.
    void StartSlides(FrameContext& context);
    // On the first call slide 0 goes on show, fully faded in; with two or more slides, switches
    // when the current one's fade-in + show time + fade-out has passed and sets the fade level.
    // Then the slide on show moves. The context's time is in seconds on the host's clock.
    void Update(FrameContext& context);
    void Render(FrameContext& context);
    void OnLostDevice(FrameContext& context);
    void OnResetDevice(FrameContext& context);

    const Slide* CurrentSlide() const { return current_.get(); }
    float SlideStartTime() const { return slideStartTime_; }
    std::uint32_t NextSlideIndex() const { return nextSlideIndex_; }
    // The alpha the fade quad carries: 0 fully visible, 255 black.
    std::uint8_t FadeAlpha() const { return fadeAlpha_; }

    std::vector<std::shared_ptr<Slide>> slides;
    std::vector<std::shared_ptr<AudioItem>> audioItems;

private:
    static bool Playable(const std::shared_ptr<Slide>& slide) { return slide && slide->layer; }
    std::size_t PlayableCount() const;
    // The first playable slide at or after `index`, wrapping round; none when there is none.
    std::optional<std::size_t> PlayableFrom(std::size_t index) const;
    void Show(FrameContext& context, std::size_t index, float startTime);
    void SwitchIfDue(FrameContext& context, float time);
    void SetFade(float level);
    // A black screen quad over the whole back buffer, with the current fade alpha.
    void BuildFadeQuad(platform::gfx::GfxDevice* device);

    std::shared_ptr<Slide> current_;
    float slideStartTime_ = 0.0f;     // seconds, when the current slide's cycle began
    std::uint32_t nextSlideIndex_ = 1;
    ColourQuad fadeQuad_;
    std::uint8_t fadeAlpha_ = 0;
};
