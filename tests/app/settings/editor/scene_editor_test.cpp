// The scene editor driven through its widgets on a private X server: edits that are undone and
// saved, documents kept byte for byte, every registered class added, the preview following a
// colour, and bad input refused where it comes in.

#include <sys/resource.h>
#include <csignal>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <nlohmann/json.hpp>

#include "app/settings/editor/field_panel.h"
#include "app/settings/editor/scene_editor_window.h"
#include "app/settings/preview/scene_preview.h"
#include "platform/files/file_io.h"
#include "platform/image/picture_writer.h"
#include "engine/platform/mesh/x_test_files.h"
#include "sample_scene.h"
#include "../preview/qt_test_on_x.h"

namespace {

// Helpers that return a value cannot use QVERIFY, whose failure path is a bare return, so a read
// that fails ends the whole test program through qFatal with the reader's message.
std::vector<std::uint8_t> FileBytes(const QString& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::ReadWholeFile(path.toStdString(), bytes, error)) qFatal("%s", error.c_str());
    return bytes;
}

void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    if (!platform::WriteWholeFile(path.toStdString(), bytes, error)) qFatal("%s", error.c_str());
}

// Keeping the channels apart leaves standard error out of what RunPlayer returns, so
// InspectedFields can parse that output as JSON.
QProcess::ProcessChannelMode Quiet() { return QProcess::SeparateChannels; }

// `lumoraplay ARGUMENTS`: its exit status and standard output.
std::pair<int, QByteArray> RunPlayer(const QStringList& arguments) {
    QProcess player;
    player.setProcessChannelMode(Quiet());
    auto environment = QProcessEnvironment::systemEnvironment();
    // These two drivers let the player run with no display and no sound device, while the rest of
    // the environment is passed on as it is.
    environment.insert("SDL_VIDEODRIVER", "offscreen");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    player.setProcessEnvironment(environment);
    player.start(LUMORAPLAY_BINARY, arguments);
    // The limit is in milliseconds, so a player gets up to two minutes before its exit status is
    // read.
    player.waitForFinished(120000);
    return {player.exitCode(), player.readAllStandardOutput()};
}

// Every field of `inspect --json`, by its place: record classes and field names down the tree.
void CollectFields(const nlohmann::json& nodes, const std::string& place, std::map<std::string, nlohmann::json>& fields) {
    // The index counts siblings within one list, so two records of the same class side by side
    // still get different places.
    int index = 0;
    for (const auto& node : nodes) {
        const std::string kind = node.value("kind", "");
        // The label is the class if the node has one, else its name, else its kind. A field
        // "count" second in a record DS_RainConstructor that comes first gets
        // ".../0:DS_RainConstructor/1:count", which is why callers can search a place by class and
        // by its ":count" ending.
        const std::string here = place + "/" + std::to_string(index++) + ":" + node.value("class", node.value("name", kind));
        if (kind == "field") fields[here] = node["value"];
        if (node.contains("fields")) CollectFields(node["fields"], here, fields);
        if (node.contains("items")) CollectFields(node["items"], here, fields);
    }
}

std::map<std::string, nlohmann::json> InspectedFields(const QString& path) {
    const auto [status, out] = RunPlayer({"inspect", "--json", path});
    if (status != 0) qFatal("inspect failed on %s", qPrintable(path));
    const auto tree = nlohmann::json::parse(out.toStdString());
    std::map<std::string, nlohmann::json> fields;
    // Takes either an object that holds the list under "nodes" or the bare list itself. Both start
    // from an empty place, so maps made from two documents can be compared key by key.
    CollectFields(tree.contains("nodes") ? tree["nodes"] : tree, "", fields);
    return fields;
}

// Types a value into a line editor and presses Enter, as a person would.
void TypeInto(QLineEdit* line, const QString& text) {
    // A null line, which FieldLine gives when the field has no line editor, marks the test as
    // failed but returns from this helper alone, not from the test that called it.
    QVERIFY(line);
    line->setFocus();
    // Selecting the old text makes the first key replace it; otherwise "42" would be added to the
    // digits already there.
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

// Gives null when the panel's widget for that name is something other than a QLineEdit, such as a
// combo box; TypeInto checks for that.
QLineEdit* FieldLine(FieldPanel* panel, const char* name) { return qobject_cast<QLineEdit*>(panel->FieldWidget(name)); }

// Looks in the first slide alone and returns the first match, or -1 when no generator there has
// the class. The index is the one SelectGenerator takes.
int GeneratorIndex(const EditedDocument& document, const std::string& className) {
    const auto& generators = document.GeneratorList(0)->children;
    for (std::size_t i = 0; i < generators.size(); ++i) {
        if (generators[i].name == className) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> SlideNames(const EditedDocument& document) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < document.SlideCount(); ++i) {
        // A slide without a field called "name" adds nothing, so the result lines up with slide
        // numbers as long as each slide has one.
        for (const OutlineNode* field : document.Slide(i).LevelFields()) {
            if (field->name == "name") names.push_back(field->value.get<std::string>());
        }
    }
    return names;
}

std::vector<std::string> MusicTitles(const EditedDocument& document) {
    std::vector<std::string> titles;
    // Relies on the title being the first field of each music entry and a string; an entry without
    // fields would break the front() call.
    for (const auto& item : document.AudioList().children) titles.push_back(item.LevelFields().front()->value.get<std::string>());
    return titles;
}

// Mean red, green and blue of the middle of a picture.
std::array<double, 3> MiddleMean(const QImage& image) {
    std::array<double, 3> sum{};
    int count = 0;
    // Covers the middle half in each direction, a quarter of the area: for 160 x 120 that is x 40
    // to 119 and y 30 to 89, 4800 pixels. The image must be at least 2 pixels each way, or nothing
    // is counted and the division is by zero.
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
            const QRgb pixel = image.pixel(x, y);
            sum[0] += qRed(pixel);
            sum[1] += qGreen(pixel);
            sum[2] += qBlue(pixel);
            ++count;
        }
    }
    for (double& channel : sum) channel /= count;
    return sum;
}

}  // namespace

// Each private slot is one test, run by Qt Test in the order of declaration. Tests open their own
// window, so document and undo history start fresh, but they share the scratch directory; a new
// test needs file names that no other test depends on.
class SceneEditorTest : public QObject {
    Q_OBJECT

private:
    // One directory for the whole run, removed together with the test object.
    QTemporaryDir scratch_;

    // The sample is written on first use and then shared, so a test must never save over this
    // path. Tests that save go to a copy or use SaveAs with another name.
    QString SampleScene() {
        const QString path = scratch_.filePath("sample.scene");
        if (!QFileInfo::exists(path)) WriteFile(path, SampleSceneDocument());
        return path;
    }

    // The caller owns the window. It is returned after it is exposed on the screen, because typed
    // keys, mouse events and grabbed pictures need a window that is really shown. A document that
    // does not open ends the program, so tests of refused documents call SceneEditorWindow::Open
    // themselves.
    std::unique_ptr<SceneEditorWindow> Opened(const QString& path) {
        QString error;
        std::unique_ptr<SceneEditorWindow> window(SceneEditorWindow::Open(path, error));
        if (!window) qFatal("%s", qPrintable(error));
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qFatal("the editor window was not shown");
        return window;
    }

private slots:
    void editsThroughWidgetsUndoOneAndSave() {
        const QString original = SampleScene();
        const QString saved = scratch_.filePath("edited.scene");
        QFile::copy(original, saved);
        auto window = Opened(saved);
        QVERIFY(window->windowTitle().startsWith("edited.scene"));
        const int rain = GeneratorIndex(window->Document(), "DS_RainConstructor");
        QVERIFY(rain >= 0);
        window->SelectGenerator(rain);
        TypeInto(FieldLine(window->GeneratorPanel(), "count"), "123");
        TypeInto(FieldLine(window->SlidePanel(), "showTime"), "42");
        // Each committed value is one undo step, however many keys were typed for it.
        QCOMPARE(window->UndoStack()->count(), 2);
        QVERIFY(window->windowTitle().contains('*'));
        // Takes back the later edit, showTime, and leaves count at 123, so the saved file should
        // differ from the original in one field.
        window->UndoStack()->undo();
        QVERIFY(window->Save());
        // The mark for unsaved changes goes by the saved state, not by the undo stack, which still
        // holds a step here.
        QVERIFY(!window->windowTitle().contains('*'));

        const auto before = InspectedFields(original);
        const auto after = InspectedFields(saved);
        // With equal sizes, and at() below throwing on a place the original lacks, the two
        // documents have exactly the same places, so just values remain to be compared.
        QCOMPARE(after.size(), before.size());
        std::vector<std::string> changed;
        for (const auto& [place, value] : after) {
            if (before.at(place) != value) changed.push_back(place);
        }
        QCOMPARE(changed.size(), std::size_t{1});
        QVERIFY(changed.front().find("DS_RainConstructor") != std::string::npos);
        QVERIFY(changed.front().ends_with(":count"));
        QCOMPARE(after.at(changed.front()).get<int>(), 123);
    }

    // The README's picture of the editor, written beside the test program as editor.png.
    void screenshotOfTheEditor() {
        auto window = Opened(SampleScene());
        window->resize(1200, 760);
        window->SelectGenerator(GeneratorIndex(window->Document(), "DS_RainConstructor"));
        // Pausing and seeking to a fixed time keeps the animation from running on before the
        // picture is taken.
        window->Preview()->SetPaused(true);
        window->Preview()->Seek(3.0);
        // Lets the event loop run, so that the resize and the repaint are done before the window
        // is grabbed.
        QTest::qWait(100);
        const QImage shot = window->grab().toImage();
        QVERIFY(shot.save(QCoreApplication::applicationDirPath() + "/editor.png"));
    }

    void everyCorpusDocumentSavedUnchangedIsTheSameFile() {
        QDirIterator corpus(LUMORAPLAY_CORPUS_DIR, {"*.scene"}, QDir::Files, QDirIterator::Subdirectories);
        int documents = 0;
        while (corpus.hasNext()) {
            const QString path = corpus.next();
            QString error;
            std::unique_ptr<SceneEditorWindow> window(SceneEditorWindow::Open(path, error));
            if (!window) {
                // Refusing to open is accepted for documents in a "damaged" folder and nowhere
                // else. A damaged document that does open still has to pass the comparison below.
                QVERIFY2(path.contains("/damaged/"), qPrintable(error));
                continue;
            }
            const QString copy = scratch_.filePath("unchanged.scene");
            QVERIFY(window->SaveAs(copy));
            QVERIFY2(FileBytes(copy) == FileBytes(path), qPrintable(path));
            ++documents;
        }
        // Guards against passing on nothing: a wrong or empty corpus directory would run the loop
        // without a single comparison.
        QVERIFY(documents > 10);
    }

    void aRectangleDrawnOnThePreviewBecomesTheGeneratorsRectangle() {
        auto window = Opened(SampleScene());
        window->SelectGenerator(GeneratorIndex(window->Document(), "DS_RainConstructor"));
        ScenePreview* preview = window->Preview();
        // The drag goes from a quarter to a half of the preview. On a picture of 1600 x 1200 that
        // is left 400, top 300, right 800 and bottom 600, the values checked below.
        const QPoint from(preview->width() / 4, preview->height() / 4);
        const QPoint to(preview->width() / 2, preview->height() / 2);
        QTest::mousePress(preview, Qt::LeftButton, {}, from);
        QTest::mouseMove(preview, to);
        QTest::mouseRelease(preview, Qt::LeftButton, {}, to);
        // Press, move and release together make one undo step.
        QCOMPARE(window->UndoStack()->count(), 1);
        std::map<std::string, double> sides;
        // The generator is looked up after the drag, so the values read are those of the edited
        // document.
        const auto& rain = window->Document().GeneratorList(0)->children.at(static_cast<std::size_t>(
            GeneratorIndex(window->Document(), "DS_RainConstructor")));
        for (const OutlineNode* field : rain.LevelFields()) {
            // Keeps numeric fields alone. A missing side would read as 0 through the map's
            // operator[] and fall far outside the slack.
            if (field->value.is_number()) sides.emplace(field->name, field->value.get<double>());
        }
        // The sample's picture is 1600 x 1200; one pixel of the preview is a few of the picture's.
        const double slack = 1600.0 / preview->width() * 2 + 1;
        QVERIFY(std::abs(sides["left"] - 400) < slack && std::abs(sides["right"] - 800) < slack);
        QVERIFY(std::abs(sides["top"] - 300) < slack * 1.5 && std::abs(sides["bottom"] - 600) < slack * 1.5);
    }

    void slidesAndMusicAddMoveAndGoAndAllOfItUndoes() {
        auto window = Opened(SampleScene());
        // Kept for the end, where undoing every step has to give these exact bytes back.
        const auto original = window->Document().Bytes();
        QVERIFY(window->DuplicateSlide());
        // The name lands on the copy because the new slide becomes the selected one; the same
        // holds after AddSlide.
        TypeInto(FieldLine(window->SlidePanel(), "name"), "Second");
        QVERIFY(window->AddSlide());
        TypeInto(FieldLine(window->SlidePanel(), "name"), "Third");
        // The order was "Slide 0", "Second", "Third" with "Third" selected, so one step back puts
        // it between the other two.
        QVERIFY(window->MoveSlide(-1));
        QCOMPARE(SlideNames(window->Document()), (std::vector<std::string>{"Slide 0", "Third", "Second"}));
        window->SelectSlide(0);
        QVERIFY(window->DeleteSlide());
        QCOMPARE(SlideNames(window->Document()), (std::vector<std::string>{"Third", "Second"}));
        // The duplicate keeps its generators, the new slide has none.
        QCOMPARE(window->Document().GeneratorList(1)->children.size(), std::size_t{3});
        QCOMPARE(window->Document().GeneratorList(0)->children.size(), std::size_t{0});

        for (const char* title : {"one", "two", "three"}) {
            const QString path = scratch_.filePath(QString(title) + ".ogg");
            // The four letters that begin an Ogg stream are enough for AddMusic to take the file;
            // no sound has to be decoded.
            WriteFile(path, {'O', 'g', 'g', 'S'});
            QVERIFY(window->AddMusic(path));
        }
        // Moving entry 2 by -2 turns one, two, three into three, one, two. Row 1 is then "one",
        // and deleting it leaves three, two.
        QVERIFY(window->MoveMusic(2, -2));
        auto* music = window->findChild<QListWidget*>("music");
        music->setCurrentRow(1);
        music->setFocus();
        QTest::keyClick(music, Qt::Key_Delete);
        QCOMPARE(MusicTitles(window->Document()), (std::vector<std::string>{"three", "two"}));

        // Another layer class keeps the slide's picture.
        const auto picture = [&] {
            // Finds the layer's fields anew at each call, so the second reading sees the layer as
            // it is after the class change. The layer must have a "picture" field, since the
            // search result is used without a check.
            const auto fields = window->Document().Layer(1)->LevelFields();
            return (*std::find_if(fields.begin(), fields.end(), [](const OutlineNode* field) { return field->name == "picture"; }))->value;
        };
        window->SelectSlide(1);
        const nlohmann::json before = picture();
        QVERIFY(window->SetLayerClass("DS_WaterRingLight"));
        QCOMPARE(window->Document().Layer(1)->name, std::string("DS_WaterRingLight"));
        QVERIFY(picture() == before);

        const QString saved = scratch_.filePath("restructured.scene");
        QVERIFY(window->SaveAs(saved));
        const auto [status, out] = RunPlayer({"render", saved, "-o", scratch_.filePath("restructured.png"), "--size", "64x48", "--quiet"});
        // The player loading and drawing the file shows that the restructured document holds
        // together outside the editor too.
        QCOMPARE(status, 0);
        while (window->UndoStack()->canUndo()) window->UndoStack()->undo();
        QVERIFY(window->Document().Bytes() == original);
        while (window->UndoStack()->canRedo()) window->UndoStack()->redo();
        // Redoing every step must lead to the same bytes that were saved, so undo and redo lose
        // nothing in either direction.
        QVERIFY(window->Document().Bytes() == FileBytes(saved));
    }

    void aPictureChosenForTheLayerIsEmbeddedAndShown() {
        auto window = Opened(SampleScene());
        std::vector<std::uint8_t> pixels(64 * 48 * 4, 0);
        // Four bytes a pixel, red, green, blue, alpha: setting the first and the last to 255 gives
        // opaque red.
        for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 3] = 255;
        const QString path = scratch_.filePath("red.png");
        WriteFile(path, platform::image::EncodePng(64, 48, pixels));
        QVERIFY2(window->ChooseLayerPicture(path), qPrintable(window->LastMessage()));
        window->Preview()->SetPaused(true);
        window->Preview()->Seek(1.5);
        const auto colour = MiddleMean(window->Preview()->grabFramebuffer());
        // The bounds are loose, so the picture need not be shown at full strength, but red must
        // clearly dominate. The means are printed on failure.
        QVERIFY2(colour[0] > 150 && colour[1] < 60 && colour[2] < 60, qPrintable(QString("%1 %2 %3").arg(colour[0]).arg(colour[1]).arg(colour[2])));
        const QString saved = scratch_.filePath("red.scene");
        QVERIFY(window->SaveAs(saved));
        const auto [status, out] = RunPlayer({"inspect", saved});
        QCOMPARE(status, 0);
        QVERIFY(out.contains("picture = {\"name\":\"red.png\",\"stamp\":1}"));
        QVERIFY(out.contains("\"path\":\"red.png\""));
    }

    void aMeshFileChosenForALinkIsEmbeddedAmongTheOtherFiles() {
        auto window = Opened(QString(LUMORAPLAY_CORPUS_DIR) + "/objects3d/butterflies.scene");
        window->SelectGenerator(0);
        const QString path = scratch_.filePath("cube.x");
        WriteFile(path, xmesh_test::TextBytes(xmesh_test::kCube));
        QVERIFY2(window->ChooseGeneratorFile("bodyMesh", path), qPrintable(window->LastMessage()));
        // A frame is drawn before the error is read, so trouble that shows up on drawing the new
        // mesh is caught as well.
        window->Preview()->grabFramebuffer();
        QVERIFY(window->Preview()->LoadError().isEmpty());
        const QString saved = scratch_.filePath("cube.scene");
        QVERIFY(window->SaveAs(saved));
        const auto [status, out] = RunPlayer({"inspect", saved});
        QCOMPARE(status, 0);
        QVERIFY(out.contains("bodyMesh = {\"name\":\"cube.x\",\"stamp\":1}"));
        const int otherFiles = out.indexOf("otherFiles [1]");
        // The search starts at the heading of the other files, so a mention of cube.x earlier in
        // the output does not count.
        QVERIFY(otherFiles > 0 && out.indexOf("\"path\":\"cube.x\"", otherFiles) > otherFiles);
        // The same name now holds a mesh that stops right after its opening brace, so the refusal
        // has to come from the contents and not from the file name.
        WriteFile(path, xmesh_test::TextBytes("xof 0303txt 0032\nMesh {"));
        QVERIFY(!window->ChooseGeneratorFile("bodyMesh", path));
        QVERIFY2(window->LastMessage().contains("nor a mesh"), qPrintable(window->LastMessage()));
    }

    void exportsTheEditedDocumentThroughThePlayer() {
        auto window = Opened(SampleScene());
        TypeInto(FieldLine(window->SlidePanel(), "showTime"), "7");
        const QString folder = scratch_.filePath("exported");
        QVERIFY2(window->ExportFolder(folder), qPrintable(window->LastMessage()));
        QFile description(folder + "/scene.json");
        QVERIFY(description.open(QIODevice::ReadOnly));
        const auto json = nlohmann::json::parse(description.readAll().toStdString());
        // The document was never saved, so finding 7 here shows that the export takes the edited
        // state and not the file on disk.
        QCOMPARE(json["slides"][0]["showTime"].get<int>(), 7);
        const QString video = scratch_.filePath("edited.webm");
        QVERIFY2(window->ExportVideo(video, 0.5), qPrintable(window->LastMessage()));
        QVERIFY(QFileInfo(video).size() > 0);
        const QString occupied = scratch_.filePath("occupied");
        QDir().mkpath(occupied);
        // One file in the folder is enough for the export to be refused.
        WriteFile(occupied + "/notes.txt", {'x'});
        QVERIFY(!window->ExportFolder(occupied));
        QVERIFY2(window->LastMessage().startsWith("Not exported: "), qPrintable(window->LastMessage()));
    }

    void everyRegisteredGeneratorAddsAndTheDocumentRenders() {
        // Each class is offered once, with what it is, and classes of one kind are offered together.
        std::map<std::string, std::string> groupOf;
        for (const auto& [base, names] : GeneratorClassesByBase()) {
            // emplace reports false for a name already present, so a class listed in two groups,
            // or twice in one, fails here.
            for (const auto& name : names) QVERIFY(groupOf.emplace(name, base).second);
        }
        // Together with the uniqueness above, equal counts catch a registered class that no group
        // offers.
        QCOMPARE(groupOf.size(), RegisteredClasses(RecordFamily::Generator).size());
        QCOMPARE(groupOf["DS_RainConstructor"], groupOf["DS_FogConstructor"]);
        QCOMPARE(groupOf["DS_WavesFX"], groupOf["DS_LightFX"]);
        QVERIFY(groupOf["DS_RainConstructor"] != groupOf["DS_WavesFX"]);
        QVERIFY(groupOf["DS_ButterflyConstructor"] != groupOf["DS_WavesFX"]);
        for (const auto& [name, base] : groupOf) QVERIFY(!ClassDescription(RecordFamily::Generator, name).empty());

        // Starts from a new document and never shows the window; generators are added by calls,
        // not by typed keys.
        std::unique_ptr<SceneEditorWindow> window(SceneEditorWindow::New());
        for (const auto& name : RegisteredClasses(RecordFamily::Generator)) {
            QVERIFY2(window->AddGenerator(QString::fromStdString(name)), qPrintable(window->LastMessage()));
        }
        QCOMPARE(window->Document().GeneratorList(0)->children.size(), RegisteredClasses(RecordFamily::Generator).size());
        const QString saved = scratch_.filePath("every_generator.scene");
        QVERIFY(window->SaveAs(saved));
        const QString frame = scratch_.filePath("every_generator.png");
        const auto [status, out] = RunPlayer({"render", saved, "-o", frame, "--size", "160x120", "--at", "1", "--quiet"});
        QCOMPARE(status, 0);
        // A frame that is missing or unreadable gives a null image of width 0, so this also checks
        // that the player wrote a picture.
        QVERIFY(QImage(frame).width() == 160);
    }

    void editingAColourChangesThePreviewWithoutReopening() {
        auto window = Opened(QString(LUMORAPLAY_CORPUS_DIR) + "/sprites/fog.scene");
        ScenePreview* preview = window->Preview();
        preview->SetPaused(true);
        preview->Seek(2.0);
        const auto white = MiddleMean(preview->grabFramebuffer());
        window->SelectGenerator(0);
        // The colour field's widget is made of several parts; the text is typed into the child
        // line named "text".
        auto* colour = window->GeneratorPanel()->FieldWidget("colour")->findChild<QLineEdit*>("text");
        TypeInto(colour, "#FF0000");
        // Back to the same moment as the first picture, so that the two differ by colour and not
        // by time.
        preview->Seek(2.0);
        const auto red = MiddleMean(preview->grabFramebuffer());
        // White fog turned red: the middle was grey and is red (where the fog puffs are differs
        // from one load to the next, so only the hue is compared).
        const QString seen = QString("%1 %2 %3 -> %4 %5 %6").arg(white[0]).arg(white[1]).arg(white[2]).arg(red[0]).arg(red[1]).arg(red[2]);
        // With a red mean of 100, green and blue must be over 80 before the edit and under 20
        // after it. The floor of 40 rejects a nearly black picture, whose ratios would say
        // nothing.
        QVERIFY2(white[0] > 40.0 && white[1] > 0.8 * white[0] && white[2] > 0.8 * white[0], qPrintable(seen));
        QVERIFY2(red[0] > 40.0 && red[1] < 0.2 * red[0] && red[2] < 0.2 * red[0], qPrintable(seen));
    }

    void aValueTheClassNamesIsChosenByName() {
        auto window = Opened(QString(LUMORAPLAY_CORPUS_DIR) + "/sprites/fog.scene");
        window->SelectGenerator(0);
        auto* blend = qobject_cast<QComboBox*>(window->GeneratorPanel()->FieldWidget("blend"));
        QVERIFY(blend);
        QCOMPARE(blend->currentText(), QString("0: by alpha"));
        blend->setFocus();
        // One press of Down moves from entry 0 to entry 1, and the choice is stored at once,
        // without Enter.
        QTest::keyClick(blend, Qt::Key_Down);
        const auto fields = window->Document().GeneratorList(0)->children.front().LevelFields();
        const auto stored = std::find_if(fields.begin(), fields.end(), [](const OutlineNode* field) { return field->name == "blend"; });
        QCOMPARE((*stored)->value.get<int>(), 1);
        // The widget is asked for again instead of using the old pointer, so the check holds even
        // if the panel was rebuilt after the edit.
        QCOMPARE(qobject_cast<QComboBox*>(window->GeneratorPanel()->FieldWidget("blend"))->currentText(), QString("1: added"));
    }

    void aDocumentThatDoesNotLoadOpensNothingAndSaysWhere() {
        const QString damaged = scratch_.filePath("cut.scene");
        auto bytes = FileBytes(SampleScene());
        // Half of a valid document begins correctly and then breaks off, so loading fails part of
        // the way in and the message can name a byte position.
        bytes.resize(bytes.size() / 2);
        WriteFile(damaged, bytes);
        QString error;
        QVERIFY(SceneEditorWindow::Open(damaged, error) == nullptr);
        QVERIFY2(error.contains("cut.scene") && error.contains("at byte"), qPrintable(error));
    }

    void valuesAndPicturesThatDoNotFitAreRefusedAtTheWidget() {
        auto window = Opened(SampleScene());
        const auto bytes = window->Document().Bytes();
        QLineEdit* showTime = FieldLine(window->SlidePanel(), "showTime");
        // One value below the range, one just above it (4294967295 is the largest unsigned 32-bit
        // number) and one that is no number at all.
        for (const QString& value : {"-1", "4294967296", "ten"}) {
            TypeInto(showTime, value);
            QVERIFY2(window->LastMessage().contains("0 to 4294967295"), qPrintable(window->LastMessage()));
            // The line goes back to the stored value, so a refused text does not stay on display
            // as if it were accepted.
            QCOMPARE(showTime->text(), QString("10"));
        }
        const QString notAPicture = scratch_.filePath("broken.png");
        // The eight-byte PNG signature is correct, but the three bytes after it are no valid
        // chunk: the file looks like a PNG and cannot be decoded.
        WriteFile(notAPicture, {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3});
        QVERIFY(!window->ChooseLayerPicture(notAPicture));
        QVERIFY2(window->LastMessage().contains("broken.png refused"), qPrintable(window->LastMessage()));
        QVERIFY(window->Document().Bytes() == bytes);
        // A refused value must not leave an empty step on the undo stack either.
        QCOMPARE(window->UndoStack()->count(), 0);
    }

    void aSaveThatFailsLeavesTheFileAndSaysWhy() {
        const QString path = scratch_.filePath("kept.scene");
        QFile::copy(SampleScene(), path);
        const auto original = FileBytes(path);
        auto window = Opened(path);
        TypeInto(FieldLine(window->SlidePanel(), "showTime"), "30");
        // A file size limit stands in for a full disk (it holds for root too).
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Just the soft limit drops, to 1024 bytes. The hard limit stays, because without it an
        // ordinary process could not raise the soft limit again. With SIGXFSZ ignored, a write
        // past the limit returns an error instead of ending the program.
        const rlimit small{1024, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
        // The result is kept and checked after the limit is restored. A QVERIFY that failed in
        // between would return at once and leave the small limit on for the rest of the run.
        const bool saved = window->Save();
        setrlimit(RLIMIT_FSIZE, &limit);
        QVERIFY(!saved);
        QVERIFY2(window->LastMessage().contains("Not saved: cannot write"), qPrintable(window->LastMessage()));
        QVERIFY(FileBytes(path) == original);
        // The edit is still pending after the failure, so the title must keep its mark.
        QVERIFY(window->windowTitle().contains('*'));
        // A failed save must not leave a temporary file beside the document.
        QCOMPARE(QDir(scratch_.path()).entryList({"kept.scene.tmp*"}).size(), 0);
    }
};

// The class is declared in a source file and uses Q_OBJECT, so the generated moc file has to be
// included after it for its slots to be found as tests.
LUMORAPLAY_QT_TEST_ON_X(SceneEditorTest)
#include "scene_editor_test.moc"
