/*
 * Draws monitor tiles and turns mouse, keyboard and drop input into signals; it changes no config
 * itself. Layout computes the rectangles afresh from tiles_ and the widget's size, in the order of
 * tiles_, and painting, hit testing and menu placement all use it, so what is drawn is what is
 * hit. SetTiles replaces the tiles and carries the choice over by name, because current_ is just
 * an index into the old list. User choices go through Select, which checks the index and announces
 * a change.
 */
#include "app/settings/monitor_picture.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "app/settings/scene_gallery_model.h"

namespace {

constexpr int kGap = 12;
constexpr double kRowTileShape = 16.0 / 9.0;

// The scene a drop carries: ours, or the first local file of a URI list.
QString DroppedScene(const QMimeData* mime) {
    // Our own format is tried first; the URI list serves files dragged from other programs.
    if (mime->hasFormat(kSceneMimeType)) return QString::fromUtf8(mime->data(kSceneMimeType));
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return {};
}

// A playlist needs no scene, so its format alone is enough.
bool Droppable(const QMimeData* mime) { return mime->hasFormat(kPlaylistMimeType) || !DroppedScene(mime).isEmpty(); }

}  // namespace

MonitorPicture::MonitorPicture(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAccessibleName("Monitors");
    setMinimumHeight(160);
}

void MonitorPicture::SetTiles(const QVector<MonitorTile>& tiles) {
    const QString current = Current();
    tiles_ = tiles;
    // The old index may now stand for another monitor, and Select ignores a tile that is already
    // current. Clearing it first makes SetCurrent look the name up again; CurrentChanged is
    // therefore emitted even when the same monitor stays chosen.
    current_ = -1;
    SetCurrent(current);
    // The earlier choice is gone, or there was none: the first tile is taken, without a
    // CurrentChanged.
    if (current_ < 0 && !tiles_.isEmpty()) current_ = 0;
    Describe();
    update();
}

QString MonitorPicture::Current() const { return current_ >= 0 && current_ < tiles_.size() ? tiles_[current_].name : QString(); }

// An unknown name leaves the choice as it is.
void MonitorPicture::SetCurrent(const QString& name) {
    for (int i = 0; i < tiles_.size(); ++i) {
        if (tiles_[i].name == name) Select(i);
    }
}

QRect MonitorPicture::TileRect(const QString& name) const {
    const QVector<QRect> rects = Layout();
    for (int i = 0; i < tiles_.size(); ++i) {
        if (tiles_[i].name == name) return rects[i];
    }
    return {};
}

// Tiles with a geometry keep their arrangement, scaled into the left part of the widget; the
// others follow in a row.
QVector<QRect> MonitorPicture::Layout() const {
    QRect desktop;
    int placedInRow = 0;
    for (const MonitorTile& tile : tiles_) {
        // An empty geometry sends the tile to the row; the others widen the bounding box of the
        // desktop.
        if (tile.geometry.isEmpty()) ++placedInRow;
        else desktop = desktop.united(tile.geometry);
    }
    const QRect area = rect().adjusted(kGap, kGap, -kGap, -kGap);
    // Reserves room for the row first. At 560x220 the area is 536x196, and one row tile takes
    // int(196 * 16/9 * 0.6) = 209.
    const int rowWidth = placedInRow == 0 ? 0 : int(area.height() * kRowTileShape * 0.6) * placedInRow;
    // The smaller ratio wins, so the desktop fits both ways undistorted. For a 3840x1080 desktop
    // beside one row tile: (536 - 209 - 12) / 3840 = 0.082 against 196 / 1080 = 0.181, so 0.082.
    // The floor of 1 keeps the scale positive in a very narrow widget.
    const double scale = desktop.isEmpty() ? 0.0
                                           : std::min(double(std::max(area.width() - rowWidth - kGap, 1)) / desktop.width(),
                                                      double(area.height()) / desktop.height());
    QVector<QRect> rects;
    int rowX = area.left() + (desktop.isEmpty() ? 0 : int(desktop.width() * scale) + kGap);
    // Shrinks row tiles to the width that is left. In the same example rowX is 12 + 315 + 12 =
    // 339, and 547 - 339 = 208 replaces 209.
    const int rowTileWidth = placedInRow == 0 ? 0 : std::min(int(area.height() * kRowTileShape * 0.6), (area.right() - rowX) / placedInRow);
    for (const MonitorTile& tile : tiles_) {
        if (tile.geometry.isEmpty()) {
            // The gap comes out of the tile's own share of the row; at least 20 pixels stay, so a
            // tile can still be seen and hit.
            rects.push_back(QRect(rowX, area.top(), std::max(rowTileWidth - kGap, 20), int(area.height() * 0.6)));
            rowX += rowTileWidth;
        } else {
            // Screens left of or above the primary one have negative coordinates; moving the box's
            // corner to 0,0 keeps them inside the area.
            const QRect g = tile.geometry.translated(-desktop.topLeft());
            // Taking 4 pixels off the size leaves a seam between screens that touch on the
            // desktop.
            rects.push_back(QRect(area.left() + int(g.x() * scale), area.top() + int(g.y() * scale), int(g.width() * scale) - 4,
                                  int(g.height() * scale) - 4));
        }
    }
    return rects;
}

int MonitorPicture::TileAt(const QPoint& point) const {
    const QVector<QRect> rects = Layout();
    for (int i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(point)) return i;
    }
    return -1;
}

void MonitorPicture::Select(int tile) {
    // Callers pass TileAt's -1 or a neighbour's index unchecked, and those are ignored here. So
    // the arrow keys stop at both ends instead of wrapping.
    if (tile < 0 || tile >= tiles_.size() || tile == current_) return;
    current_ = tile;
    update();
    // Emitted after current_ is set, so a receiver that calls Current() gets the new name.
    emit CurrentChanged(tiles_[tile].name);
}

// The tiles are painted, not widgets, so their text is given to assistive technology as one line
// per tile.
void MonitorPicture::Describe() {
    QStringList lines;
    for (const MonitorTile& tile : tiles_) lines << tile.name + ": " + tile.rule + "; " + tile.now;
    setAccessibleDescription(lines.join('\n'));
}

void MonitorPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.base());
    if (tiles_.isEmpty()) {
        painter.setPen(colours.color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter, "No monitors to show");
        return;
    }
    const QVector<QRect> rects = Layout();
    for (int i = 0; i < tiles_.size(); ++i) {
        const bool current = i == current_;
        const bool target = i == dropTarget_;
        painter.setBrush(current || target ? colours.highlight() : colours.button());
        // The thick border marks the current tile; its colour tells whether the widget has
        // keyboard focus.
        painter.setPen(QPen(current && hasFocus() ? colours.color(QPalette::Text) : colours.color(QPalette::Mid), current ? 3 : 1));
        painter.drawRoundedRect(rects[i], 6, 6);
        painter.setPen(colours.color(current || target ? QPalette::HighlightedText : QPalette::ButtonText));
        const QString name = tiles_[i].name == "*" ? QStringLiteral("Any other monitor") : tiles_[i].name;
        const QFontMetrics metrics(font());
        const QRect text = rects[i].adjusted(6, 6, -6, -6);
        // Cutting in the middle keeps the verb at the start and the end of a long file name.
        const QString body = name + "\n" + metrics.elidedText(tiles_[i].rule, Qt::ElideMiddle, text.width()) + "\n" +
                             metrics.elidedText(tiles_[i].now, Qt::ElideMiddle, text.width());
        painter.drawText(text, Qt::AlignCenter, body);
    }
}

void MonitorPicture::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    Select(TileAt(event->position().toPoint()));
}

void MonitorPicture::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: Select(current_ - 1); return;
        case Qt::Key_Right:
        case Qt::Key_Down: Select(current_ + 1); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Menu:
            // The name is passed as a reference into tiles_, which a receiver may replace through
            // SetTiles, so a receiver that still needs it afterwards must copy it.
            if (current_ >= 0) emit AssignRequested(tiles_[current_].name, mapToGlobal(Layout()[current_].center()));
            return;
        case Qt::Key_Delete:
            if (current_ >= 0) emit ClearRequested(tiles_[current_].name);
            return;
        default: QWidget::keyPressEvent(event);
    }
}

void MonitorPicture::contextMenuEvent(QContextMenuEvent* event) {
    const int tile = TileAt(event->pos());
    if (tile < 0) return;
    // Chosen before the request goes out, so the highlighted tile is the one the menu is about.
    Select(tile);
    emit AssignRequested(tiles_[tile].name, event->globalPos());
}

void MonitorPicture::dragEnterEvent(QDragEnterEvent* event) {
    // Judges the data alone; which tile lies under the pointer is settled on each move.
    if (Droppable(event->mimeData())) event->acceptProposedAction();
}

void MonitorPicture::dragMoveEvent(QDragMoveEvent* event) {
    const int tile = TileAt(event->position().toPoint());
    // Repaints when the pointer reaches another tile, not on every move.
    if (tile != dropTarget_) {
        dropTarget_ = tile;
        update();
    }
    if (tile >= 0 && Droppable(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MonitorPicture::dropEvent(QDropEvent* event) {
    const int tile = TileAt(event->position().toPoint());
    // Cleared before the early returns, so the highlight goes away whatever the drop brings.
    dropTarget_ = -1;
    update();
    if (tile < 0) return;
    Select(tile);
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(kPlaylistMimeType)) {
        emit PlaylistDropped(tiles_[tile].name, QString::fromUtf8(mime->data(kPlaylistMimeType)));
    } else if (const QString scene = DroppedScene(mime); !scene.isEmpty()) {
        emit SceneDropped(tiles_[tile].name, scene);
    } else {
        // Nothing usable was dropped, so the action is left unaccepted.
        return;
    }
    event->acceptProposedAction();
}
