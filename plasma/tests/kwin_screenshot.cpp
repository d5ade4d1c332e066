// kwin_screenshot X Y WIDTH HEIGHT OUT.png: a picture of an area of KWin's screen, through its
// ScreenShot2 interface, written as a PNG. KWin answers only programs whose desktop file
// names the interface under X-KDE-DBUS-Restricted-Interfaces and this program's absolute path as
// its Exec: the tests write one. Status 0 with the picture written, 1 with the reason on stderr.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>
#include <QImage>
#include <QVariantMap>

#include <unistd.h>

#include <cstdio>

namespace {

int Fail(const QString& reason) {
    std::fprintf(stderr, "kwin_screenshot: %s\n", qPrintable(reason));
    return 1;
}

// Up to `size` bytes; fewer when the writer closes its end first.
QByteArray ReadBytes(int fd, int size) {
    QByteArray bytes(size, '\0');
    int filled = 0;
    while (filled < size) {
        const ssize_t got = read(fd, bytes.data() + filled, static_cast<std::size_t>(size - filled));
        if (got <= 0) break;
        filled += static_cast<int>(got);
    }
    bytes.truncate(filled);
    return bytes;
}

// Asks KWin for the area; the reply's description of the picture, whose bytes follow on `pipe`.
QDBusMessage Capture(char** argv, int pipe) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea");
    call << QString(argv[1]).toInt() << QString(argv[2]).toInt() << QString(argv[3]).toUInt() << QString(argv[4]).toUInt()
         << QVariantMap{{"native-resolution", true}} << QVariant::fromValue(QDBusUnixFileDescriptor(pipe));
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication::setDesktopSettingsAware(false);
    if (argc != 6) return Fail("usage: kwin_screenshot X Y WIDTH HEIGHT OUT.png");
    int ends[2];
    if (pipe(ends) != 0) return Fail("no pipe");
    // The call's copy of the writing end goes with it, so that only KWin holds one.
    const QDBusMessage reply = Capture(argv, ends[1]);
    close(ends[1]);
    if (reply.type() != QDBusMessage::ReplyMessage) return Fail(reply.errorName() + ": " + reply.errorMessage());
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    const int width = results.value("width").toInt();
    const int height = results.value("height").toInt();
    const int stride = results.value("stride").toInt();
    const QByteArray bytes = ReadBytes(ends[0], stride * height);
    close(ends[0]);
    const auto format = static_cast<QImage::Format>(results.value("format").toInt());
    if (width <= 0 || height <= 0 || bytes.size() < stride * height) return Fail("a picture of unexpected shape");
    const QImage picture(reinterpret_cast<const uchar*>(bytes.constData()), width, height, stride, format);
    return picture.convertToFormat(QImage::Format_RGB888).save(argv[5], "PNG") ? 0 : Fail("cannot write " + QString(argv[5]));
}
