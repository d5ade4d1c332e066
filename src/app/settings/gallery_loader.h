#pragma once
// Loads what the gallery shows of a document, off the UI thread: its slides (or why it does not
// load) from the engine, and its thumbnail from the shared cache or, when the cache has none for
// the file as it is, from our own thumbnailer (`lumoraplay thumbnail`), which is then cached.
//
// At most a few documents load at once, the newest request first: the gallery asks for the items
// it paints, so what is on screen comes before what was scrolled past. A document asked for again
// is not loaded twice.

#include <QSet>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include "app/settings/document_summary.h"

struct GalleryItemLoad {
    DocumentSummary summary;
    QImage thumbnail;        // null when there is none
    QString thumbnailError;  // why there is none, for a document that loads
};

class GalleryLoader : public QObject {
    Q_OBJECT

public:
    // `player` is the lumoraplay program that makes the thumbnails.
    explicit GalleryLoader(QString player, QObject* parent = nullptr);
    ~GalleryLoader() override;

    void Request(const QString& document);
    // Documents asked for and not yet loaded.
    int Pending() const { return pending_; }
    int MostAtOnce() const { return pool_.maxThreadCount(); }

signals:
    void Loaded(const QString& document, const GalleryItemLoad& load);

private:
    void Finish(const QString& document, const GalleryItemLoad& load);

    QString player_;
    QThreadPool pool_;
    QSet<QString> asked_;
    int nextPriority_ = 0;
    int pending_ = 0;
};

// The gallery's load of one document, as a worker makes it: the summary, then the thumbnail.
GalleryItemLoad LoadGalleryItem(const QString& player, const QString& document);
