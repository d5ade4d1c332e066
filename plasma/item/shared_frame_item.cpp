/*
 * Runs a renderer process and paints its newest frame. Every start goes through the one timer to
 * StartRenderer, which opens a channel and launches the process; ReadChannel then takes the ring,
 * and each wake-up leads through FrameArrived to a repaint that uploads in updatePaintNode. Ends
 * and refusals go through StopRenderer back to the timer with a growing delay, while a failure the
 * renderer reports itself blocks restarts. Qt holds the GUI thread while updatePaintNode runs, so
 * the frame flags and the ring are shared without a lock.
 */
#include "shared_frame_item.h"

#include <fcntl.h>

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGSimpleTextureNode>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "frame_texture.h"

namespace frames = os::frame_share;

namespace {

// A new size or new arguments wait this long for the next change before the renderer starts again.
constexpr int kSettleMs = 300;
// The most channel messages taken in one turn of the event loop.
constexpr int kMessagesATurn = 16;
// How long a renderer whose channel closed may take to end before it is killed.
constexpr int kEndMs = 2000;

// A variable that is set but empty counts as unset.
QString Program() {
    const QByteArray chosen = qgetenv("LUMORAPLAY_PROGRAM");
    return chosen.isEmpty() ? QStringLiteral(LUMORAPLAY_INSTALLED_PLAYER) : QString::fromLocal8Bit(chosen);
}

}  // namespace

SharedFrameItem::SharedFrameItem(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag Qt never calls updatePaintNode.
    setFlag(ItemHasContents, true);
    startTimer_.setSingleShot(true);
    connect(&startTimer_, &QTimer::timeout, this, &SharedFrameItem::StartRenderer);
}

// Nothing of the window reaches this item once it is going: the base's destructor leaves the
// window after this part is gone.
SharedFrameItem::~SharedFrameItem() {
    if (window() != nullptr) window()->disconnect(this);
    StopRenderer();
}

// New arguments are a new chance: they lift the block left by a reported failure and reset the
// delay. Before the component is complete they are only stored, since componentComplete starts the
// renderer.
void SharedFrameItem::setArguments(const QStringList& arguments) {
    if (arguments == arguments_) return;
    arguments_ = arguments;
    gaveUp_ = false;
    restartMs_ = kFirstRestartMs;
    emit argumentsChanged();
    if (isComponentComplete()) StartSoon(kSettleMs);
}

void SharedFrameItem::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    emit pausedChanged();
    TellVisibility();
}

void SharedFrameItem::componentComplete() {
    QQuickItem::componentComplete();
    StartSoon(0);
}

void SharedFrameItem::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    // A move alone keeps the renderer. During a drag each new size restarts the wait, so only the
    // last size gets a renderer.
    if (isComponentComplete() && newGeometry.size() != oldGeometry.size()) StartSoon(kSettleMs);
    update();
}

void SharedFrameItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window != nullptr) {
        // Unique, so an item that comes back to a window it was in before is not told twice of
        // each change.
        connect(value.window, &QWindow::visibilityChanged, this, &SharedFrameItem::TellVisibility, Qt::UniqueConnection);
    }
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) TellVisibility();
}

// Starting a running timer replaces its wait, so the latest call wins: a resize during a 60 s
// restart delay brings the start forward to 300 ms.
void SharedFrameItem::StartSoon(int delayMs) { startTimer_.start(delayMs); }

void SharedFrameItem::StartRenderer() {
    StopRenderer();
    const QSize size(qRound(width()), qRound(height()));
    // The old renderer is already stopped here, so an item without area has none until its size or
    // arguments change.
    if (size.width() < 1 || size.height() < 1 || gaveUp_) return;
    frames::FileDescriptor theirs;
    // Clearing the descriptor flags drops close-on-exec: the child must inherit this end under the
    // same number, which it is given on its command line.
    if (!frames::MakeChannel(channel_, theirs) || fcntl(theirs.Get(), F_SETFD, 0) != 0) {
        SetError(QStringLiteral("cannot make the renderer's channel: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    size_ = size;
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::ForwardedChannels);  // its lines go where ours do
    // A failed start emits no finished(), while a crash emits both signals; taking only
    // FailedToStart here counts each end once.
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) RendererEnded(QStringLiteral("could not start: %1").arg(process_->errorString()));
    });
    connect(process_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, [this](int status, QProcess::ExitStatus how) {
        RendererEnded(how == QProcess::CrashExit ? QStringLiteral("crashed") : QStringLiteral("ended with status %1").arg(status));
    });
    QStringList words{QStringLiteral("frames"), QStringLiteral("--channel"), QString::number(theirs.Get()), QStringLiteral("--size"),
                      QStringLiteral("%1x%2").arg(size.width()).arg(size.height())};
    process_->start(Program(), words + arguments_);
    // The child has its copy once start() returns (it forks there); ours goes.
    theirs = frames::FileDescriptor();
    SetRendererId(process_->processId());
    channelNotifier_ = Notifier(new QSocketNotifier(channel_.Get(), QSocketNotifier::Read));
    connect(channelNotifier_.get(), &QSocketNotifier::activated, this, &SharedFrameItem::ReadChannel);
    // The baseline for a new renderer is "shown", so TellVisibility sends a message now only if
    // the item is hidden.
    toldShown_ = true;
    TellVisibility();
}

// Also runs inside the notifiers' and the process's own signals, so those objects are deleted
// later, not here. The members are emptied at once, which is how ReadChannel notices a stop.
void SharedFrameItem::StopRenderer() {
    for (Notifier* notifier : {&wakeNotifier_, &channelNotifier_}) {
        // Disabled before the descriptors close below: the deletion is deferred, and until then
        // the notifier would watch a closed or reused number.
        if (*notifier) (*notifier)->setEnabled(false);
        notifier->reset();
    }
    frameWake_ = frames::FileDescriptor();
    // Closing the channel ends the renderer; the last frame stays in the texture.
    channel_ = frames::FileDescriptor();
    ring_.reset();
    if (process_ != nullptr) {
        // It ends on its own once its channel is closed, without holding the desktop up; one
        // that does not is killed.
        QProcess* ending = std::exchange(process_, nullptr);
        // Its end is expected now and must not reach RendererEnded, which would schedule another
        // start.
        ending->disconnect(this);
        // Without a parent it outlives the item; destroying a running QProcess would kill it and
        // wait for it.
        ending->setParent(nullptr);
        if (ending->state() == QProcess::NotRunning) {
            ending->deleteLater();
        } else {
            connect(ending, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), ending, &QObject::deleteLater);
            // The process is the timer's context, so if it ends and is deleted first, the kill is
            // never called.
            QTimer::singleShot(kEndMs, ending, [ending] { ending->kill(); });
        }
    }
    SetRendererId(0);
}

void SharedFrameItem::RendererEnded(const QString& how) {
    if (process_ == nullptr) return;
    // After a reported failure the end is expected: clean up, keep the error text and schedule
    // nothing.
    if (gaveUp_) {
        StopRenderer();
        return;
    }
    qWarning().noquote() << "lumoraplay wallpaper: the renderer" << how << "- starting it again in" << restartMs_ / 1000 << "s";
    if (how.startsWith(QStringLiteral("could not start"))) SetError(QStringLiteral("lumoraplay ") + how);
    StopRenderer();
    StartSoon(restartMs_);
    // Doubled after use, so this wait is the one just logged. After 32 s the double would be 64 s,
    // which is cut to 60 s.
    restartMs_ = std::min(restartMs_ * 2, kLongestRestartMs);
}

void SharedFrameItem::ReadChannel() {
    // A few messages a turn: a renderer that floods its channel cannot hold the desktop up.
    for (int taken = 0; taken < kMessagesATurn; ++taken) {
        frames::ChannelMessage message;
        std::string error;
        const frames::ReceiveStatus status = frames::ReceiveMessage(channel_.Get(), message, error);
        if (status == frames::ReceiveStatus::Nothing) return;
        if (status == frames::ReceiveStatus::Closed) {
            // The renderer is ending; its process says how.
            channelNotifier_->setEnabled(false);
            return;
        }
        if (status == frames::ReceiveStatus::Malformed) return Refuse(QString::fromStdString(error));
        if (message.kind == frames::MessageKind::Ring) {
            TakeRing(message);
        } else if (message.kind == frames::MessageKind::Failure) {
            // The reason shows in place of any frame, which would be of another scene.
            gaveUp_ = true;
            frameDropped_ = true;
            update();
            SetError(QString::fromStdString(message.text));
        } else {
            return Refuse(QStringLiteral("a message meant for the renderer"));
        }
        if (channelNotifier_ == nullptr) return;  // refused: the renderer is gone
    }
}

// The ring stays local until every check has passed, so updatePaintNode never meets one of the
// wrong shape.
void SharedFrameItem::TakeRing(frames::ChannelMessage& message) {
    std::string error;
    std::unique_ptr<frames::MappedRing> ring = frames::MappedRing::Map(std::move(message.memory), error);
    if (!ring) return Refuse(QString::fromStdString(error));
    const frames::FrameLayout& layout = ring->Layout();
    if (QSize(static_cast<int>(layout.width), static_cast<int>(layout.height)) != size_) {
        return Refuse(QStringLiteral("frames of %1x%2 where %3x%4 were asked for")
                          .arg(layout.width).arg(layout.height).arg(size_.width()).arg(size_.height()));
    }
    // Upload gives OpenGL no row length, so padding would shear the picture: 1920 pixels must take
    // exactly 7680 bytes.
    if (layout.stride != layout.width * frames::kBytesPerPixel) return Refuse(QStringLiteral("rows of %1 bytes").arg(layout.stride));
    if (!frames::IsFrameWake(message.frameWake.Get())) return Refuse(QStringLiteral("a wake-up that is not an eventfd or a pipe"));
    ring_ = std::move(ring);
    frameWake_ = std::move(message.frameWake);
    wakeNotifier_ = Notifier(new QSocketNotifier(frameWake_.Get(), QSocketNotifier::Read));
    connect(wakeNotifier_.get(), &QSocketNotifier::activated, this, &SharedFrameItem::FrameArrived);
    // A frame may already be in the ring, so it is looked for without waiting for a wake-up.
    FrameArrived();
}

// Unlike a failure the renderer reports, a refusal is retried; the error text stays until a new
// frame arrives.
void SharedFrameItem::Refuse(const QString& reason) {
    qWarning().noquote() << "lumoraplay wallpaper: refused the renderer's frames:" << reason;
    SetError(QStringLiteral("The renderer's frames were refused: ") + reason);
    StopRenderer();
    StartSoon(restartMs_);
    restartMs_ = std::min(restartMs_ * 2, kLongestRestartMs);
}

void SharedFrameItem::FrameArrived() {
    // Drained before the ring is read: a later wake-up then stays pending and calls this again.
    // The other way round it could be swallowed and its frame missed.
    if (!frames::DrainWake(frameWake_.Get())) {
        wakeNotifier_->setEnabled(false);
        return;
    }
    const std::optional<frames::PublishedFrame> newest = ring_->Newest();
    // Frames that pile up collapse into the newest: with 7 seen and 8 and 9 published since, only
    // 9 is announced.
    if (!newest || newest->number == frameNumber_) return;
    frameNumber_ = newest->number;
    restartMs_ = kFirstRestartMs;  // frames flow: the next end is news, not a habit
    if (!errorText_.isEmpty()) SetError(QString());
    frameWaiting_ = true;
    emit frameNumberChanged();
    update();
}

QSGNode* SharedFrameItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGSimpleTextureNode*>(old);
    if (frameDropped_) {
        frameDropped_ = false;
        frameWaiting_ = false;
        // The node owns its texture, so this also frees the OpenGL texture, here on the scene
        // graph's thread.
        delete node;
        return nullptr;
    }
    const bool openGl = window()->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL;
    if (node == nullptr) {
        // No node is made before there is a frame to fill it, as its texture would be empty.
        if (!openGl || !frameWaiting_ || !ring_) return nullptr;
        node = new QSGSimpleTextureNode();
        node->setOwnsTexture(true);
        node->setTexture(new FrameTexture());
    }
    // Without a new frame (or a renderer) the last one stays.
    if (frameWaiting_ && ring_) {
        // Cleared before the upload so that the check after it can set it again; the next paint,
        // whatever causes it, then uploads afresh.
        frameWaiting_ = false;
        if (const std::optional<frames::PublishedFrame> frame = ring_->Newest()) {
            const frames::FrameLayout& layout = ring_->Layout();
            static_cast<FrameTexture*>(node->texture())->Upload(ring_->Pixels(*frame), static_cast<int>(layout.width), static_cast<int>(layout.height));
            // Overwritten while it went up: the renderer's next frame follows at once.
            if (!ring_->StillHolds(*frame)) frameWaiting_ = true;
        }
    }
    // After a resize the old frame is stretched to the new bounds until one of the new size
    // arrives.
    node->setRect(boundingRect());
    // The node keeps the same texture object, so it has to be told that the pixels changed.
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

void SharedFrameItem::SetError(const QString& text) {
    if (text == errorText_) return;
    errorText_ = text;
    emit errorTextChanged();
}

bool SharedFrameItem::Shown() const {
    const QQuickWindow* shownIn = window();
    return isVisible() && !paused_ && shownIn != nullptr && shownIn->visibility() != QWindow::Hidden &&
           shownIn->visibility() != QWindow::Minimized;
}

void SharedFrameItem::TellVisibility() {
    const bool shown = Shown();
    // Without a channel nothing is recorded either; StartRenderer sets the baseline again and
    // calls this once the channel is open.
    if (!channel_.Valid() || shown == toldShown_) return;
    toldShown_ = shown;
    frames::SendVisibility(channel_.Get(), shown);
}

void SharedFrameItem::SetRendererId(qint64 id) {
    if (id == rendererId_) return;
    rendererId_ = id;
    emit rendererIdChanged();
}
