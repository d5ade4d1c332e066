// The scene preview on a private X server: it plays the document's picture, stands still when
// paused, seeks, follows its size, shows one slide alone, and says why a document does not play.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/settings/preview/scene_preview.h"
#include "sample_scene.h"
#include "qt_test_on_x.h"

namespace {

// Mean brightness of the middle of a picture, 0 to 255.
double MiddleBrightness(const QImage& image) {
    // Only the middle half of each side is sampled. A 320x240 frame gives x 80 to 239 and y 60 to
    // 179, which is 19200 pixels, so what lies at the edges does not count.
    double sum = 0.0;
    int count = 0;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
            sum += qGray(image.pixel(x, y));
            ++count;
        }
    }
    // An empty image gives no samples, and 0 is returned instead of dividing by zero.
    return count ? sum / count : 0.0;
}

}  // namespace

class ScenePreviewTest : public QObject {
    Q_OBJECT

private:
    std::vector<std::uint8_t> sample_ = SampleSceneDocument();

private slots:
    void playsPausesSeeksAndFollowsItsSize() {
        ScenePreview preview;
        preview.resize(320, 240);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The spy stands before ShowBytes, so the first TimeChanged cannot slip by.
        QSignalSpy times(&preview, &ScenePreview::TimeChanged);
        preview.ShowBytes(sample_);
        QVERIFY(times.wait(5000));
        QVERIFY(preview.LoadError().isEmpty());
        const QImage frame = preview.grabFramebuffer();
        QCOMPARE(frame.size(), QSize(320, 240));
        QVERIFY(MiddleBrightness(frame) > 20.0);

        preview.SetPaused(true);
        preview.Seek(1.5);
        // The sought time must hold exactly, and still hold 150 ms later: a clock left running
        // would have moved on.
        QCOMPARE(preview.Time(), 1.5);
        QTest::qWait(150);
        QCOMPARE(preview.Time(), 1.5);
        preview.SetPaused(false);
        QTRY_VERIFY(preview.Time() > 1.5);

        preview.resize(200, 120);
        const QImage resized = preview.grabFramebuffer();
        QCOMPARE(resized.size(), QSize(200, 120));
        QVERIFY(MiddleBrightness(resized) > 20.0);
    }

    void showsOneSlideAloneAndSaysWhyADocumentDoesNotPlay() {
        ScenePreview preview;
        preview.resize(160, 120);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QSignalSpy failures(&preview, &ScenePreview::LoadFailed);
        preview.ShowBytes(sample_);
        preview.ShowSlide(0);
        preview.grabFramebuffer();
        QVERIFY(preview.Length() > 0.0);
        QCOMPARE(failures.count(), 0);

        // Grabbing a frame before the count is read lets a failure that arises while drawing be
        // counted too.
        preview.ShowSlide(3);
        preview.grabFramebuffer();
        QCOMPARE(failures.count(), 1);
        QVERIFY(preview.LoadError().contains("no such slide"));

        // The first 100 bytes only, so the sample must be at least that long.
        std::vector<std::uint8_t> cut(sample_.begin(), sample_.begin() + 100);
        // Slide 3 is given up first, so the second failure comes from the cut bytes; the "at byte"
        // text below tells it from "no such slide".
        preview.ShowSlide(-1);
        preview.ShowBytes(cut);
        const QImage black = preview.grabFramebuffer();
        QCOMPARE(failures.count(), 2);
        QVERIFY2(preview.LoadError().contains("at byte"), qPrintable(preview.LoadError()));
        // A document that fails leaves a black frame, not the last good picture.
        QVERIFY(MiddleBrightness(black) < 1.0);
    }
};

LUMORAPLAY_QT_TEST_ON_X(ScenePreviewTest)
#include "scene_preview_test.moc"
