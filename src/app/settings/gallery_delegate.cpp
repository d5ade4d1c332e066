/*
 * Paints one gallery item straight from the model's roles, keeping no state between calls.
 * ItemSize and PictureArea share the same margins and picture size, and paint places the two text
 * lines below the area PictureArea returns, so a change to the layout has to be made in all three.
 * CaptionOf supplies the second text line and also stands in for a picture that is not there yet.
 */
#include "app/settings/gallery_delegate.h"

#include <QApplication>
#include <QPainter>

#include "app/settings/document_summary.h"
#include "app/settings/scene_gallery_model.h"
#include "app/settings/thumbnail_cache.h"

namespace {

constexpr int kMargin = 6;
constexpr int kPictureWidth = thumbnail_cache::kNormalSize;
constexpr int kPictureHeight = kPictureWidth * 3 / 4;  // the thumbnailer's shape
constexpr int kTextLines = 2;

// The loaded flag is tested before the count, because a role without data reads as 0 slides. A
// negative count means the document does not load, and must be caught before the cast, which would
// turn -1 into a huge number.
QString CaptionOf(const QModelIndex& index) {
    const int slides = index.data(SceneGalleryModel::SlideCountRole).toInt();
    if (!index.data(SceneGalleryModel::LoadedRole).toBool()) return QStringLiteral("loading…");
    if (slides < 0) return QStringLiteral("does not load");
    return QString::fromStdString(SlideCountText(std::size_t(slides)));
}

}  // namespace

QSize GalleryDelegate::ItemSize() {
    const int line = QFontMetrics(QApplication::font()).lineSpacing();
    // The three margins lie above the picture, between picture and text, and below the text.
    return {kPictureWidth + 2 * kMargin, kPictureHeight + 3 * kMargin + kTextLines * line};
}

QRect GalleryDelegate::PictureArea(const QRect& item) {
    // Centred across the item, so an item wider than ItemSize splits the extra width between both
    // sides.
    return {item.left() + (item.width() - kPictureWidth) / 2, item.top() + kMargin, kPictureWidth, kPictureHeight};
}

QSize GalleryDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return ItemSize(); }

void GalleryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) painter->fillRect(option.rect, palette.highlight());
    if (option.state & QStyle::State_HasFocus) {
        // The two-pixel pen straddles the outline, so the one-pixel inset keeps the whole stroke
        // inside the item.
        painter->setPen(QPen(palette.highlight().color().darker(130), 2));
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    }
    const QRect picture = PictureArea(option.rect);
    const QImage thumbnail = index.data(Qt::DecorationRole).value<QImage>();
    const QString error = index.data(SceneGalleryModel::ErrorRole).toString();
    if (!thumbnail.isNull()) {
        // The thumbnail keeps its shape and is centred in the area: in one of 200 by 150, a square
        // picture becomes 150 by 150 and starts 25 pixels in.
        const QImage shown = thumbnail.scaled(picture.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->drawImage(picture.topLeft() + QPoint((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown);
    } else {
        painter->fillRect(picture, palette.alternateBase());
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(picture.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, error.isEmpty() ? CaptionOf(index) : error);
    }
    const int line = option.fontMetrics.lineSpacing();
    QRect text(option.rect.left() + kMargin, picture.bottom() + kMargin, option.rect.width() - 2 * kMargin, line);
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Eliding in the middle keeps both the start of a long name and its extension.
    painter->drawText(text, Qt::AlignHCenter, option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, text.width()));
    text.translate(0, line);
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
    painter->drawText(text, Qt::AlignHCenter, CaptionOf(index));
    painter->restore();
}
