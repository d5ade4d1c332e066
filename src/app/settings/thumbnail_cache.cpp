#include "app/settings/thumbnail_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace thumbnail_cache {

namespace {

constexpr const char* kUriKey = "Thumb::URI";
constexpr const char* kMTimeKey = "Thumb::MTime";

QString Uri(const QString& document) { return QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(document).absoluteFilePath()).toEncoded()); }

QString HashName(const QString& document) {
    return QString::fromLatin1(QCryptographicHash::hash(Uri(document).toUtf8(), QCryptographicHash::Md5).toHex()) + ".png";
}

// Seconds since the epoch, as the cache records them; empty for a file that is not there.
QString ModificationTime(const QString& document) {
    const QFileInfo info(document);
    return info.exists() ? QString::number(info.lastModified().toSecsSinceEpoch()) : QString();
}

bool Fresh(const QImage& image, const QString& document) {
    return !image.isNull() && image.text(kUriKey) == Uri(document) && image.text(kMTimeKey) == ModificationTime(document);
}

// The folder of `path`, made private to the user as the cache wants.
bool MakeFolderFor(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (QDir(folder).exists()) return true;
    if (!QDir().mkpath(folder)) return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool Write(const QString& path, QImage picture, const QString& document, QString& error) {
    picture.setText(kUriKey, Uri(document));
    picture.setText(kMTimeKey, ModificationTime(document));
    picture.setText("Software", "lumoraplay-settings");
    QSaveFile file(path);
    const bool opened = MakeFolderFor(path) && file.open(QIODevice::WriteOnly);
    // Only the user reads the cache; the rename keeps what the temporary file was given.
    if (!opened || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || !picture.save(&file, "PNG") || !file.commit()) {
        error = "cannot write " + path + ": " + file.errorString();
        return false;
    }
    return true;
}

}  // namespace

QString CacheFolder() {
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative value is ignored, as the base directory convention says.
    const QString base = !cache.isEmpty() && QDir::isAbsolutePath(cache) ? cache : QDir::homePath() + "/.cache";
    return base + "/thumbnails";
}

QString ThumbnailPath(const QString& document) { return CacheFolder() + "/normal/" + HashName(document); }

QString FailurePath(const QString& document) { return CacheFolder() + "/fail/lumoraplay-settings/" + HashName(document); }

QImage Cached(const QString& document) {
    QImage image(ThumbnailPath(document));
    return Fresh(image, document) ? image : QImage();
}

bool FailedBefore(const QString& document) { return Fresh(QImage(FailurePath(document)), document); }

bool Store(const QString& document, QImage picture, QString& error) {
    return Write(ThumbnailPath(document), std::move(picture), document, error);
}

void StoreFailure(const QString& document) {
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QString ignored;
    Write(FailurePath(document), blank, document, ignored);
}

}  // namespace thumbnail_cache
