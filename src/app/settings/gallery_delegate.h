#pragma once
// How the gallery paints one document: its thumbnail (or, for a document that does not load, its
// error in the thumbnail's place), then its file name and slide count. Colours come from the
// view's palette, so the grid follows the desktop's light or dark scheme.

#include <QStyledItemDelegate>

class GalleryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The thumbnail's place within an item's rectangle.
    static QRect PictureArea(const QRect& item);
    static QSize ItemSize();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
