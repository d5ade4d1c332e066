/*
 * Loads gallery items on a small thread pool and hands each result back through the Loaded signal.
 * Request queues LoadGalleryItem on a worker, and the worker posts Finish to the loader's own
 * thread. The set of asked documents and the counters have no lock, so Request must be called on
 * that thread too.
 */
#include "app/settings/gallery_loader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#include "app/settings/thumbnail_cache.h"

namespace {

constexpr int kMostWorkers = 3;
constexpr int kThumbnailerMilliseconds = 30'000;  // beyond the thumbnailer's own time limit

// Runs the thumbnailer into a private folder and reads what it made.
QImage MakeThumbnail(const QString& player, const QString& document, QString& error) {
    // Declared before the process and so destroyed after it; the folder goes with its contents on
    // return, by which time the picture is in memory.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        error = "no temporary folder for the thumbnail: " + folder.errorString();
        return {};
    }
    const QString picture = folder.filePath("thumbnail.png");
    QProcess thumbnailer;
    thumbnailer.setProcessChannelMode(QProcess::SeparateChannels);
    thumbnailer.start(player, {"thumbnail", document, picture, QString::number(thumbnail_cache::kNormalSize)});
    // Also false when the program cannot be started, not only when time runs out. The second wait
    // lets a killed process end before its folder is removed.
    if (!thumbnailer.waitForFinished(kThumbnailerMilliseconds)) {
        thumbnailer.kill();
        thumbnailer.waitForFinished();
        error = "the thumbnailer did not finish: " + thumbnailer.errorString();
        return {};
    }
    if (thumbnailer.exitStatus() != QProcess::NormalExit || thumbnailer.exitCode() != 0) {
        error = QString::fromUtf8(thumbnailer.readAllStandardError()).trimmed();
        if (error.isEmpty()) error = "the thumbnailer failed";
        return {};
    }
    QImage made(picture);
    if (made.isNull()) error = "the thumbnailer made no picture";
    return made;
}

}  // namespace

GalleryItemLoad LoadGalleryItem(const QString& player, const QString& document) {
    GalleryItemLoad load;
    load.summary = SummariseDocument(document.toStdString());
    // A document that does not load returns here with thumbnailError empty; its reason is in the
    // summary.
    if (!load.summary.error.empty()) return load;
    load.thumbnail = thumbnail_cache::Cached(document);
    if (!load.thumbnail.isNull()) return load;
    if (thumbnail_cache::FailedBefore(document)) {
        load.thumbnailError = "no thumbnail could be made";
        return load;
    }
    load.thumbnail = MakeThumbnail(player, document, load.thumbnailError);
    if (load.thumbnail.isNull()) {
        thumbnail_cache::StoreFailure(document);
    } else {
        QString error;
        // A cache that cannot be written still leaves the picture to show.
        thumbnail_cache::Store(document, load.thumbnail, error);
    }
    return load;
}

GalleryLoader::GalleryLoader(QString player, QObject* parent) : QObject(parent), player_(std::move(player)) {
    // Half the processor's threads, within 1 to 3: one thread gives 0, raised to 1; four give 2;
    // sixteen give 8, cut to 3.
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, kMostWorkers));
}

GalleryLoader::~GalleryLoader() {
    // Drops the loads still queued, then waits for the running ones, since they use this object to
    // post their result.
    pool_.clear();
    pool_.waitForDone();
}

void GalleryLoader::Request(const QString& document) {
    // Entries are never removed, so a document is loaded once in the loader's life.
    if (asked_.contains(document)) return;
    asked_.insert(document);
    ++pending_;
    const QString player = player_;
    // The priority rises with each request: a third request, at 3, runs before a first and second
    // still waiting at 1 and 2.
    pool_.start(
        [this, player, document] {
            const GalleryItemLoad load = LoadGalleryItem(player, document);
            QMetaObject::invokeMethod(this, [this, document, load] { Finish(document, load); }, Qt::QueuedConnection);
        },
        ++nextPriority_);
}

void GalleryLoader::Finish(const QString& document, const GalleryItemLoad& load) {
    // Counted down before the signal, so a directly connected slot reading Pending() after the
    // last load sees 0.
    --pending_;
    emit Loaded(document, load);
}
