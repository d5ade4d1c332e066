// The SharedFrame item with real renderers: `lumoraplay frames`, and this program itself standing
// in for a renderer whose ring is wrong (started as "PROGRAM frames --channel FD --size WxH" with
// LUMORAPLAY_TEST_RING naming what is wrong). The item lives in a window on the software scene
// graph: what is tested here is the renderer's life and the ring's checks; the drawing is tested
// on a real Plasma desktop (tests/app/desktop/plasma_wallpaper_test.cpp).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>

#include <memory>
#include <string>
#include <string_view>

#include "os/frame_share/frame_channel.h"
#include "os/frame_share/frame_header.h"
#include "shared_frame_item.h"

namespace frames = os::frame_share;

namespace {

// A renderer whose ring is wrong in the way `kind` says; it stays until the item closes the channel.
int RunWrongRenderer(int argc, char** argv) {
    // A missing --channel leaves -1 here, which is no valid descriptor, and a missing --size
    // leaves a ring of 0x0.
    int channel = -1;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The bound keeps argv[i + 1] inside the arguments, so an option given last without a value is
    // ignored. "--size 64x48" gives width 64 and height 48.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--channel") channel = std::atoi(argv[i + 1]);
        if (std::string_view(argv[i]) == "--size") std::sscanf(argv[i + 1], "%ux%u", &width, &height);
    }
    const std::string kind = qEnvironmentVariable("LUMORAPLAY_TEST_RING").toStdString();
    // Rows without padding, four bytes a pixel: 64x48 has a stride of 256.
    frames::FrameLayout layout{.width = width, .height = height, .stride = width * 4, .bufferCount = 2,
                               .headerBytes = frames::kHeaderBytes, .format = frames::PixelFormat::Xrgb8888};
    // The comma keeps both changes under the condition. One more pixel also lengthens the row by
    // its four bytes, so 64x48 becomes 65x48 with a stride of 260 and only the size is wrong.
    if (kind == "size") ++layout.width, layout.stride += 4;
    // The width stays, so at 64 pixels the row of 256 bytes grows to 260, four of them padding.
    if (kind == "stride") layout.stride += 4;
    frames::StoredFrameHeader header = frames::MakeFrameHeader(layout);
    // Changed after the header is made, so every other field stays as MakeFrameHeader filled it.
    if (kind == "magic") header.magic = 0x47454950;
    // Without MFD_ALLOW_SEALING the memory would refuse the seals added below.
    frames::FileDescriptor memory(memfd_create("wrong-ring", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    // The size has to be set before the seals: a new memfd is empty, and F_SEAL_GROW would stop it
    // from being enlarged.
    if (ftruncate(memory.Get(), static_cast<off_t>(layout.FileBytes())) != 0 || pwrite(memory.Get(), &header, sizeof header, 0) < 0) return 1;
    if (kind != "unsealed") fcntl(memory.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0) return 1;
    close(ends[1]);
    frames::FileDescriptor pipeEnd(ends[0]);
    // Every kind but "wake" sends the reading end of a pipe, so that the wake-up is not what gets
    // refused. /dev/zero is neither a pipe nor an eventfd, and reading never empties it.
    frames::FileDescriptor wake = kind == "wake" ? frames::FileDescriptor(open("/dev/zero", O_RDONLY | O_CLOEXEC)) : std::move(pipeEnd);
    if (!frames::SendRing(channel, memory.Get(), wake.Get())) return 1;
    pollfd closed{.fd = channel, .events = POLLIN, .revents = 0};
    // Waits without a time limit. POLLHUP and POLLERR are reported though only POLLIN is asked
    // for; any other message is read and dropped, so that it does not wake the poll again.
    for (;;) {
        if (poll(&closed, 1, -1) == 1 && (closed.revents & (POLLHUP | POLLERR)) != 0) return 0;
        frames::ChannelMessage message;
        std::string error;
        if (frames::ReceiveMessage(channel, message, error) == frames::ReceiveStatus::Closed) return 0;
    }
}

}  // namespace

// Qt Test runs the private slots: initTestCase once, then init and cleanup around each test and
// each data row. Most tests call Show to put a new item into a new window, then wait with QTRY
// macros, which keep the event loop running so that the item can follow its renderer.
class SharedFrameItemTest : public QObject {
    Q_OBJECT

private slots:
    // The backend has to be chosen before the first QQuickWindow exists. The type is registered
    // under the module name that the QML text in Show imports.
    void initTestCase() {
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        qmlRegisterType<SharedFrameItem>("org.lumoraplay.wallpaper", 1, 0, "SharedFrame");
    }
    // Set again before each test, as some tests put another program in its place.
    void init() { qputenv("LUMORAPLAY_PROGRAM", LUMORAPLAY_BINARY); }
    void cleanup() {
        // The item has only a visual parent, which does not own it, so it is deleted here, while
        // its window still exists. Null, as after a test without Show, is fine.
        delete item_;
        item_ = nullptr;
        window_.reset();
    }

    void framesFlowAndAKilledRendererComesBack() {
        Show({"--fps", "20", "--silent"});
        QTRY_VERIFY_WITH_TIMEOUT(item_->frameNumber() >= 3, 30000);
        QVERIFY(item_->errorText().isEmpty());
        const qint64 first = item_->rendererId();
        QVERIFY(first > 0);

        QVERIFY(kill(static_cast<pid_t>(first), SIGKILL) == 0);
        // Seeing 0 first matters: the wait for a non-zero id would otherwise pass at once with the
        // killed renderer's id.
        QTRY_VERIFY_WITH_TIMEOUT(item_->rendererId() == 0, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(item_->rendererId() != 0, 5000);
        QVERIFY(item_->rendererId() != first);
        const qint64 before = item_->frameNumber();
        // Compared for a difference rather than for growth, so the check holds whether the count
        // goes on or starts again with the new renderer.
        QTRY_VERIFY_WITH_TIMEOUT(item_->frameNumber() != before, 30000);
    }

    void aSceneThatDoesNotLoadIsShownAndNotRetried() {
        Show({"/nonexistent/scene.scene"});
        QTRY_VERIFY_WITH_TIMEOUT(item_->errorText().contains("/nonexistent/scene.scene"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(item_->rendererId() == 0, 5000);
        QTest::qWait(2500);  // past the first restart's delay
        QCOMPARE(item_->rendererId(), qint64{0});
    }

    void aMissingProgramIsSaid() {
        qputenv("LUMORAPLAY_PROGRAM", "/nonexistent/lumoraplay");
        Show({});
        QTRY_VERIFY_WITH_TIMEOUT(item_->errorText().contains("could not start"), 5000);
    }

    // `kind` reaches RunWrongRenderer through the environment; `reason` is a part of the message
    // expected from the item. The numbers follow from the 64x48 item that Show makes.
    void wrongRingsAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a header not ours") << "magic" << "wrong magic";
        QTest::newRow("frames of another size") << "size" << "65x48 where 64x48 were asked for";
        QTest::newRow("rows with padding") << "stride" << "rows of 260 bytes";
        QTest::newRow("a file that could shrink") << "unsealed" << "not sealed";
        QTest::newRow("a wake-up readable for ever") << "wake" << "not an eventfd or a pipe";
    }
    void wrongRingsAreRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Started with "frames" as its first argument, this same program becomes the wrong
        // renderer in main.
        qputenv("LUMORAPLAY_PROGRAM", QCoreApplication::applicationFilePath().toLocal8Bit());
        qputenv("LUMORAPLAY_TEST_RING", kind.toLocal8Bit());
        Show({});
        int started = 0;
        // Counts changes to a non-zero id only, so a renderer's end, which sets 0, is not taken
        // for a start.
        connect(item_, &SharedFrameItem::rendererIdChanged, this, [&] { started += item_->rendererId() != 0 ? 1 : 0; });
        QTRY_VERIFY_WITH_TIMEOUT(item_->errorText().contains(reason), 10000);
        QVERIFY2(item_->errorText().startsWith("The renderer's frames were refused"), qPrintable(item_->errorText()));
        QCOMPARE(item_->frameNumber(), qint64{0});
        // Tried again after the back-off (the first renderer started before the count).
        QTRY_VERIFY_WITH_TIMEOUT(started >= 1, 5000);
    }

    // The settings page as Plasma's dialog loads it: its preview says why the scene chosen does
    // not load.
    void theSettingsPageShowsWhyASceneDoesNotLoad() {
        // item_ stays null here, as the page brings its own SharedFrame; the page is destroyed at
        // the end of the test, before cleanup drops the window.
        window_ = std::make_unique<QQuickWindow>();
        QQmlComponent component(&engine_, QUrl::fromLocalFile(LUMORAPLAY_PLASMA_PACKAGE "/contents/ui/config.qml"));
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page != nullptr, qPrintable(component.errorString()));
        qobject_cast<QQuickItem*>(page.get())->setParentItem(window_->contentItem());
        window_->show();
        page->setProperty("cfg_Scene", "/nonexistent/chosen.scene");
        auto* preview = page->findChild<SharedFrameItem*>("lumoraplayPreview");
        QVERIFY(preview != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(preview->errorText().contains("/nonexistent/chosen.scene"), 30000);
    }

private:
    void Show(const QStringList& arguments) {
        window_ = std::make_unique<QQuickWindow>();
        window_->resize(64, 48);
        QQmlComponent component(&engine_);
        component.setData("import org.lumoraplay.wallpaper 1.0\nSharedFrame { width: 64; height: 48 }", QUrl());
        item_ = qobject_cast<SharedFrameItem*>(component.create());
        QVERIFY2(item_ != nullptr, qPrintable(component.errorString()));
        // Being created by the component puts the item in no window; this does.
        item_->setParentItem(window_->contentItem());
        item_->setArguments(arguments);
        window_->show();
    }

    // Declared before the window, so it is destroyed after it.
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    SharedFrameItem* item_ = nullptr;
};

int main(int argc, char** argv) {
    // Decided before the QGuiApplication is made, so the renderer's role needs no display and runs
    // no tests.
    if (argc > 1 && std::string_view(argv[1]) == "frames") return RunWrongRenderer(argc, argv);
    QGuiApplication app(argc, argv);
    SharedFrameItemTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "shared_frame_item_test.moc"
