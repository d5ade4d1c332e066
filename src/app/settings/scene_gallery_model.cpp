#include "app/settings/scene_gallery_model.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>


namespace {

// The *.scene files of `folder`, sorted by name; empty with the reason in `error` when it cannot
// be listed.
QStringList ListFolder(const QString& folder, QString& error) {
    QDir directory(folder);
    if (!directory.exists()) {
        error = "no such folder";
        return {};
    }
    if (!QFileInfo(folder).isReadable() || !QFileInfo(folder).isExecutable()) {
        error = "cannot be read: permission denied";
        return {};
    }
    directory.setNameFilters({"*.scene"});
    directory.setFilter(QDir::Files | QDir::Readable | QDir::Hidden | QDir::System);
    directory.setSorting(QDir::Name);
    QStringList documents;
    for (const QFileInfo& file : directory.entryInfoList()) documents << file.absoluteFilePath();
    return documents;
}

}  // namespace

SceneGalleryModel::SceneGalleryModel(QString player, QObject* parent) : QAbstractListModel(parent), loader_(std::move(player)) {
    connect(&loader_, &GalleryLoader::Loaded, this, &SceneGalleryModel::Apply);
}

void SceneGalleryModel::SetFolders(const QStringList& folders) {
    beginResetModel();
    items_.clear();
    rows_.clear();
    folderErrors_.clear();
    endResetModel();
    const int generation = ++generation_;
    listing_ = int(folders.size());
    if (folders.isEmpty()) emit ListingDone();
    for (const QString& folder : folders) {
        listers_.start([this, generation, folder] {
            QString error;
            const QStringList documents = ListFolder(folder, error);
            QMetaObject::invokeMethod(this, [=, this] { AddListing(generation, folder, documents, error); }, Qt::QueuedConnection);
        });
    }
}

void SceneGalleryModel::AddListing(int generation, const QString& folder, const QStringList& documents, const QString& error) {
    if (generation != generation_) return;
    if (!error.isEmpty()) folderErrors_.insert(folder, error);
    QStringList fresh;
    for (const QString& document : documents) {
        if (!rows_.contains(document)) fresh << document;
    }
    if (!fresh.isEmpty()) {
        beginInsertRows({}, int(items_.size()), int(items_.size() + fresh.size() - 1));
        for (const QString& document : fresh) {
            rows_.insert(document, int(items_.size()));
            items_.push_back({document, QFileInfo(document).fileName()});
        }
        endInsertRows();
    }
    emit FolderListed(folder);
    if (--listing_ == 0) emit ListingDone();
}

void SceneGalleryModel::Apply(const QString& document, const GalleryItemLoad& load) {
    const auto row = rows_.find(document);
    if (row == rows_.end()) return;
    Item& item = items_[*row];
    item.loaded = true;
    item.slideCount = load.summary.error.empty() ? int(load.summary.slides.size()) : -1;
    item.error = QString::fromStdString(load.summary.error);
    if (item.error.isEmpty() && load.thumbnail.isNull()) item.error = "no thumbnail: " + load.thumbnailError;
    item.thumbnail = load.thumbnail;
    const QModelIndex changed = index(*row);
    emit dataChanged(changed, changed);
}

int SceneGalleryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

QVariant SceneGalleryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size()) return {};
    const Item& item = items_[index.row()];
    switch (role) {
        case Qt::DisplayRole: return item.name;
        case Qt::ToolTipRole: return item.error.isEmpty() ? item.path : item.path + "\n" + item.error;
        case Qt::AccessibleTextRole: return item.name;
        case Qt::AccessibleDescriptionRole:
            if (!item.loaded) return QStringLiteral("loading");
            return item.error.isEmpty() ? QString::fromStdString(SlideCountText(std::size_t(item.slideCount))) : item.error;
        case PathRole: return item.path;
        case SlideCountRole: return item.slideCount;
        case ErrorRole: return item.error;
        case LoadedRole: return item.loaded;
        case ThumbnailRole: return item.thumbnail;
        case Qt::DecorationRole:
            // The view asks for the picture of what it paints: that is when an item loads.
            if (!item.loaded) const_cast<GalleryLoader&>(loader_).Request(item.path);
            return item.thumbnail;
        default: return {};
    }
}

Qt::ItemFlags SceneGalleryModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QStringList SceneGalleryModel::mimeTypes() const { return {kSceneMimeType, "text/uri-list"}; }

QMimeData* SceneGalleryModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    const QString path = data(indexes.first(), PathRole).toString();
    auto* mime = new QMimeData;
    mime->setData(kSceneMimeType, path.toUtf8());
    mime->setUrls({QUrl::fromLocalFile(path)});
    return mime;
}
