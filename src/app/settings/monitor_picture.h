#pragma once
// A picture of the monitors: one tile per monitor (placed as the screens are when the window
// system knows them, else side by side), and one for every other monitor ("*"). Each tile says what the config gives it
// and what it plays now, and whether it is paused. A scene or playlist dropped on a tile is given
// to that monitor; Left and Right choose a tile, Enter or Space asks what to give it, Delete takes
// its rule out.

#include <QVector>
#include <QWidget>

struct MonitorTile {
    QString name;     // the output's name, or "*"
    QString rule;     // what the config gives it: "harbour.scene", "playlist day", "nothing"
    QString now;      // what it plays now: "playing harbour.scene", "paused", "not connected"
    QRect geometry;   // in the desktop's pixels; empty: placed in the row
};

class MonitorPicture : public QWidget {
    Q_OBJECT

public:
    explicit MonitorPicture(QWidget* parent = nullptr);

    void SetTiles(const QVector<MonitorTile>& tiles);
    const QVector<MonitorTile>& Tiles() const { return tiles_; }
    QString Current() const;
    void SetCurrent(const QString& name);
    // The tile's rectangle in this widget; empty when there is none of that name.
    QRect TileRect(const QString& name) const;

    QSize sizeHint() const override { return {560, 220}; }

signals:
    void SceneDropped(const QString& monitor, const QString& scene);
    void PlaylistDropped(const QString& monitor, const QString& playlist);
    void AssignRequested(const QString& monitor, const QPoint& globalPosition);
    void ClearRequested(const QString& monitor);
    void CurrentChanged(const QString& monitor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QVector<QRect> Layout() const;
    int TileAt(const QPoint& point) const;
    void Select(int tile);
    void Describe();

    QVector<MonitorTile> tiles_;
    int current_ = -1;
    int dropTarget_ = -1;
};

// The mime type of a dragged playlist; the data is its name in UTF-8.
inline constexpr const char* kPlaylistMimeType = "application/x-lumoraplay-playlist";
