// Slide switching and the fade through black, on the null device.

#include <gtest/gtest.h>

#include "document/document_error.h"
#include "support/null_device_test.h"
#include "support/scene_fixtures.h"
#include "support/test_items.h"

namespace {

using namespace platform::gfx;

// Drives a slide show by setting the frame time and updating, then checks the slide on show, its
// start time, the next index and the fade's alpha. Start loads a document, prepares its slides and
// starts them, in that order, and the tests then move time forward with UpdateAt. The show belongs
// to the fixture's document, so the reference Start returns is good only until another document is
// loaded.
class SlideShowTest : public test_support::NullDeviceTest<320, 240> {
protected:
    SlideShow& Start(const std::vector<SlideSetup>& slides) {
        LoadDocument(PictureDocumentBytes(slides));
        document_.slideShow->PrepareSlides(context_);
        document_.slideShow->StartSlides(context_);
        return *document_.slideShow;
    }

    // Moves the show to frame time `time` (seconds).
    void UpdateAt(SlideShow& show, float time) {
        context_.time = time;
        show.Update(context_);
    }

    // Finds the current slide by identity; -1 means that it is none of the document's slides.
    int CurrentIndex() const {
        const auto& slides = document_.slideShow->slides;
        for (std::size_t i = 0; i < slides.size(); ++i) {
            if (slides[i].get() == document_.slideShow->CurrentSlide()) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(SlideShowTest, TwoSlidesSwitchAndFadeOnTheirTimers) {
    SlideShow& show = Start({{}, {}});
    struct Step {
        float time;
        int slide;
        float startTime;
        std::uint32_t nextIndex;
        int alpha;
    };
    // The times fit one-second fades around ten seconds on show. The first update sets the start
    // back by the fade-in, to 99, so fading out begins at 110 and the switch is due at 99 + 1 + 10
    // + 1 = 111. Later slides start at the time of the update that switched, here 111.01.
    const Step steps[] = {
        {100.0f, 0, 99.0f, 1, 0},       // first update: slide 0, already faded in
        {105.0f, 0, 99.0f, 1, 0},       // on show
        {110.5f, 0, 99.0f, 1, 127},     // half faded out
        {111.01f, 1, 111.01f, 0, 255},  // switched: black, fading in; the next index wraps
        {111.51f, 1, 111.01f, 0, 127},  // half faded in
        {112.5f, 1, 111.01f, 0, 0},
        {123.1f, 0, 123.1f, 1, 255},    // and round again
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        UpdateAt(show, step.time);
        EXPECT_EQ(CurrentIndex(), step.slide);
        EXPECT_FLOAT_EQ(show.SlideStartTime(), step.startTime);
        EXPECT_EQ(show.NextSlideIndex(), step.nextIndex);
        // Half a fade is 127.5, so one step of rounding either way is allowed.
        EXPECT_NEAR(show.FadeAlpha(), step.alpha, 1);
    }
}

TEST_F(SlideShowTest, ZeroFadesSwitchWithoutFading) {
    SlideShow& show = Start({{.fadeIn = 0, .fadeOut = 0, .showTime = 5}, {.fadeIn = 0, .fadeOut = 0}});
    UpdateAt(show, 0.0f);
    EXPECT_EQ(show.FadeAlpha(), 0);
    UpdateAt(show, 4.9f);
    EXPECT_EQ(CurrentIndex(), 0);
    EXPECT_EQ(show.FadeAlpha(), 0);
    UpdateAt(show, 5.01f);
    EXPECT_EQ(CurrentIndex(), 1);
    // The new slide is fully visible in the very update that switches; a fade of no length must
    // not leave a black frame.
    EXPECT_EQ(show.FadeAlpha(), 0);
}

TEST_F(SlideShowTest, SingleSlideNeverSwitchesNorFades) {
    SlideShow& show = Start({{.readers = {false}}});
    // Drops what starting the show logged, so the four entries counted below come from the four
    // updates alone.
    TestRenderableLog().clear();
    for (const float time : {0.0f, 10.5f, 11.5f, 1000.0f}) {
        UpdateAt(show, time);
        EXPECT_EQ(CurrentIndex(), 0);
        EXPECT_EQ(show.FadeAlpha(), 0);
    }
    EXPECT_EQ(TestRenderableLog().size(), 4u);
    EXPECT_TRUE(document_.slideShow->slides[0]->layer->Stretch());
}

TEST_F(SlideShowTest, NothingIsDrawnBeforeTheFirstUpdate) {
    SlideShow& show = Start({{}});
    device_->BeginScene();
    // Rendering and a device reset must both be harmless while no update has chosen a slide.
    show.Render(context_);
    show.OnResetDevice(context_);
    EXPECT_EQ(device_->Stats().drawCalls, 0u);
    UpdateAt(show, 0.0f);
    show.Render(context_);
    device_->EndScene();
    EXPECT_EQ(device_->Stats().drawCalls, 1u);  // the picture; the transparent fade quad is not drawn
}

TEST_F(SlideShowTest, ShowWithoutSlidesFailsToPrepare) {
    // Loading an empty show succeeds; it stands outside the try block because only preparing may
    // throw.
    LoadDocument(PictureDocumentBytes({}));
    try {
        document_.slideShow->PrepareSlides(context_);
        FAIL() << "a show without slides prepared";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.Kind(), DocumentErrorKind::BadContent);
        EXPECT_NE(std::string(error.what()).find("no slide"), std::string::npos);
    }
}

}  // namespace
