/*
 * Lists the scene documents of several folders as rows of a Qt list model and fills in each row's
 * details later. SetFolders starts one pool task per folder, and each result returns to the
 * model's own thread through a queued call to AddListing, which appends the rows. While a row has
 * no load, asking for its picture sends a request to the loader; Apply keeps the answer and
 * announces the row as changed. rows_ maps a path to its index in items_, which stays right
 * because rows are only appended or all cleared together.
 */
#include "app/settings/scene_gallery_model.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "app/settings/document_summary.h"


namespace {

// The *.scene files of `folder`, sorted by name; empty with the reason in `error` when it cannot
// be listed.
QStringList ListFolder(const QString& folder, QString& error) {
    QDir directory(folder);
    if (!directory.exists()) {
        error = "no such folder";
        return {};
    }
    // Both permissions are checked so that a folder closed to the user gives a reason instead of
    // looking empty.
    if (!QFileInfo(folder).isReadable() || !QFileInfo(folder).isExecutable()) {
        error = "cannot be read: permission denied";
        return {};
    }
    directory.setNameFilters({"*.scene"});
    // An unreadable document is listed too: it shows why it cannot be read.
    directory.setFilter(QDir::Files | QDir::Hidden | QDir::System);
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
    // Tasks of an earlier call may still run or have results queued. The new number makes
    // AddListing drop them, so they neither add rows nor count down the new listing_.
    const int generation = ++generation_;
    listing_ = int(folders.size());
    // With no folders no AddListing call will follow, so the end has to be announced here.
    if (folders.isEmpty()) emit ListingDone();
    for (const QString& folder : folders) {
        // The task works on its own copies and leaves the members to AddListing. listers_ is the
        // last member, so it is destroyed first, and its destructor waits for running tasks that
        // still use `this`.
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
        // The last row is inclusive: 3 new documents after 5 items are rows 5 to 7.
        beginInsertRows({}, int(items_.size()), int(items_.size() + fresh.size() - 1));
        for (const QString& document : fresh) {
            rows_.insert(document, int(items_.size()));
            items_.push_back({document, QFileInfo(document).fileName()});
        }
        endInsertRows();
    }
    emit FolderListed(folder);
    // A folder that failed or gave nothing new counts down too, otherwise the listing would never
    // end.
    if (--listing_ == 0) emit ListingDone();
}

void SceneGalleryModel::Apply(const QString& document, const GalleryItemLoad& load) {
    loads_.insert(document, load);
    const auto row = rows_.find(document);
    // A load can finish after its document has left the list; the result is kept, but there is no
    // row to repaint.
    if (row == rows_.end()) return;
    const QModelIndex changed = index(*row);
    emit dataChanged(changed, changed);
}

QString SceneGalleryModel::ErrorOf(const Item& item) const {
    const auto load = loads_.find(item.path);
    if (load == loads_.end()) return {};
    if (!load->summary.error.empty()) return QString::fromStdString(load->summary.error);
    return load->thumbnail.isNull() ? "no thumbnail: " + load->thumbnailError : QString();
}

int SceneGalleryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

QVariant SceneGalleryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size()) return {};
    const Item& item = items_[index.row()];
    const auto load = loads_.find(item.path);
    const bool loaded = load != loads_.end();
    // This looks at the document alone: one with 4 slides but no thumbnail still reports 4 slides,
    // while ErrorRole gives the thumbnail's error.
    const bool loads = loaded && load->summary.error.empty();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return item.name;
        case Qt::ToolTipRole: return ErrorOf(item).isEmpty() ? item.path : item.path + "\n" + ErrorOf(item);
        case Qt::AccessibleDescriptionRole:
            if (!loaded) return QStringLiteral("loading");
            return loads ? QString::fromStdString(SlideCountText(load->summary.slides.size())) : ErrorOf(item);
        case PathRole: return item.path;
        case SlideCountRole: return loads ? int(load->summary.slides.size()) : -1;
        case ErrorRole: return ErrorOf(item);
        case LoadedRole: return loaded;
        case Qt::DecorationRole:
            // The view asks for the picture of what it paints: that is when an item loads.
            if (!loaded) loader_.Request(item.path);
            return loaded ? load->thumbnail : QImage();
        default: return {};
    }
}

Qt::ItemFlags SceneGalleryModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QStringList SceneGalleryModel::mimeTypes() const { return {kSceneMimeType, "text/uri-list"}; }

QMimeData* SceneGalleryModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    // Only the first index is dragged, and the caller owns the returned object.
    const QString path = data(indexes.first(), PathRole).toString();
    auto* mime = new QMimeData;
    mime->setData(kSceneMimeType, path.toUtf8());
    mime->setUrls({QUrl::fromLocalFile(path)});
    return mime;
}
