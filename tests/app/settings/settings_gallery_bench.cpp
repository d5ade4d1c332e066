// Not a test: the gallery with a folder of 500 documents, on the X server of
// on_private_desktop.sh. Reports the time from choosing the folder to the grid showing it, and
// the UI thread's longest stall (the largest lateness of a 5 ms timer) while the thumbnails load:
// first those on screen with an empty cache, then every one as the grid is scrolled to its end,
// then all again from a warm cache.
//   on_private_desktop.sh build/src/app/settings/settings_gallery_bench [COUNT]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "app/settings/gallery_pane.h"
#include "app/settings/scene_gallery_model.h"
#include "support/scene_fixtures.h"

namespace {

constexpr int kTickMilliseconds = 5;

// The largest lateness of a repeating timer while it runs.
class StallMeter {
public:
    StallMeter() {
        timer_.setInterval(kTickMilliseconds);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            worst_ = std::max(worst_, clock_.restart() - kTickMilliseconds);
        });
    }
    void Start() {
        worst_ = 0;
        clock_.start();
        timer_.start();
    }
    qint64 Stop() {
        timer_.stop();
        return worst_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 worst_ = 0;
};

void WaitUntil(const std::function<bool()>& done) {
    while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

struct Run {
    qint64 showMilliseconds = 0;
    qint64 visibleMilliseconds = 0;
    qint64 visibleStall = 0;
    qint64 allMilliseconds = 0;
    qint64 allStall = 0;
};

Run Measure(const QString& folder, int count) {
    SceneGalleryModel model(LUMORAPLAY_BINARY);
    GalleryPane pane(model);
    pane.resize(1100, 800);
    pane.show();
    if (!QTest::qWaitForWindowExposed(&pane)) std::fputs("the gallery's window was not shown\n", stderr);
    Run run;
    StallMeter meter;
    QElapsedTimer clock;
    clock.start();
    meter.Start();
    pane.SetFolders({folder});
    WaitUntil([&] { return model.rowCount() == count; });
    pane.Grid()->viewport()->repaint();
    run.showMilliseconds = clock.elapsed();
    WaitUntil([&] { return model.Loader().Pending() == 0; });
    run.visibleMilliseconds = clock.elapsed();
    run.visibleStall = meter.Stop();
    meter.Start();
    QScrollBar* scroll = pane.Grid()->verticalScrollBar();
    while (true) {
        WaitUntil([&] { return model.Loader().Pending() == 0; });
        if (scroll->value() == scroll->maximum()) break;
        scroll->setValue(scroll->value() + scroll->pageStep());
        pane.Grid()->viewport()->repaint();
    }
    run.allMilliseconds = clock.elapsed();
    run.allStall = meter.Stop();
    return run;
}

void Report(const char* what, const Run& run, int count) {
    std::printf("%s: %d documents shown in %lld ms; on screen loaded after %lld ms, longest stall %lld ms; "
                "all loaded after %lld ms, longest stall %lld ms\n",
                what, count, run.showMilliseconds, run.visibleMilliseconds, run.visibleStall, run.allMilliseconds, run.allStall);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    QTemporaryDir folder;
    qputenv("XDG_CACHE_HOME", folder.filePath("cache").toUtf8());
    QDir(folder.path()).mkpath("scenes");
    for (int i = 0; i < count; ++i) {
        const std::uint32_t colour = (i * 0x2F1B37u) & 0xFFFFFFu;
        const auto bytes = PictureDocumentBytes({{.fadeIn = 0, .colour = colour}, {.fadeIn = 0}});
        QFile file(folder.filePath(QString("scenes/scene-%1.scene").arg(i, 4, 10, QChar('0'))));
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    Report("empty cache", Measure(folder.filePath("scenes"), count), count);
    Report("warm cache", Measure(folder.filePath("scenes"), count), count);
    return 0;
}
