#pragma once
// ScenePreview: a widget in which the engine plays a scene document as the player shows it, on
// the widget's own OpenGL 3.3 core context.
//
//   - Show a document from a file or from bytes held in memory (an editor's), the whole show or
//     one slide of it; showing the same document again after a change keeps the time, so an
//     edit appears within a frame and the scene goes on where it was.
//   - Pause and resume, restart from time 0, seek to a time (scrubbing): the scene is stepped
//     from 0 to that time at fixed steps, so a time always shows the same frame.
//   - TimeChanged reports the scene's time, seconds, with each frame drawn.
//   - Frames are drawn on a timer, 30 a second, only while the widget is visible and playing.
//   - A document that does not load shows black, and LoadFailed says why.
//   - With rectangle drawing on, a drag with the left button draws a rectangle, and
//     RectangleDrawn gives it in fractions of the widget (the picture fills the widget).
// It plays no music.

#include <cstdint>
#include <memory>
#include <vector>

#include <QOpenGLWidget>
#include <QPoint>
#include <QRectF>
#include <QString>

class QRubberBand;

class ScenePreview : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit ScenePreview(QWidget* parent = nullptr);
    ~ScenePreview() override;

    // Shows the document's whole show from time 0. False, with the reason in `error`, when the
    // file cannot be read; a damaged document is reported when it is loaded (LoadFailed).
    bool ShowFile(const QString& path, QString* error = nullptr);
    // Shows the document in `bytes`. With `keepTime` the time goes on from where it was (the same
    // document, changed); otherwise it starts at 0.
    void ShowBytes(std::vector<std::uint8_t> bytes, bool keepTime = false);
    // One slide alone (its index in the document), or the whole show (-1); starts at time 0.
    void ShowSlide(int index);
    int ShownSlide() const;

    void SetPaused(bool paused);
    bool Paused() const;
    void Restart();
    void Seek(double seconds);
    double Time() const;
    // Seconds the slide shown lasts (fade-in, show time, fade-out), or the whole show's cycle;
    // 0 before the document is loaded.
    double Length() const;
    // Why the document shown last does not play; empty when it plays.
    QString LoadError() const;
    void SetRectangleDrawing(bool on);

signals:
    void TimeChanged(double seconds);
    void LoadFailed(const QString& reason);
    // Left, top, width and height, each from 0 to 1 of the widget's size.
    void RectangleDrawn(const QRectF& fractions);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Engine;
    void Tick();
    void UpdateTimer();
    void ReleaseGraphics();

    std::unique_ptr<Engine> engine_;
    QRubberBand* band_ = nullptr;  // while a rectangle is drawn; null when drawing is off
    QPoint bandStart_;
};
