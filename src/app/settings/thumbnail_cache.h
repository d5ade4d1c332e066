#pragma once
// The shared thumbnail cache of the desktop: $XDG_CACHE_HOME/thumbnails/normal/ (~/.cache when
// unset), one PNG per file named by the MD5 of the file's URI, carrying Thumb::URI and
// Thumb::MTime so that a thumbnail of an older version of the file is known as stale. A file that
// cannot be thumbnailed gets an empty PNG under fail/lumoraplay-settings/, so it is not tried
// again until it changes. File managers read the same cache, and our thumbnailer fills it for them.

#include <QImage>
#include <QString>

namespace thumbnail_cache {

inline constexpr int kNormalSize = 128;  // pixels: the width of a "normal" thumbnail

QString CacheFolder();                          // .../thumbnails
QString ThumbnailPath(const QString& document);  // .../thumbnails/normal/MD5.png
QString FailurePath(const QString& document);    // .../thumbnails/fail/lumoraplay-settings/MD5.png

// The cached thumbnail when it is there and was made from the file as it is now; a null image
// otherwise.
QImage Cached(const QString& document);
// Whether a failure is recorded for the file as it is now.
bool FailedBefore(const QString& document);

// Stores `picture` (the thumbnailer's output) as the file's thumbnail, with the file's URI and
// modification time, written under a temporary name and renamed into place. False, with the
// reason in `error`, when it cannot be written.
bool Store(const QString& document, QImage picture, QString& error);
// Records that the file, as it is now, cannot be thumbnailed.
void StoreFailure(const QString& document);

}  // namespace thumbnail_cache
