#pragma once
// The scene editor: one document in a window titled with its file name (marked "*" while it has
// unsaved changes). Slides with their timing, layer and picture; the selected slide's generators
// and effects, added from every registered class; the music; every field through the widgets the
// field panels make from the document's outline; the live preview, updated within a frame of each
// change. Every change can be undone; Save replaces the file whole, and a document saved
// unchanged is the file that was opened. Problems (a value refused, a save that fails) are shown
// in the window's message line, never in a dialog that would stop the work.

#include <map>
#include <memory>

#include <QMainWindow>
#include <QString>

#include "app/settings/editor/edited_document.h"
#include "app/settings/editor/new_records.h"

class FieldPanel;
class QCheckBox;
class QIcon;
class QComboBox;
class QLabel;
class QListWidget;
class QSlider;
class QUndoStack;
class ScenePreview;

class SceneEditorWindow : public QMainWindow {
    Q_OBJECT

public:
    // The document in the file; null, with the reason (and where in the file), when it does not
    // load.
    static SceneEditorWindow* Open(const QString& path, QString& error);
    // A new document of one slide with a picture layer, saved only under a name chosen for it.
    static SceneEditorWindow* New();
    ~SceneEditorWindow() override;

    // Saving: false, with the reason in the message line, when the file cannot be written; the
    // file there stays as it was.
    bool Save();
    bool SaveAs(const QString& path);
    // Runs the player's own export and render on the document as it is now; false, saying why.
    bool ExportFolder(const QString& folder);
    bool ExportVideo(const QString& file, double seconds);

    // What the buttons and menus do.
    void SelectSlide(int index);
    void SelectGenerator(int index);
    bool AddSlide();
    bool DuplicateSlide();
    bool DeleteSlide();
    bool MoveSlide(int by);
    bool SetLayerClass(const QString& className);
    bool AddGenerator(const QString& className);
    bool DeleteGenerator();
    bool MoveGenerator(int by);
    bool AddMusic(const QString& path);
    bool RemoveMusic(int index);
    bool MoveMusic(int index, int by);
    // The selected slide's layer links to the picture in the file, embedded on save; a file that
    // does not decode is refused with the reason.
    bool ChooseLayerPicture(const QString& path);
    // The selected generator's link `field` names the picture or mesh in the file, embedded on
    // save; a file that is neither is refused with the reason.
    bool ChooseGeneratorFile(const QString& field, const QString& path);
    // The selected generator's rectangle (its left, right, top and bottom, in picture pixels) from
    // a rectangle in fractions of the picture, as drawn on the preview.
    bool SetGeneratorRectangle(const QRectF& fractions);

    const EditedDocument& Document() const { return *document_; }
    QString FilePath() const { return path_; }
    QUndoStack* UndoStack() const { return undo_; }
    ScenePreview* Preview() const { return preview_; }
    FieldPanel* SlidePanel() const { return slidePanel_; }
    FieldPanel* LayerPanel() const { return layerPanel_; }
    FieldPanel* GeneratorPanel() const { return generatorPanel_; }
    // The last problem or notice shown in the message line.
    QString LastMessage() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Command;
    // Whose fields a panel shows.
    enum class Place { Slide, Layer, Generator };

    SceneEditorWindow(EditedDocument document, QString path);
    void BuildWidgets();
    void BuildMenus();
    QWidget* BuildSlideSide();
    QWidget* BuildGeneratorSide();
    QWidget* BuildPreviewSide();
    FieldPanel* MakePanel(Place place);

    // Makes a change named `what`: kept and undoable when the document still reads, otherwise
    // refused with the reason in the message line.
    bool Commit(const QString& what, const EditedDocument::Build& build);
    void Undone(const ByteChange& change);
    void Redone(const ByteChange& change);
    void Changed();
    void Refresh();
    void RefreshSlides();
    void ShowSlideFields();
    void RefreshGenerators();
    void ShowGeneratorFields();
    void RefreshMusic();
    void RefreshPreview();
    void UpdateTitle();
    void Message(const QString& text);
    void SayWhatIsKept();

    // The fields a panel of `place` shows; empty when there is no such record now.
    std::vector<const OutlineNode*> FieldsOf(Place place) const;
    const OutlineNode* RecordOf(Place place) const;
    bool ChooseLinkedFile(Place place, int field, const QString& path);
    bool WriteTo(const QString& path);
    bool RunPlayer(const QStringList& arguments, QString& error);
    bool AddGeneratorMenu();
    // The layer's picture, as the document carries it; none for a library picture.
    std::optional<QSize> LayerPictureSize() const;
    QIcon Thumbnail(const std::vector<std::uint8_t>& pictureFile);

    std::unique_ptr<EditedDocument> document_;
    QString path_;
    int slide_ = 0;
    int generator_ = -1;
    QUndoStack* undo_;
    QListWidget* slides_ = nullptr;
    QListWidget* generators_ = nullptr;
    QListWidget* music_ = nullptr;
    QComboBox* layerClass_ = nullptr;
    FieldPanel* slidePanel_ = nullptr;
    FieldPanel* layerPanel_ = nullptr;
    FieldPanel* generatorPanel_ = nullptr;
    ScenePreview* preview_ = nullptr;
    QCheckBox* wholeShow_ = nullptr;
    QSlider* scrub_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* kept_ = nullptr;
    QLabel* generatorAbout_ = nullptr;  // the selected generator's class and what it is
    std::map<std::size_t, QIcon> thumbnails_;  // by the hash of the picture file's bytes
};

// Opens the editor on the document (a new one for an empty path) and runs until it is closed;
// for `lumoraplay-settings --edit DOCUMENT`. Needs a QApplication. Returns the exit status: 1,
// with the reason on standard error, when the document does not load.
int RunSceneEditor(const QString& path);
