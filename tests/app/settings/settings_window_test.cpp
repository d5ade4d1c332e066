// The settings window on a real X server and a real session bus (on_private_desktop.sh: Xvfb with
// openbox, the RandR monitors "left" and "right", dbus-run-session), driven as a user drives it,
// with the real daemon playing on that desktop:
//   the gallery fills with the test folder's thumbnails, which match our thumbnailer's own and are
//   cached where file managers look; a broken document shows its error in the grid;
//   a scene dropped on a monitor and applied is written into the user's config, keeping its
//   comments, and the daemon then reports that scene for that monitor (`ctl status --json`);
//   a config with errors is shown with their places and not written until corrected;
//   the keyboard reaches every control, each with an accessible name;
//   a daemon that goes away is reported and can be started again from the window.
// It also writes the README's screenshot of the window (build/settings-window.png).

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QDir>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <signal.h>

#include <set>

#include "app/desktop/daemon/control_bus_names.h"
#include "app/settings/config_problems_pane.h"
#include "app/settings/daemon_link.h"
#include "app/settings/editor/scene_editor_window.h"
#include "app/settings/gallery_delegate.h"
#include "app/settings/gallery_pane.h"
#include "app/settings/monitor_picture.h"
#include "app/settings/monitors_pane.h"
#include "app/settings/playlists_pane.h"
#include "app/settings/preview/scene_preview.h"
#include "app/settings/preview_pane.h"
#include "app/settings/rules_pane.h"
#include "app/settings/scene_gallery_model.h"
#include "app/settings/settings_window.h"
#include "app/settings/thumbnail_cache.h"
#include "support/scene_fixtures.h"

namespace {

constexpr int kWait = 30'000;  // ms: thumbnails render on llvmpipe, one process each
constexpr int kTolerance = 16;  // per channel: the thumbnail is scaled and filtered

// A document the test writes for itself: a file name, the one colour of its picture, and how many
// slides the gallery must count.
struct ColourScene {
    const char* name;
    QRgb colour;
    int slides;
};
// Pure primaries differ from each other by 255 in two channels, far beyond kTolerance, so one
// scene cannot pass for another.
constexpr ColourScene kScenes[] = {{"blue.scene", 0x0000FF, 1}, {"green.scene", 0x00FF00, 2}, {"red.scene", 0xFF0000, 1}};

// The mean colour of a square of `side` pixels around `centre`.
QColor MeanColour(const QImage& image, QPoint centre, int side = 16) {
    // With the usual side of 16 and centre (64, 48), x runs from 56 to 71 and y from 40 to 55, 256
    // pixels. The square must lie inside the image and the side be at least 2, or there is nothing
    // to divide by.
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = centre.y() - side / 2; y < centre.y() + side / 2; ++y) {
        for (int x = centre.x() - side / 2; x < centre.x() + side / 2; ++x) {
            const QRgb pixel = image.pixel(x, y);
            r += qRed(pixel), g += qGreen(pixel), b += qBlue(pixel), ++n;
        }
    }
    return QColor(int(r / n), int(g / n), int(b / n));
}

// Each channel is held to the tolerance on its own: 0,16,240 is near 0,0,255, but 0,17,255 is not.
bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= kTolerance && std::abs(a.green() - b.green()) <= kTolerance &&
           std::abs(a.blue() - b.blue()) <= kTolerance;
}

QString Text(const QColor& colour) { return QString("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue()); }

// Replaces what the file held. A failed check marks the running test as failed but returns only
// from this function; the caller goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, which the comparisons below then report as a
// difference.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What `lumoraplay ctl status --json` says the output plays; empty when it cannot be asked.
QString PlayingOn(const QString& output) {
    // A process of its own asks the daemon, so the answer does not depend on what the window
    // believes. It blocks for up to 10 seconds, and an output that is not listed also gives an
    // empty text, so callers that wait for a scene poll this.
    QProcess ctl;
    ctl.start(LUMORAPLAY_BINARY, {"ctl", "status", "--json"});
    if (!ctl.waitForFinished(10'000) || ctl.exitCode() != 0) return {};
    for (const QJsonValue value : QJsonDocument::fromJson(ctl.readAllStandardOutput()).object()["outputs"].toArray()) {
        if (value["name"].toString() == output) return value["document"].toString();
    }
    return {};
}

// Every control the keyboard should reach in the window as it is shown now.
QList<QWidget*> FocusableControls(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // A widget with a focus proxy hands its focus on and would never hold it itself, and one
        // in another top-level window is not part of this window's Tab chain. Visibility is judged
        // relative to the window, so the controls on hidden tabs are left out.
        if (widget->isVisibleTo(window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy() && widget->window() == window) {
            controls << widget;
        }
    }
    return controls;
}

// A widget without an accessible interface counts as nameless, which fails the keyboard test.
QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// A config with errors reads as the default settings here, so a comparison with settings that
// differ from the defaults fails.
DaemonConfig ReadConfig(const QString& path) {
    const ConfigReading reading = ReadConfigFile(path.toStdString());
    return reading.config.value_or(DaemonConfig{});
}

// Drops `mime` on the middle of `target`'s `area`, as a drag from the gallery ends.
void Drop(QWidget* target, const QRect& area, QMimeData* mime) {
    // The events are sent straight to the target and handled before each call returns; no pointer
    // moves. They only point to the mime data, which stays the caller's and must outlive this
    // function.
    const QPointF at = area.center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

}  // namespace

// Qt Test runs the slots in the order they are declared, and they share one window, one daemon and
// one config file. Later tests build on earlier ones: the scene dropped on "right" is still
// expected there by the last test. A test that changes the filter, the folders or the palette
// therefore puts them back.
class SettingsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY") && QDBusConnection::sessionBus().isConnected(),
                 "run by on_private_desktop.sh, which gives an X server and a session bus");
        QVERIFY(folder_.isValid());
        QDir(folder_.path()).mkpath("scenes");
        QDir(folder_.path()).mkpath("config/lumoraplay");
        QDir(folder_.path()).mkpath("run");
        // Set before the daemon starts, since a child process takes over the environment of that
        // moment. The cache begins empty inside the temporary folder and the user's own is left
        // alone.
        qputenv("XDG_CACHE_HOME", folder_.filePath("cache").toUtf8());
        qputenv("XDG_RUNTIME_DIR", folder_.filePath("run").toUtf8());
        for (const ColourScene& scene : kScenes) {
            // The slides of one document are all alike, so whichever is drawn shows the same
            // colour; only green.scene has two, to check the slide count.
            std::vector<SlideSetup> slides(scene.slides, SlideSetup{.fadeIn = 0, .colour = scene.colour});
            const std::vector<std::uint8_t> bytes = PictureDocumentBytes(slides);
            WriteFile(Scene(scene.name), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        }
        // The fourth file in the folder: it gets a row in the gallery like the others, hence the
        // counts of 4 below.
        WriteFile(Scene("broken.scene"), "KVE but not a scene document at all");
        // Only "left" has a rule, so "right" begins with nothing on show. The text is kept because
        // a later test compares the written file with it, comments and all.
        original_ = "# My desktop.\nsilent = true   # quiet, please\n\n[library]\nfolders = [\"" + folder_.filePath("scenes").toUtf8() +
                    "\"]\n\n# The left one.\n[output.left]\nscene = \"" + Scene("red.scene").toUtf8() + "\"\n";
        WriteFile(Config(), original_);

        // The daemon's error output appears among the test's own, where a failure can be
        // understood.
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.start(LUMORAPLAY_BINARY, {"daemon", "--config", Config()});
        QVERIFY(daemon_.waitForStarted());
        window_ = std::make_unique<SettingsWindow>(SettingsOptions{Config(), true, LUMORAPLAY_BINARY});
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanupTestCase() {
        // The window goes first, so it is no longer there to react when the daemon stops.
        window_.reset();
        StopDaemon();
    }

    void TheGalleryShowsTheRenderersThumbnails() {
        SceneGalleryModel* model = window_->GalleryModel();
        // The rows come before their thumbnails, so the two are waited for in turn.
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 4, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(AllLoaded(), kWait);
        QListView* grid = window_->Gallery()->Grid();
        // One grab of the grid serves all scenes: each item's place is cut out by its visual
        // rectangle, so all of them must be in view.
        const QImage shown = grid->viewport()->grab().toImage();
        const QColor blank = grid->palette().color(QPalette::Base);
        for (const ColourScene& scene : kScenes) {
            const QModelIndex item = Row(scene.name);
            QCOMPARE(item.data(SceneGalleryModel::SlideCountRole).toInt(), scene.slides);
            const QColor painted = MeanColour(shown, GalleryDelegate::PictureArea(grid->visualRect(item)).center());
            // The thumbnailer is asked for size 128, and (64, 48) is the middle of a 128 by 96
            // picture. The mean of a square there is not touched by what scaling does to the
            // edges.
            const QColor own = MeanColour(OwnThumbnail(Scene(scene.name)), {64, 48});
            QVERIFY2(Near(painted, own), qPrintable(QString(scene.name) + " painted " + Text(painted) + ", thumbnailer " + Text(own)));
            // Without this, an item left unpainted would pass if the thumbnailer gave the
            // background colour too.
            QVERIFY2(!Near(painted, blank), scene.name);
            // Cached where file managers look, for this file as it is.
            const QImage cached(thumbnail_cache::ThumbnailPath(Scene(scene.name)));
            QCOMPARE(cached.text("Thumb::URI"), QUrl::fromLocalFile(Scene(scene.name)).toString(QUrl::FullyEncoded));
            // The thumbnail carries its document's modification time in whole seconds; a document
            // changed later has another time, which shows the cached picture to be stale.
            QCOMPARE(cached.text("Thumb::MTime"), QString::number(QFileInfo(Scene(scene.name)).lastModified().toSecsSinceEpoch()));
        }
    }

    void TheFilterKeepsTheScenesWhoseNamesHoldItsText() {
        QLineEdit* filter = window_->Gallery()->Filter();
        // Typed in capitals, "RE" must still find "green" and "red", in the middle of a name as
        // well as at its start; "blue" and "broken" do not hold it.
        QTest::keyClicks(filter, "RE");
        QListView* grid = window_->Gallery()->Grid();
        QStringList shown;
        for (int row = 0; row < grid->model()->rowCount(); ++row) shown << grid->model()->index(row, 0).data().toString();
        QCOMPARE(shown, (QStringList{"green.scene", "red.scene"}));
        // The window is shared, and later tests look their rows up in the filtered grid.
        filter->clear();
        QCOMPARE(grid->model()->rowCount(), 4);
    }

    // Folders that change keep what was loaded; a folder that is not there says so.
    void AnotherFolderKeepsTheLoadedItemsAndAMissingOneSaysSo() {
        // All must be loaded before the folders change, or the check after the change could not
        // tell kept items from ones loaded anew.
        QTRY_VERIFY_WITH_TIMEOUT(AllLoaded(), kWait);
        const QString missing = folder_.filePath("gone");
        window_->Gallery()->SetFolders({folder_.filePath("scenes"), missing});
        QTRY_COMPARE(window_->Gallery()->FolderList()->count(), 2);
        QTRY_COMPARE(window_->Gallery()->FolderList()->item(1)->text(), missing + " — no such folder");
        // The folders are listed in turn: the missing one may be told before the scenes are back.
        QTRY_COMPARE_WITH_TIMEOUT(window_->GalleryModel()->rowCount(), 4, kWait);
        // Checked at once and not polled: the items must still be loaded when their rows are back,
        // with no time given to render again.
        QVERIFY(AllLoaded());
        window_->Gallery()->SetFolders({folder_.filePath("scenes")});
        QTRY_COMPARE(window_->GalleryModel()->rowCount(), 4);
    }

    void ABrokenDocumentShowsItsErrorInTheGrid() {
        QTRY_VERIFY_WITH_TIMEOUT(AllLoaded(), kWait);
        const QModelIndex broken = Row("broken.scene");
        const QString error = broken.data(SceneGalleryModel::ErrorRole).toString();
        QVERIFY2(error.contains("at byte 0"), qPrintable(error));  // the engine's reason, with its place
        // A screen reader gets the same reason that the grid paints.
        QCOMPARE(broken.data(Qt::AccessibleDescriptionRole).toString(), error);
        // The error is written where the thumbnail would be: the area is not one flat colour.
        QListView* grid = window_->Gallery()->Grid();
        const QImage shown = grid->viewport()->grab(GalleryDelegate::PictureArea(grid->visualRect(broken))).toImage();
        std::set<QRgb> colours;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) colours.insert(shown.pixel(x, y));
        }
        // A flat area with a plain frame has two colours at most; smoothed text brings in more.
        QVERIFY(colours.size() > 2);
        // Chosen, it says the same in the preview pane.
        window_->Gallery()->Grid()->setCurrentIndex(broken);
        QTRY_VERIFY(window_->Preview()->Title().contains(error));
    }

    void ASceneDroppedOnAMonitorAndAppliedPlaysThere() {
        // The tile tells what the window has heard of the daemon, and the next line asks the
        // daemon itself: the two must agree before anything is changed.
        QTRY_VERIFY_WITH_TIMEOUT(TileNow("left").contains("playing red.scene"), kWait);
        QCOMPARE(PlayingOn("left"), Scene("red.scene"));
        QCOMPARE(TileNow("right"), QString("now: nothing on show"));
        QListView* grid = window_->Gallery()->Grid();
        grid->setCurrentIndex(Row("blue.scene"));
        // The one slide of blue.scene in the list shows that the choice has reached the preview
        // pane.
        QTRY_COMPARE(window_->Preview()->Slides()->topLevelItemCount(), 1);
        // The preview plays it, and its Edit button opens it in the editor.
        ScenePreview* player = window_->Preview()->Player();
        // Takes a new frame at every call, so the polling below sees the picture as soon as it is
        // drawn.
        const auto previewed = [player] {
            const QImage frame = player->grabFramebuffer();
            return MeanColour(frame, {frame.width() / 2, frame.height() / 2});
        };
        QTRY_VERIFY2_WITH_TIMEOUT(Near(previewed(), QColor(0, 0, 255)), qPrintable("preview " + Text(previewed())), kWait);
        QTest::mouseClick(window_->Preview()->EditButton(), Qt::LeftButton);
        // The editor is a top-level window of its own, so it is looked for by type and by the
        // start of its title. The cast on the null pointer gives both returns the same type.
        const auto editorOf = [](const QString& name) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* editor = qobject_cast<SceneEditorWindow*>(top); editor && editor->windowTitle().startsWith(name)) return editor;
            }
            return static_cast<SceneEditorWindow*>(nullptr);
        };
        QTRY_VERIFY(editorOf("blue.scene") != nullptr);
        editorOf("blue.scene")->close();
        MonitorPicture* picture = window_->Monitors()->Picture();
        // The caller owns what mimeData() returns; it is the same data a real drag from the grid
        // would carry.
        std::unique_ptr<QMimeData> mime(grid->model()->mimeData({grid->currentIndex()}));
        Drop(picture, picture->TileRect("right"), mime.get());
        // The drop alone only makes the change pending; nothing is written until Apply.
        QVERIFY(window_->ApplyButton()->isEnabled());
        QSignalSpy applied(window_.get(), &SettingsWindow::Applied);
        QTest::mouseClick(window_->ApplyButton(), Qt::LeftButton);
        // wait() counts only a signal that arrives while it waits, so Applied has to come from the
        // event loop after the click has returned.
        QVERIFY(applied.wait(kWait));
        QVERIFY2(window_->StatusText().contains("plays the new settings"), qPrintable(window_->StatusText()));
        // The file must be the old text to the byte, with a blank line and the new table at its
        // end.
        QCOMPARE(QString::fromUtf8(ReadFile(Config())),
                 QString::fromUtf8(original_ + "\n[output.right]\nscene = \"" + Scene("blue.scene").toUtf8() + "\"\n"));
        // The daemon takes up the new config in its own time, so its answer is polled.
        QTRY_COMPARE_WITH_TIMEOUT(PlayingOn("right"), Scene("blue.scene"), kWait);
        QTRY_VERIFY(TileNow("right").contains("blue.scene"));
        QVERIFY(TileNow("left").contains("red.scene"));
        window_->grab().save(LUMORAPLAY_BUILD_DIR "/settings-window.png");
    }

    // Delete on a monitor takes its rule out; Apply then finds that an editor changed the file
    // meanwhile and leaves it as the editor wrote it.
    void AFileChangedByAnotherProgramIsNotWrittenOver() {
        // A comment changes no setting, so this proves that a change to the text alone is enough
        // to hold Apply back.
        const QByteArray edited = ReadFile(Config()) + "# changed in an editor\n";
        WriteFile(Config(), edited);
        MonitorPicture* picture = window_->Monitors()->Picture();
        picture->setFocus();
        // Delete acts on the current monitor, so "right" is made current before the key is sent.
        picture->SetCurrent("right");
        QTest::keyClick(picture, Qt::Key_Delete);
        // With its own rule gone, "right" falls back to the rule for any other monitor.
        QCOMPARE(TileRule("right"), QString("shows what any other does"));
        QVERIFY(!window_->Apply());
        QVERIFY2(window_->StatusText().contains("changed by another program"), qPrintable(window_->StatusText()));
        QCOMPARE(ReadFile(Config()), edited);
        // Drops the pending deletion and takes the file's rules again, so "right" has blue.scene
        // once more for the tests that follow.
        window_->Revert();
        QCOMPARE(TileRule("right"), QString("shows blue.scene"));
    }

    void TheKeyboardReachesEveryControlAndEachHasAName() {
        QTabWidget* tabs = window_->Tabs();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            // A hidden or disabled page cannot be opened, so its controls need not be reached.
            if (!tabs->isTabVisible(tab) || !tabs->isTabEnabled(tab)) continue;
            tabs->setCurrentIndex(tab);
            // Listed only after the tab is switched, because visibility decides which controls
            // count.
            const QList<QWidget*> controls = FocusableControls(window_.get());
            // The monitor picture draws itself and takes the keyboard only if it asks for it; this
            // fails if it dropped out of the list unnoticed.
            if (tab == 0) QVERIFY(controls.contains(window_->Monitors()->Picture()));
            std::set<QWidget*> reached;
            window_->Gallery()->Grid()->setFocus(Qt::TabFocusReason);
            // Three presses for each control at most: with 20 controls the loop ends after 60,
            // even if Tab goes round in a circle that leaves some out.
            for (int press = 0; press < 3 * controls.size() && reached.size() < std::size_t(controls.size()); ++press) {
                reached.insert(QApplication::focusWidget());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            // The set may also hold widgets that are not in the list, so its size proves nothing
            // and each control is looked up.
            for (QWidget* control : controls) {
                QVERIFY2(reached.contains(control), qPrintable(QString("Tab never reaches %1 %2 on tab %3")
                                                                   .arg(control->metaObject()->className(), AccessibleName(control))
                                                                   .arg(tab)));
                QVERIFY2(!AccessibleName(control).isEmpty(), control->metaObject()->className());
            }
        }
        tabs->setCurrentIndex(0);
        // Arrow keys move in the grid; Enter on a scene asks which monitor it goes on.
        QListView* grid = window_->Gallery()->Grid();
        QTRY_COMPARE(grid->model()->rowCount(), 4);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->currentIndex().row(), 1);
        QStringList offered;
        // The menu runs its own event loop inside the key click below, so the timer is set
        // beforehand. It fires within that loop, notes the entries and closes the menu, which lets
        // keyClick return with the list filled.
        QTimer::singleShot(200, [&offered] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions()) offered << action->text();
            menu->close();
        });
        QTest::keyClick(grid, Qt::Key_Return);
        // The last entry is the "*" rule, offered beside the two real monitors.
        QCOMPARE(offered, (QStringList{"Show on left", "Show on right", "Show on Any other monitor"}));
    }

    // The custom-drawn parts (the grid's items, the monitor picture) take their colours from the
    // palette, as the stock widgets do: a dark desktop palette makes them dark.
    void TheWindowFollowsTheDesktopsPalette() {
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        // Every background role gets a colour of its own, so each pixel checked below tells which
        // role painted it.
        dark.setColor(QPalette::Base, QColor(20, 24, 28));
        dark.setColor(QPalette::AlternateBase, QColor(36, 40, 44));
        dark.setColor(QPalette::Button, QColor(52, 56, 60));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::ButtonText, Qt::white);
        QApplication::setPalette(dark);
        // Lets the widgets hear of the new palette before they are grabbed.
        QApplication::processEvents();
        QListView* grid = window_->Gallery()->Grid();
        const QImage gallery = grid->viewport()->grab().toImage();
        // The bottom right corner, 4 pixels in: four items do not fill the grid that far, so the
        // bare background shows.
        QCOMPARE(QColor(gallery.pixel(gallery.width() - 4, gallery.height() - 4)), dark.color(QPalette::Base));
        // Two pixels inside the broken scene's picture area, where its error text leaves the
        // ground uncovered.
        QCOMPARE(QColor(gallery.pixel(GalleryDelegate::PictureArea(grid->visualRect(Row("broken.scene"))).topLeft() + QPoint(2, 2))),
                 dark.color(QPalette::AlternateBase));
        MonitorPicture* picture = window_->Monitors()->Picture();
        const QImage monitors = picture->grab().toImage();
        QCOMPARE(QColor(monitors.pixel(2, 2)), dark.color(QPalette::Base));
        QCOMPARE(QColor(monitors.pixel(picture->TileRect("*").topLeft() + QPoint(8, 8))), dark.color(QPalette::Button));
        // The palette belongs to the whole application, so it is put back for the tests after this
        // one.
        QApplication::setPalette(light);
    }

    // Playlists made, filled, reordered, timed, renamed (the monitor naming it follows), given to
    // a monitor by a drag, then deleted (the monitor's rule goes too); a rule switched and the
    // volume set: each reaches the file through Apply, and only what changed is written.
    void ThePlaylistAndRulePanesEditsReachTheFile() {
        // A config and a window of its own: the daemon plays from the other file, so these edits
        // do not change what it shows.
        const QString path = folder_.filePath("config/panes.toml");
        WriteFile(path, "# mine\nfps = 30\n[library]\nfolders = [\"" + folder_.filePath("scenes").toUtf8() + "\"]\n");
        SettingsWindow window(SettingsOptions{path, true, LUMORAPLAY_BINARY});
        window.show();
        QListView* grid = window.Gallery()->Grid();
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 4, kWait);
        PlaylistsPane* playlists = window.Playlists();
        window.Tabs()->setCurrentWidget(playlists);
        // Buttons are found by the names a screen reader speaks, so a changed name breaks this
        // test; an unknown name gives null.
        const auto button = [&](const QString& name) {
            for (QPushButton* candidate : playlists->findChildren<QPushButton*>()) {
                if (candidate->accessibleName() == name) return candidate;
            }
            return static_cast<QPushButton*>(nullptr);
        };
        // The chosen scene begins the new playlist: [red], then blue added gives [red, blue], and
        // moving blue up gives [blue, red], the order expected in the file.
        grid->setCurrentIndex(RowIn(grid, "red.scene"));
        QTest::mouseClick(button("Add a playlist"), Qt::LeftButton);
        grid->setCurrentIndex(RowIn(grid, "blue.scene"));
        QTest::mouseClick(button("Add the gallery's chosen scene to the playlist"), Qt::LeftButton);
        QTest::mouseClick(button("Move the chosen item up"), Qt::LeftButton);
        auto* interval = playlists->findChild<QLineEdit*>();
        interval->setText("5 minutes");
        // setText() does not emit editingFinished as typing and leaving the field would, so the
        // signal is sent by hand. Of the two texts only the 90 seconds may reach the file.
        emit interval->editingFinished();
        interval->setText("90s");
        emit interval->editingFinished();
        playlists->findChild<QComboBox*>()->setCurrentText("shuffle");
        playlists->findChild<QDoubleSpinBox*>()->setValue(2);
        QListWidget* list = playlists->PlaylistList();
        list->item(0)->setText("evening");
        // The item is fetched again at every try, since a rename may fill the list anew.
        QTRY_COMPARE(list->item(0)->text(), QString("evening"));
        std::unique_ptr<QMimeData> dragged(list->model()->mimeData({list->model()->index(0, 0)}));
        MonitorPicture* picture = window.Monitors()->Picture();
        Drop(picture, picture->TileRect("left"), dragged.get());
        // Renamed after it was given to "left", so the monitor's rule has to change from "evening"
        // to "night" with it.
        list->item(0)->setText("night");
        QTRY_COMPARE(list->item(0)->text(), QString("night"));
        RulesPane* rules = window.Rules();
        for (QCheckBox* box : rules->findChildren<QCheckBox*>()) {
            if (box->accessibleName().contains("locked")) box->setChecked(false);
        }
        rules->findChild<QSpinBox*>()->setValue(40);
        QVERIFY2(window.Apply(), qPrintable(window.StatusText()));

        // Built up from the defaults. The file's fps = 30 is not set here, so the comparison holds
        // only while 30 is the default frame rate.
        DaemonConfig expected;
        expected.settings.volumePercent = 40;
        expected.settings.idle.pauseWhenLocked = false;
        expected.libraryFolders = {folder_.filePath("scenes").toStdString()};
        expected.playlists["night"] = {{Scene("blue.scene").toStdString(), Scene("red.scene").toStdString()},
                                       std::chrono::seconds(90), PlaylistOrder::Shuffle, 2.0};
        expected.outputs["left"] = {"", "night"};
        QVERIFY(ReadConfig(path) == expected);
        // The new top-level keys stand below fps and above [library], and the comment on the first
        // line is kept.
        QVERIFY(ReadFile(path).startsWith("# mine\nfps = 30\nvolume = 40\npause_when_locked = false\n"));

        list->setFocus();
        // The rule of "left" must go with the playlist: left behind, it would name a playlist that
        // no longer exists, and the config would be refused.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->count(), 0);
        QVERIFY2(window.Apply(), qPrintable(window.StatusText()));
        expected.playlists.clear();
        expected.outputs.clear();
        // Volume, lock rule and folders remain as they were first applied; only the playlist and
        // the rule have gone.
        QVERIFY(ReadConfig(path) == expected);
    }

    void AConfigWithErrorsIsShownAndOnlyACorrectedOneWritten() {
        const QString path = folder_.filePath("config/broken.toml");
        // The playlist "nite" is defined nowhere. Its opening quote is the 12th character of the
        // third line, which gives the 3:12 in the message below.
        const QByteArray broken = "fps = 30\n[output.left]\nplaylist = \"nite\"\n";
        WriteFile(path, broken);
        SettingsWindow window(SettingsOptions{path, true, LUMORAPLAY_BINARY});
        window.show();
        QVERIFY(window.ConfigBroken());
        QListWidget* errors = window.Problems()->Errors();
        QCOMPARE(errors->count(), 1);
        QCOMPARE(errors->item(0)->text(), path + ":3:12: output.left.playlist: no playlist named \"nite\"");
        // With errors in the file there are no settings to edit, so the first tab is shut until
        // the text is corrected.
        QVERIFY(!window.Tabs()->isTabEnabled(0));
        // Still wrong: nothing is written.
        window.Problems()->Editor()->setPlainText(QString::fromUtf8(broken) + "volume = 300\n");
        QVERIFY(!window.Apply());
        QCOMPARE(ReadFile(path), broken);
        // Both mistakes are listed, the unknown playlist and the volume of 300, not just the first
        // one met.
        QCOMPARE(errors->count(), 2);
        const QByteArray corrected = "fps = 30\n[output.left]\nscene = \"/srv/a.scene\"\n";
        window.Problems()->Editor()->setPlainText(QString::fromUtf8(corrected));
        QVERIFY2(window.Apply(), qPrintable(window.StatusText()));
        // What was typed is written as it stands, not laid out anew.
        QCOMPARE(ReadFile(path), corrected);
        QVERIFY(!window.ConfigBroken());
        // One successful Apply leaves the error state; the window need not be opened again.
        QVERIFY(window.Tabs()->isTabEnabled(0));
    }

    void ADaemonThatGoesAwayIsReportedAndStartedAgain() {
        StopDaemon();
        // The window learns of the daemon's end through the bus, so this is polled.
        QTRY_VERIFY_WITH_TIMEOUT(!window_->Daemon()->Running(), kWait);
        QVERIFY2(window_->StatusText().contains("stopped"), qPrintable(window_->StatusText()));
        QPushButton* start = window_->Monitors()->StartButton();
        QVERIFY(start->isVisible());
        // This daemon is started by the window and is not the test's own child process, which is
        // why StopDaemon() asks the bus whom to end.
        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window_->Daemon()->Running(), kWait);
        // The new daemon has to find the scene in the config that the drop test wrote and the
        // revert test left in place.
        QTRY_COMPARE_WITH_TIMEOUT(PlayingOn("right"), Scene("blue.scene"), kWait);
        QVERIFY(!start->isVisible());
    }

private:
    QString Scene(const QString& name) const { return folder_.filePath("scenes/" + name); }
    QString Config() const { return folder_.filePath("config/lumoraplay/config.toml"); }

    QModelIndex Row(const QString& name) const { return RowIn(window_->Gallery()->Grid(), name); }

    // Searches the rows the grid shows, so a name the filter hides is not found. The index is then
    // invalid and its data empty, which fails the checks made on it. The grid is passed in because
    // one test opens a second window.
    static QModelIndex RowIn(QListView* grid, const QString& name) {
        QAbstractItemModel* shown = grid->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            if (shown->index(row, 0).data().toString() == name) return shown->index(row, 0);
        }
        return {};
    }

    bool AllLoaded() const {
        QAbstractItemModel* shown = window_->Gallery()->Grid()->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            if (!shown->index(row, 0).data(SceneGalleryModel::LoadedRole).toBool()) return false;
        }
        // An empty grid does not count as loaded, or a wait could end before the folder has been
        // listed.
        return shown->rowCount() > 0;
    }

    const MonitorTile* Tile(const QString& monitor) const {
        for (const MonitorTile& tile : window_->Monitors()->Picture()->Tiles()) {
            if (tile.name == monitor) return &tile;
        }
        return nullptr;
    }
    // A monitor that is not in the picture gives an empty text, so a polling caller simply tries
    // again.
    QString TileNow(const QString& monitor) const { return Tile(monitor) ? Tile(monitor)->now : QString(); }
    QString TileRule(const QString& monitor) const { return Tile(monitor) ? Tile(monitor)->rule : QString(); }

    // The thumbnailer's own picture of the document, made apart from the window.
    QImage OwnThumbnail(const QString& document) const {
        // The name is cut at its first dot: red.scene gives own-red.png. The file lies beside the
        // scenes folder and not in it, so the gallery does not list it.
        const QString picture = folder_.filePath("own-" + QFileInfo(document).baseName() + ".png");
        QProcess thumbnailer;
        thumbnailer.start(LUMORAPLAY_BINARY, {"thumbnail", document, picture, "128"});
        // Waits for the process to end, because the picture is read straight afterwards.
        thumbnailer.waitForFinished(kWait);
        return QImage(picture);
    }

    // Ends the daemon, whichever started it: the one owning the bus name.
    void StopDaemon() {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        const auto pid = bus->servicePid(control_bus::kName);
        // The reply is invalid when nobody owns the name. The test for a positive number matters
        // as well: kill() with 0 would signal the test's whole process group.
        if (pid.isValid() && pid.value() > 0) ::kill(pid_t(pid.value()), SIGTERM);
        // Only the test's own child can be waited for, here up to 10 seconds; a daemon started by
        // the window is signalled and left to end by itself.
        if (daemon_.state() != QProcess::NotRunning) daemon_.waitForFinished(10'000);
    }

    // Declared first and so destroyed last: the files are still there while the window and the
    // daemon process are taken down.
    QTemporaryDir folder_;
    QByteArray original_;
    QProcess daemon_;
    std::unique_ptr<SettingsWindow> window_;
};

QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
