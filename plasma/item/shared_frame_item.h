#pragma once
// SharedFrame, the QML item of the Plasma wallpaper: it starts `lumoraplay frames` for its own
// size (QProcess), takes the shared frame ring the renderer announces on their channel, maps it
// read-only and shows the newest frame as a texture, redrawing only when a frame arrives.
//
//   - the renderer's words come from QML (`arguments`: the document or playlist, fps, sound and
//     idle rules); the item adds the channel and the size, and starts it again when either changes;
//   - nothing drawn while hidden: the item tells the renderer when it is not visible or `paused`;
//   - a renderer that ends keeps its last frame on show and is started again after 1 s, then 2, 4,
//     ... up to 60 s while it keeps ending before a frame; each end is one line on the log;
//   - a ring whose header is refused, whose frames are not the size asked for or not packed rows,
//     or whose wake-up is neither an eventfd nor a pipe, is not used: the renderer is ended and
//     `errorText` says why;
//   - a scene that cannot be played: `errorText` holds what the renderer said, no frame shows,
//     and it is not started again until the arguments change.
// The program is LUMORAPLAY_PROGRAM from the environment when set, else the installed player.

#include <QProcess>
#include <QQuickItem>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <memory>

#include "os/frame_share/frame_channel.h"
#include "os/frame_share/frame_ring.h"

// Deletes a notifier once control is back in the event loop: it may be the one whose signal is
// being handled.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};
using Notifier = std::unique_ptr<QSocketNotifier, DeleteLater>;

class SharedFrameItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QStringList arguments READ arguments WRITE setArguments NOTIFY argumentsChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(qint64 frameNumber READ frameNumber NOTIFY frameNumberChanged)
    Q_PROPERTY(qint64 rendererId READ rendererId NOTIFY rendererIdChanged)

public:
    explicit SharedFrameItem(QQuickItem* parent = nullptr);
    ~SharedFrameItem() override;

    QStringList arguments() const { return arguments_; }
    void setArguments(const QStringList& arguments);
    bool paused() const { return paused_; }
    void setPaused(bool paused);
    QString errorText() const { return errorText_; }
    // The newest frame the renderer published that the item has seen; 0 before the first.
    qint64 frameNumber() const { return static_cast<qint64>(frameNumber_); }
    // The running renderer's process id; 0 while none runs.
    qint64 rendererId() const { return rendererId_; }

    static constexpr int kFirstRestartMs = 1000;
    static constexpr int kLongestRestartMs = 60000;

signals:
    void argumentsChanged();
    void pausedChanged();
    void errorTextChanged();
    void frameNumberChanged();
    void rendererIdChanged();

protected:
    void componentComplete() override;
    void geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    void StartSoon(int delayMs);
    void StartRenderer();
    void StopRenderer();
    void RendererEnded(const QString& how);
    void ReadChannel();
    void TakeRing(os::frame_share::ChannelMessage& message);
    void Refuse(const QString& reason);
    void FrameArrived();
    void SetError(const QString& text);
    void TellVisibility();
    bool Shown() const;
    void SetRendererId(qint64 id);

    QStringList arguments_;
    bool paused_ = false;
    QString errorText_;
    QSize size_;  // the size the running renderer draws at
    QTimer startTimer_;
    int restartMs_ = kFirstRestartMs;
    bool gaveUp_ = false;  // the scene cannot be played: no restart until the arguments change
    QProcess* process_ = nullptr;
    qint64 rendererId_ = 0;
    os::frame_share::FileDescriptor channel_;
    Notifier channelNotifier_;
    std::unique_ptr<os::frame_share::MappedRing> ring_;
    os::frame_share::FileDescriptor frameWake_;
    Notifier wakeNotifier_;
    std::uint64_t frameNumber_ = 0;
    bool frameWaiting_ = false;  // a frame has arrived that is not uploaded yet
    bool frameDropped_ = false;  // the frame on show goes: the scene cannot be played
    bool toldShown_ = true;      // what the renderer was told last
};
