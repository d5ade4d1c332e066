#pragma once
// The scene documents of the library's folders, as the gallery lists them: every *.scene file of
// each folder (not of its subfolders), sorted by name within its folder. A folder is listed on a
// worker thread; an item's slides and thumbnail load when the view first asks for its picture
// (gallery_loader.h), so only what is painted is loaded, each document once.

#include <QAbstractListModel>
#include <QStringList>
#include <QThreadPool>
#include <QVector>

#include "app/settings/gallery_loader.h"

class SceneGalleryModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        PathRole = Qt::UserRole + 1,  // QString, absolute
        SlideCountRole,               // int; -1 until loaded
        ErrorRole,                    // QString: why the document does not load; empty when it does
        LoadedRole,                   // bool
    };

    explicit SceneGalleryModel(QString player, QObject* parent = nullptr);

    // Lists these folders, in this order, replacing what was listed.
    void SetFolders(const QStringList& folders);
    // Why each folder that cannot be listed cannot be, by folder.
    const QHash<QString, QString>& FolderErrors() const { return folderErrors_; }
    bool Listing() const { return listing_ > 0; }
    GalleryLoader& Loader() { return loader_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

signals:
    void FolderListed(const QString& folder);
    // Every folder is listed (the items may still be loading).
    void ListingDone();

private:
    struct Item {
        QString path;
        QString name;
    };

    void AddListing(int generation, const QString& folder, const QStringList& documents, const QString& error);
    void Apply(const QString& document, const GalleryItemLoad& load);

    // What an item shows without its load: loading, or why it does not load.
    QString ErrorOf(const Item& item) const;

    mutable GalleryLoader loader_;  // asked as the view paints
    QVector<Item> items_;
    // Every load finished, by path, kept when the folders change: a document listed again shows
    // at once.
    QHash<QString, GalleryItemLoad> loads_;
    QHash<QString, int> rows_;  // by path
    QHash<QString, QString> folderErrors_;
    int generation_ = 0;  // listings of an older SetFolders are dropped
    int listing_ = 0;
    QThreadPool listers_;
};

// The mime type of a dragged scene document; the data is its absolute path in UTF-8. A dragged
// document is also offered as a file URI.
inline constexpr const char* kSceneMimeType = "application/x-lumoraplay-scene-path";
