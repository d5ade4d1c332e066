/*
 * Plays a scene document inside a widget by driving the engine from Qt's paint cycle. Public calls
 * only record what is wanted (bytes, slide, clock, flags) and ask for a repaint; paintGL, where
 * the context is current, then resizes, loads, steps and draws in that order. The scene is only
 * moved forward, so a seek or a change of slide loads the held bytes again and steps from 0.
 * Engine holds all state the calls share, and its document and device must be released while the
 * context is current.
 */
#include "app/settings/preview/scene_preview.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRubberBand>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QTimer>

#include <exception>

#include "document/resource_resolver.h"
#include "platform/files/file_io.h"
#include "platform/gfx/device.h"
#include "render/frame_context.h"
#include "scene/scene_document.h"

using namespace platform;

namespace {

constexpr int kFrameIntervalMs = 33;          // about 30 frames a second
constexpr double kStepSeconds = 1.0 / 30.0;   // the fixed step a seek moves the scene in
// A seek to 700 s steps through the first 600 s and then makes one update straight to 700, which
// bounds the work done in a single paint.
constexpr double kLongestStepping = 600.0;    // seconds; a seek further on jumps the rest
constexpr std::uint32_t kOpaqueBlack = 0xff000000u;

// The whole time a slide takes: a fade-in of 2 s, a show time of 10 s and a fade-out of 3 s give
// 15.
double SlideSeconds(const Slide& slide) {
    return static_cast<double>(slide.fadeIn.Value()) + slide.showTime.Value() + slide.fadeOut.Value();
}

}  // namespace

// The engine's side of the widget: the device on the widget's context, the document and its clock.
struct ScenePreview::Engine final : gfx::PresentTarget {
    explicit Engine(ScenePreview& owner) : widget(owner) {}

    std::uint32_t DrawableWidth() const override { return PixelSide(widget.width()); }
    std::uint32_t DrawableHeight() const override { return PixelSide(widget.height()); }
    void SwapBuffers() override {}  // the toolkit composes the widget's framebuffer itself
    std::uint32_t Framebuffer() const override { return widget.defaultFramebufferObject(); }

    // Turns a widget side into device pixels, rounding down: 333 at a ratio of 1.5 gives 499. A
    // side of 0 gives 1, so the back buffer is never asked for with an empty size.
    std::uint32_t PixelSide(int side) const {
        return static_cast<std::uint32_t>(std::max(1.0, side * widget.devicePixelRatioF()));
    }

    // The scene's time is a base plus what the clock has run since SetTime. While paused the clock
    // still runs but is not read, so the time stands at the base.
    double Now() const { return paused ? clockBase : clockBase + clock.elapsed() / 1000.0; }
    void SetTime(double seconds) {
        clockBase = seconds;
        clock.restart();
    }

    // The scene goes before the resolver, and the resolver before the record it reads.
    void DropDocument() {
        if (document.slideShow) document.slideShow.reset();
        resources.reset();
        document = {};
        context.resources = nullptr;
        // A negative value makes the next StepTo run the new document from its start.
        steppedTo = -1.0;
    }

    // Keeps the scene's blending from writing alpha into the framebuffer, which the toolkit
    // composes with the rest of the window. It is applied to a new device and again after each
    // successful Reset.
    void MaskAlphaWrites() {
        device->SetRenderState(gfx::RenderState::ColorWriteEnable,
                               gfx::kColorWriteRed | gfx::kColorWriteGreen | gfx::kColorWriteBlue);
    }

    bool CreateDevice(std::string& reason) {
        gfx::DeviceConfig config;
        config.width = DrawableWidth();
        config.height = DrawableHeight();
        // The device asks this object for its size and framebuffer, so the Engine has to outlive
        // it.
        config.presentTarget = this;
        device = gfx::CreateDevice(gfx::Backend::OpenGL, config, reason);
        if (!device) return false;
        MaskAlphaWrites();
        context.device = device.get();
        return true;
    }

    // The back buffer follows the widget's size: the scene lets go of its device objects first.
    void ResizeBackBuffer() {
        sizeChanged = false;
        const gfx::BackBufferDesc desc = device->GetBackBufferDesc();
        // A resize event can leave the pixel size as it was; the scene then keeps its device
        // objects.
        if (desc.width == DrawableWidth() && desc.height == DrawableHeight()) return;
        if (document.slideShow) document.slideShow->OnLostDevice(context);
        if (!device->Reset(DrawableWidth(), DrawableHeight())) return;
        MaskAlphaWrites();
        if (document.slideShow) document.slideShow->OnResetDevice(context);
    }

    // Builds the scene from the held bytes, with the context current. The resolver needs the
    // document's resource record and the device, and the slides need the resolver, hence the order
    // of the steps. Any exception ends in an empty document and a LoadFailed signal.
    void Load() {
        // Cleared before the attempt, so that bytes which fail to load are not tried again with
        // every frame.
        reload = false;
        DropDocument();
        try {
            document = LoadSceneDocument(std::span<const std::uint8_t>(bytes));
            auto& slides = document.slideShow->slides;
            if (slide >= 0) {
                if (static_cast<std::size_t>(slide) >= slides.size()) throw std::out_of_range("the document has no such slide");
                // The show is cut down to the one slide, so length and playback cover that slide
                // alone. The bytes still hold the whole document, and the index counts in it at
                // the next load.
                slides = {slides[static_cast<std::size_t>(slide)]};
            }
            length = 0.0;
            for (const auto& each : slides) length += each ? SlideSeconds(*each) : 0.0;
            resources = std::make_unique<ResourceResolver>(*document.resources, device.get());
            context.resources = resources.get();
            document.slideShow->PrepareSlides(context);
            document.slideShow->StartSlides(context);
            error.clear();
        } catch (const std::exception& failure) {
            // Drops what was built before the failure; with no slide show left, paintGL skips the
            // stepping and Draw shows black.
            DropDocument();
            error = QString::fromStdString(failure.what());
            emit widget.LoadFailed(error);
        }
    }

    // Moves the scene to `time`: from 0 at fixed steps when it starts, so a time shows one frame.
    void StepTo(double time) {
        // Only a freshly loaded scene takes the fixed steps. A seek to 1.0 updates at 0, 1/30,
        // 2/30 and so on, then at 1.0 itself; later frames in normal play make one update each.
        if (steppedTo < 0.0) {
            const double stepped = std::min(time, kLongestStepping);
            for (double at = 0.0; at < stepped; at += kStepSeconds) Update(at);
        }
        Update(time);
    }

    void Update(double time) {
        context.time = static_cast<float>(time);
        document.slideShow->Update(context);
        steppedTo = time;
    }

    void Draw() {
        if (device->BeginScene()) {
            // The clear comes whether or not there is a document, so a failed load leaves no old
            // picture behind.
            device->Clear(gfx::ClearFlags::Target, kOpaqueBlack, 1.0f, 0);
            if (document.slideShow) document.slideShow->Render(context);
        }
        device->EndScene();
        device->Present();
    }

    ScenePreview& widget;
    std::unique_ptr<gfx::GfxDevice> device;
    // The document as last given, kept after loading because seeks, slide changes and a new
    // context all load from it again.
    std::vector<std::uint8_t> bytes;
    int slide = -1;
    bool reload = false;
    bool sizeChanged = false;
    SceneDocument document;
    std::unique_ptr<ResourceResolver> resources;
    FrameContext context;
    double steppedTo = -1.0;  // the time the scene was last moved to; negative before its start
    double length = 0.0;
    bool paused = false;
    double clockBase = 0.0;
    QElapsedTimer clock;
    QTimer timer;
    QString error;
};

ScenePreview::ScenePreview(QWidget* parent) : QOpenGLWidget(parent), engine_(std::make_unique<Engine>(*this)) {
    // The format has to be set before the widget is first shown, since the context is created from
    // it.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    setFormat(format);
    setMinimumSize(160, 90);
    engine_->clock.start();
    engine_->timer.setInterval(kFrameIntervalMs);
    connect(&engine_->timer, &QTimer::timeout, this, [this] { Tick(); });
}

// The widget's base destroys the context, after this part of the widget is gone.
ScenePreview::~ScenePreview() {
    // Without this the base's destruction of the context would call the handler from initializeGL,
    // which uses the engine that is gone by then.
    if (context()) disconnect(context(), nullptr, this, nullptr);
    makeCurrent();
    ReleaseGraphics();
    doneCurrent();
}

// Needs the context current, as graphics objects are freed here. The document goes first because
// its objects belong to the device. The bytes stay, and the reload flag brings the scene back if a
// new context is made.
void ScenePreview::ReleaseGraphics() {
    engine_->DropDocument();
    engine_->context.device = nullptr;
    engine_->device.reset();
    engine_->reload = !engine_->bytes.empty();
}

bool ScenePreview::ShowFile(const QString& path, QString* error) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    // On a read failure the bytes and the slide choice are left alone, so the document shown
    // before plays on.
    if (!platform::ReadWholeFile(path.toStdString(), bytes, reason)) {
        engine_->error = QString::fromStdString(reason);
        if (error) *error = engine_->error;
        return false;
    }
    engine_->slide = -1;
    ShowBytes(std::move(bytes));
    return true;
}

void ScenePreview::ShowBytes(std::vector<std::uint8_t> bytes, bool keepTime) {
    // With keepTime the clock is untouched: a scene at 12 s is loaded again and stepped from 0 to
    // the current time before it is drawn.
    if (!keepTime) engine_->SetTime(0.0);
    engine_->bytes = std::move(bytes);
    engine_->reload = true;
    UpdateTimer();
    update();
}

void ScenePreview::ShowSlide(int index) {
    engine_->slide = index;
    Restart();
}

int ScenePreview::ShownSlide() const { return engine_->slide; }

void ScenePreview::SetPaused(bool paused) {
    if (paused == engine_->paused) return;
    // Must run before the flag changes, because Now depends on it. Pausing after 5 s stores 5.0 as
    // the base; resuming 10 s later reads 5.0 and restarts the clock, so the pause adds nothing.
    engine_->SetTime(engine_->Now());
    engine_->paused = paused;
    UpdateTimer();
}

bool ScenePreview::Paused() const { return engine_->paused; }

void ScenePreview::Restart() { Seek(0.0); }

void ScenePreview::Seek(double seconds) {
    engine_->SetTime(std::max(0.0, seconds));
    // An earlier time can't be reached by stepping on, so the document is loaded afresh for each
    // seek, forward ones too. The repaint is asked for directly, so a paused scene shows the new
    // time as well.
    engine_->reload = !engine_->bytes.empty();
    update();
}

double ScenePreview::Time() const { return engine_->Now(); }

double ScenePreview::Length() const { return engine_->length; }

QString ScenePreview::LoadError() const { return engine_->error; }

void ScenePreview::initializeGL() {
    // Qt destroys the context and calls initializeGL again when the widget moves to another
    // top-level window, so everything made on the old context is released while it still exists.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        ReleaseGraphics();
        doneCurrent();
    });
    std::string reason;
    if (!engine_->CreateDevice(reason)) {
        engine_->error = QString::fromStdString(reason);
        emit LoadFailed(engine_->error);
        return;
    }
    engine_->reload = !engine_->bytes.empty();
}

// Only noted here; paintGL does the resize before it loads or draws.
void ScenePreview::resizeGL(int, int) { engine_->sizeChanged = true; }

void ScenePreview::paintGL() {
    Engine& engine = *engine_;
    // Without a device the engine can't draw, so the black comes from plain OpenGL calls.
    if (!engine.device) {
        context()->functions()->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        context()->functions()->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    if (engine.sizeChanged) engine.ResizeBackBuffer();
    if (engine.reload) engine.Load();
    double time = engine.Now();
    // One slide shown alone plays over and over.
    if (engine.slide >= 0 && engine.length > 0.0 && time >= engine.length) {
        // The scene is built anew for each round. With a length of 15, a frame due at 15.02 is
        // drawn at 0 instead.
        engine.SetTime(0.0);
        time = 0.0;
        engine.Load();
    }
    if (engine.document.slideShow) engine.StepTo(time);
    engine.Draw();
    // The engine may leave another framebuffer bound, and the toolkit expects its own after
    // painting.
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    emit TimeChanged(time);
}

void ScenePreview::Tick() { update(); }

// Called after each change to one of the three conditions. A running timer is not started again,
// since that would put off its next tick.
void ScenePreview::UpdateTimer() {
    const bool run = isVisible() && !engine_->paused && !engine_->bytes.empty();
    if (run && !engine_->timer.isActive()) engine_->timer.start();
    if (!run) engine_->timer.stop();
}

void ScenePreview::showEvent(QShowEvent* event) {
    QOpenGLWidget::showEvent(event);
    UpdateTimer();
}

void ScenePreview::hideEvent(QHideEvent* event) {
    QOpenGLWidget::hideEvent(event);
    UpdateTimer();
}

void ScenePreview::SetRectangleDrawing(bool on) {
    // The band's existence is the on/off state, so asking for the state already set does nothing.
    if (on == (band_ != nullptr)) return;
    if (on) {
        band_ = new QRubberBand(QRubberBand::Rectangle, this);
    } else {
        delete band_;
        band_ = nullptr;
    }
    setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ScenePreview::mousePressEvent(QMouseEvent* event) {
    if (!band_ || event->button() != Qt::LeftButton) return QOpenGLWidget::mousePressEvent(event);
    bandStart_ = event->position().toPoint();
    band_->setGeometry(QRect(bandStart_, QSize()));
    band_->show();
}

void ScenePreview::mouseMoveEvent(QMouseEvent* event) {
    // A visible band means a drag is under way; other moves go to the base class.
    if (!band_ || !band_->isVisible()) return QOpenGLWidget::mouseMoveEvent(event);
    band_->setGeometry(QRect(bandStart_, event->position().toPoint()).normalized() & rect());
}

void ScenePreview::mouseReleaseEvent(QMouseEvent* event) {
    if (!band_ || !band_->isVisible() || event->button() != Qt::LeftButton) return QOpenGLWidget::mouseReleaseEvent(event);
    band_->hide();
    // A drag up or left is turned the right way round, and the part outside the widget is cut off.
    const QRect drawn = QRect(bandStart_, event->position().toPoint()).normalized() & rect();
    // A plain click or a sliver under 2 pixels gives no rectangle. In a 400 by 200 widget, a drag
    // from (100, 50) to (299, 149) covers 200 by 100 pixels and is sent as 0.25, 0.25, 0.5, 0.5.
    if (drawn.width() < 2 || drawn.height() < 2 || width() == 0 || height() == 0) return;
    emit RectangleDrawn(QRectF(static_cast<double>(drawn.x()) / width(), static_cast<double>(drawn.y()) / height(),
                               static_cast<double>(drawn.width()) / width(), static_cast<double>(drawn.height()) / height()));
}
