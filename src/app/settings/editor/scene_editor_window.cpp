/*
 * Shows and edits a scene document in one window: lists and field panels for slides, layer,
 * generators and music beside a live preview. The selection is kept as two indices, slide_ and
 * generator_, from which the matching outline nodes are looked up whenever they are needed. Edits
 * of the document go through Commit, which applies a build function to the bytes, pushes the
 * resulting change on the undo stack and calls Changed to refresh lists, panels, preview and
 * title. Undo and redo replay the stored change and end in the same refresh. Saving writes the
 * document's bytes, while exports run the separate player on a temporary copy.
 */
#include "app/settings/editor/scene_editor_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>
#include <iostream>
#include <map>

#include "app/settings/editor/field_panel.h"
#include "app/settings/preview/scene_preview.h"
#include "document/document_error.h"
#include "platform/files/file_io.h"
#include "platform/image/image_decoder.h"
#include "platform/image/picture_size.h"
#include "scene/scene_document.h"

namespace {

constexpr int kThumbnailSide = 64;
// Steps of the time slider over the whole length, whatever that is: for a length of 20 seconds one
// step is 0.02 seconds.
constexpr int kScrubSteps = 1000;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// A missing field and one that holds no string both give an empty text, which the lists show as an
// unnamed entry.
std::string FieldString(const OutlineNode& record, const char* name) {
    for (const OutlineNode* field : record.LevelFields()) {
        if (field->name == name && field->value.is_string()) return field->value.get<std::string>();
    }
    return {};
}

// Gives a pointer rather than a copy, so the outline has to stay alive while the result is used.
const OutlineNode* FieldNamed(const OutlineNode& record, const std::string& name) {
    for (const OutlineNode* field : record.LevelFields()) {
        if (field->name == name) return field;
    }
    return nullptr;
}

// The bytes of the picture the layer links to, as the document carries it; none for a library
// picture.
std::vector<std::uint8_t> LinkedPictureFile(const SceneDocument& read, const OutlineNode* layer) {
    const OutlineNode* link = layer ? FieldNamed(*layer, "picture") : nullptr;
    if (!link || !link->value.is_object()) return {};
    // A link is stored as an object with a name and a stamp, the form AddLinkedFile returns.
    // Absent parts become an empty name and stamp 0, and the stamps given out there start at 1.
    const ResourceKey key{FromUtf8(link->value.value("name", std::string())), link->value.value("stamp", std::int64_t{0})};
    for (const auto& picture : read.resources->Pictures()) {
        // An entry may hold several files; the first one stands for the picture. One with no files
        // is passed over.
        if (picture.key == key && !picture.files.empty()) {
            const auto bytes = picture.files.front().Bytes();
            return {bytes.begin(), bytes.end()};
        }
    }
    return {};
}

// The fields that make a generator's rectangle, in document order; none unless it has all four.
std::vector<const OutlineNode*> RectangleFields(const std::vector<const OutlineNode*>& fields) {
    std::vector<const OutlineNode*> found;
    // SetGeneratorRectangle pairs its numbers with the result by position, so this order of sides
    // and the order of its array must stay the same.
    for (const char* side : {"left", "right", "top", "bottom"}) {
        for (const OutlineNode* field : fields) {
            // A field with the right name but a form other than these integer ones does not count
            // as a side.
            if (field->name == side && (field->form == FieldForm::ULong || field->form == FieldForm::UInt || field->form == FieldForm::Int)) {
                found.push_back(field);
                break;
            }
        }
    }
    // All or nothing: a generator with three of the sides gives an empty list, which callers take
    // to mean that it has no rectangle.
    return found.size() == 4 ? found : std::vector<const OutlineNode*>{};
}

}  // namespace

// One change of the document's bytes, made before it is pushed: its first redo does nothing.
class SceneEditorWindow::Command final : public QUndoCommand {
public:
    Command(SceneEditorWindow& window, const QString& text, ByteChange change)
        : QUndoCommand(text), window_(window), change_(std::move(change)) {}
    void undo() override { window_.Undone(change_); }
    // QUndoStack::push calls redo at once, when Commit has already changed the bytes. Applying the
    // change there would do it twice, so the first call just sets the flag.
    void redo() override {
        if (done_) return window_.Redone(change_);
        done_ = true;
    }

private:
    SceneEditorWindow& window_;
    ByteChange change_;
    bool done_ = false;
};

// Failures while reading the file or building the window end up in `error`, with null returned.
// The window has no parent, so the caller owns it.
SceneEditorWindow* SceneEditorWindow::Open(const QString& path, QString& error) {
    try {
        return new SceneEditorWindow(EditedDocument::FromFile(path.toStdString()), path);
    } catch (const std::exception& failure) {
        error = QObject::tr("Cannot open %1: %2").arg(path, Utf8(failure.what()));
        return nullptr;
    }
}

// The empty path marks a document that has no file yet: Save then asks for a name, and the title
// keeps its star until one is given.
SceneEditorWindow* SceneEditorWindow::New() { return new SceneEditorWindow(EditedDocument(NewDocumentBytes()), QString()); }

SceneEditorWindow::SceneEditorWindow(EditedDocument document, QString path)
    : document_(std::make_unique<EditedDocument>(std::move(document))), path_(std::move(path)), undo_(new QUndoStack(this)) {
    // RunSceneEditor holds the window in a unique_ptr; if closing deleted it as well, it would be
    // destroyed twice.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The widgets must exist before the next steps: BuildMenus hangs shortcuts on the lists, and
    // Refresh fills them.
    BuildWidgets();
    BuildMenus();
    connect(undo_, &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
    Refresh();
    // Refresh tells the preview which slide to show but hands it no bytes, so the first ones are
    // given here. After an edit, Changed does it.
    preview_->ShowBytes(document_->Bytes());
    preview_->ShowSlide(slide_);
    SayWhatIsKept();
    UpdateTitle();
    resize(1200, 760);
}

// The undo stack, a child, is destroyed after this part of the window and says it is no longer
// clean as it goes: that must not reach the window.
SceneEditorWindow::~SceneEditorWindow() { disconnect(undo_, nullptr, this, nullptr); }

// --- Widgets

void SceneEditorWindow::BuildWidgets() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    message_ = new QLabel(central);
    message_->setObjectName("message");
    message_->setWordWrap(true);
    message_->setAccessibleName(tr("Message"));
    kept_ = new QLabel(central);
    kept_->setObjectName("kept");
    kept_->setWordWrap(true);
    auto* split = new QSplitter(Qt::Horizontal, central);
    split->addWidget(BuildSlideSide());
    split->addWidget(BuildGeneratorSide());
    split->addWidget(BuildPreviewSide());
    // Index 2 is the preview, which takes the extra width when the window grows.
    split->setStretchFactor(2, 1);
    layout->addWidget(split, 1);
    layout->addWidget(kept_);
    layout->addWidget(message_);
    setCentralWidget(central);
}

FieldPanel* SceneEditorWindow::MakePanel(Place place) {
    // A panel is tied to a place, not to a record, so one panel serves whichever slide, layer or
    // generator is selected when a handler runs.
    FieldPanel::Handlers handlers;
    handlers.commit = [this, place](int index, const nlohmann::json& value) {
        const auto fields = FieldsOf(place);
        // The index is a position in FieldsOf(place), the list the panel was last given. One that
        // no longer fits the current record is ignored.
        if (index < 0 || static_cast<std::size_t>(index) >= fields.size()) return;
        const QString name = Utf8(fields[static_cast<std::size_t>(index)]->name);
        Commit(tr("Change %1").arg(name), [this, place, index, value](std::vector<std::uint8_t>& bytes, ByteChange& change) {
            // The field is looked up again while the change is built, so its node comes from the
            // document as it is then.
            SetField(bytes, change, *FieldsOf(place).at(static_cast<std::size_t>(index)), value);
        });
    };
    handlers.chooseFile = [this, place](int index, const QString& path) { ChooseLinkedFile(place, index, path); };
    handlers.refuse = [this](const QString& reason) { Message(reason); };
    // The panel is made without a parent; the layout or scroll area it is put into by the caller
    // takes it over.
    return new FieldPanel(std::move(handlers));
}

namespace {

QPushButton* Button(const QString& text, QWidget* parent, std::function<void()> action) {
    auto* button = new QPushButton(text, parent);
    // The parent is the connection's context, so the action is cut off when the parent goes.
    QObject::connect(button, &QPushButton::clicked, parent, std::move(action));
    return button;
}

// Delete in a list takes its selected entry out.
void OnDeleteKey(QListWidget* list, std::function<void()> action) {
    // WidgetShortcut limits the key to the list that has the focus. Delete pressed in a text field
    // of a panel therefore still edits the text, and the three lists do not answer for one
    // another.
    auto* shortcut = new QShortcut(QKeySequence::Delete, list, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(shortcut, &QShortcut::activated, list, std::move(action));
}

QWidget* ButtonRow(QWidget* parent, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding a button here moves it from the side widget it was created under to this row.
    for (QPushButton* button : buttons) layout->addWidget(button);
    return row;
}

}  // namespace

QWidget* SceneEditorWindow::BuildSlideSide() {
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    slides_ = new QListWidget(side);
    slides_->setObjectName("slides");
    slides_->setAccessibleName(tr("Slides"));
    slides_->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    // Catches rows chosen by the user. Code that sets the row itself blocks this signal and calls
    // what it needs directly.
    connect(slides_, &QListWidget::currentRowChanged, this, [this](int row) { SelectSlide(row); });
    layout->addWidget(new QLabel(tr("Slides"), side));
    layout->addWidget(slides_, 1);
    layout->addWidget(ButtonRow(side, {Button(tr("Add"), side, [this] { AddSlide(); }),
                                       Button(tr("Duplicate"), side, [this] { DuplicateSlide(); }),
                                       Button(tr("Delete"), side, [this] { DeleteSlide(); }),
                                       Button(tr("Up"), side, [this] { MoveSlide(-1); }),
                                       Button(tr("Down"), side, [this] { MoveSlide(1); })}));
    slidePanel_ = MakePanel(Place::Slide);
    slidePanel_->setObjectName("slideFields");
    layout->addWidget(slidePanel_);
    auto* layerBox = new QGroupBox(tr("Layer"), side);
    auto* layerLayout = new QVBoxLayout(layerBox);
    layerClass_ = new QComboBox(layerBox);
    layerClass_->setObjectName("layerClass");
    layerClass_->setAccessibleName(tr("Layer class"));
    // The choices come from the registry, so a newly registered layer class shows up here without
    // a change to the window.
    for (const auto& name : RegisteredClasses(RecordFamily::Layer)) {
        layerClass_->addItem(Utf8(name));
        layerClass_->setItemData(layerClass_->count() - 1, Utf8(ClassDescription(RecordFamily::Layer, name)), Qt::ToolTipRole);
    }
    // `activated` is sent when the user picks an entry, not when code sets one. ShowSlideFields
    // can thus put the current class in the box without replacing the layer.
    connect(layerClass_, &QComboBox::activated, this, [this](int index) { SetLayerClass(layerClass_->itemText(index)); });
    layerLayout->addWidget(layerClass_);
    layerPanel_ = MakePanel(Place::Layer);
    layerPanel_->setObjectName("layerFields");
    layerLayout->addWidget(layerPanel_);
    layout->addWidget(layerBox);
    return side;
}

QWidget* SceneEditorWindow::BuildGeneratorSide() {
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    generators_ = new QListWidget(side);
    generators_->setObjectName("generators");
    generators_->setAccessibleName(tr("Generators and effects"));
    connect(generators_, &QListWidget::currentRowChanged, this, [this](int row) { SelectGenerator(row); });
    layout->addWidget(new QLabel(tr("Generators and effects"), side));
    layout->addWidget(generators_, 1);
    layout->addWidget(ButtonRow(side, {Button(tr("Add…"), side, [this] { AddGeneratorMenu(); }),
                                       Button(tr("Delete"), side, [this] { DeleteGenerator(); }),
                                       Button(tr("Up"), side, [this] { MoveGenerator(-1); }),
                                       Button(tr("Down"), side, [this] { MoveGenerator(1); })}));
    generatorPanel_ = MakePanel(Place::Generator);
    generatorPanel_->setObjectName("generatorFields");
    generatorAbout_ = new QLabel(side);
    generatorAbout_->setObjectName("generatorDescription");
    generatorAbout_->setWordWrap(true);
    layout->addWidget(generatorAbout_);
    // The number of fields depends on the generator's class, so this panel scrolls instead of
    // stretching the window.
    auto* scroll = new QScrollArea(side);
    scroll->setWidgetResizable(true);
    scroll->setWidget(generatorPanel_);
    auto* hint = new QLabel(tr("A generator with a rectangle takes one drawn on the preview."), side);
    hint->setWordWrap(true);
    layout->addWidget(scroll, 3);
    layout->addWidget(hint);
    music_ = new QListWidget(side);
    music_->setObjectName("music");
    music_->setMaximumHeight(120);
    music_->setAccessibleName(tr("Music"));
    layout->addWidget(new QLabel(tr("Music"), side));
    layout->addWidget(music_);
    // Unlike slides and generators, music has no index member: the buttons read the list's current
    // row when pressed. That is -1 with nothing selected, which RemoveMusic and MoveMusic turn
    // down.
    layout->addWidget(ButtonRow(side, {Button(tr("Add…"), side, [this] {
                                           const QString path = QFileDialog::getOpenFileName(this, tr("Music"));
                                           if (!path.isEmpty()) AddMusic(path);
                                       }),
                                       Button(tr("Remove"), side, [this] { RemoveMusic(music_->currentRow()); }),
                                       Button(tr("Up"), side, [this] { MoveMusic(music_->currentRow(), -1); }),
                                       Button(tr("Down"), side, [this] { MoveMusic(music_->currentRow(), 1); })}));
    return side;
}

QWidget* SceneEditorWindow::BuildPreviewSide() {
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    preview_ = new ScenePreview(side);
    preview_->setObjectName("preview");
    preview_->setAccessibleName(tr("Preview"));
    preview_->setMinimumSize(400, 300);
    layout->addWidget(preview_, 1);
    auto* pause = Button(tr("Pause"), side, {});
    pause->setCheckable(true);
    connect(pause, &QPushButton::toggled, preview_, &ScenePreview::SetPaused);
    auto* restart = Button(tr("Restart"), side, [this] { preview_->Restart(); });
    wholeShow_ = new QCheckBox(tr("Whole show"), side);
    connect(wholeShow_, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
    scrub_ = new QSlider(Qt::Horizontal, side);
    scrub_->setAccessibleName(tr("Time"));
    scrub_->setRange(0, kScrubSteps);
    time_ = new QLabel(side);
    // sliderMoved is sent while the user drags, not when setValue is called, so playback moving
    // the slider does not seek. In a show of 20 seconds, position 250 seeks to 5 seconds.
    connect(scrub_, &QSlider::sliderMoved, this, [this](int position) {
        preview_->Seek(preview_->Length() * position / kScrubSteps);
    });
    connect(preview_, &ScenePreview::TimeChanged, this, [this](double seconds) {
        time_->setText(tr("%1 s").arg(seconds, 0, 'f', 1));
        // Playback leaves the slider alone while the user holds it, since the handle would
        // otherwise jump away from the mouse. The length test keeps the division below from
        // dividing by zero.
        if (!scrub_->isSliderDown() && preview_->Length() > 0.0) {
            const QSignalBlocker block(scrub_);
            // The reverse of the seek: 5 seconds of 20 give step 250. A time beyond the length
            // stays at the last step.
            scrub_->setValue(static_cast<int>(kScrubSteps * std::min(1.0, seconds / preview_->Length())));
        }
    });
    // The rectangle arrives as fractions of the picture, not as widget pixels, so the size of the
    // preview does not matter.
    connect(preview_, &ScenePreview::RectangleDrawn, this, [this](const QRectF& fractions) { SetGeneratorRectangle(fractions); });
    connect(preview_, &ScenePreview::LoadFailed, this, [this](const QString& reason) { Message(tr("Preview: %1").arg(reason)); });
    auto* controls = new QWidget(side);
    auto* controlLayout = new QHBoxLayout(controls);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : std::initializer_list<QWidget*>{pause, restart, wholeShow_}) controlLayout->addWidget(widget);
    controlLayout->addWidget(scrub_, 1);
    controlLayout->addWidget(time_);
    layout->addWidget(controls);
    return side;
}

// Call after BuildWidgets, whose three lists take the Delete shortcuts set here.
void SceneEditorWindow::BuildMenus() {
    OnDeleteKey(slides_, [this] { DeleteSlide(); });
    OnDeleteKey(generators_, [this] { DeleteGenerator(); });
    OnDeleteKey(music_, [this] { RemoveMusic(music_->currentRow()); });
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { Save(); });
    file->addAction(tr("Save &As…"), QKeySequence::SaveAs, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, tr("Save As"), path_, tr("Scene documents (*.scene);;All files (*)"));
        if (!path.isEmpty()) SaveAs(path);
    });
    file->addAction(tr("Export as a &Folder…"), this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("Export into an empty folder"));
        if (!folder.isEmpty()) ExportFolder(folder);
    });
    file->addAction(tr("Export as a &Video…"), this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, tr("Video"), QString(), tr("Videos (*.webm *.mp4)"));
        if (path.isEmpty()) return;
        bool ok = false;
        // `ok` tells a cancelled dialog from an accepted one, as a number is returned either way.
        const double seconds = QInputDialog::getDouble(this, tr("Video"), tr("Seconds"), 10.0, 0.1, 86400.0, 1, &ok);
        if (ok) ExportVideo(path, seconds);
    });
    file->addSeparator();
    // Closing from the menu passes through closeEvent, so unsaved changes are asked about here
    // too.
    file->addAction(tr("&Close"), QKeySequence::Close, this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // Actions made by the stack enable themselves and take the command's text as the stack
    // changes, so nothing here has to keep them up to date.
    QAction* undo = undo_->createUndoAction(this, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = undo_->createRedoAction(this, tr("&Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
}

bool SceneEditorWindow::AddGeneratorMenu() {
    QMenu menu(this);
    // The map is sorted by base, so the group with the empty key, shown as "Others", comes first
    // when there is one.
    for (const auto& [base, names] : GeneratorClassesByBase()) {
        QMenu* group = menu.addMenu(base.empty() ? tr("Others") : tr("Derived from %1").arg(Utf8(base)));
        for (const auto& name : names) {
            const QString description = Utf8(ClassDescription(RecordFamily::Generator, name));
            QAction* action = group->addAction(tr("%1: %2").arg(Utf8(name), description));
            connect(action, &QAction::triggered, this, [this, name] { AddGenerator(Utf8(name)); });
        }
    }
    // exec returns once the menu is closed, and a chosen action has run AddGenerator by then. The
    // result is true whether or not anything was chosen.
    menu.exec(QCursor::pos());
    return true;
}

// --- Changes

bool SceneEditorWindow::Commit(const QString& what, const EditedDocument::Build& build) {
    // The one way the editor changes the document. The build function edits the bytes and records
    // what it did in `change`, which the undo command then keeps.
    ByteChange change;
    std::string error;
    if (!document_->Change(build, change, error)) {
        Message(tr("%1 refused: %2").arg(what, Utf8(error)));
        // A refused value is still standing in the panel where it was typed; refreshing puts back
        // what the document holds.
        Refresh();
        return false;
    }
    // Clears the message left by an earlier action, which would otherwise seem to be about this
    // one.
    Message(QString());
    // The push comes before Changed because the title set there depends on whether the stack is
    // clean.
    undo_->push(new Command(*this, what, std::move(change)));
    Changed();
    return true;
}

// Reached from Command::undo while the stack is still at work. The stack moves its index after the
// command returns, so the title set by Changed may lag; the cleanChanged connection then corrects
// it.
void SceneEditorWindow::Undone(const ByteChange& change) {
    document_->Undo(change);
    Changed();
}

void SceneEditorWindow::Redone(const ByteChange& change) {
    document_->Redo(change);
    Changed();
}

void SceneEditorWindow::Changed() {
    // After the last of four slides is deleted, index 3 becomes 2. std::clamp needs its upper
    // bound to be no lower than 0, hence at least one slide, and DeleteSlide refuses to take the
    // last.
    slide_ = std::clamp(slide_, 0, static_cast<int>(document_->SlideCount()) - 1);
    Refresh();
    preview_->ShowBytes(document_->Bytes(), true);
    UpdateTitle();
}

void SceneEditorWindow::Refresh() {
    RefreshSlides();
    RefreshGenerators();
    RefreshMusic();
    RefreshPreview();
}

void SceneEditorWindow::RefreshSlides() {
    // Refilling the list changes its current row. Without the blocker SelectSlide would run in the
    // middle of it, as if the user had picked a slide.
    const QSignalBlocker block(slides_);
    // The outline holds just the key of a picture, so the document is loaded in full to reach the
    // file bytes, once for all the slides.
    const SceneDocument read = LoadSceneDocument(std::span<const std::uint8_t>(document_->Bytes()));
    slides_->clear();
    for (std::size_t i = 0; i < document_->SlideCount(); ++i) {
        const QString name = Utf8(FieldString(document_->Slide(i), "name"));
        // A slide without a layer or without a picture in the document gets an empty icon.
        auto* item = new QListWidgetItem(Thumbnail(LinkedPictureFile(read, document_->Layer(i))),
                                         tr("%1. %2").arg(i + 1).arg(name.isEmpty() ? tr("(unnamed)") : name));
        slides_->addItem(item);
    }
    slides_->setCurrentRow(slide_);
    ShowSlideFields();
}

void SceneEditorWindow::ShowSlideFields() {
    slidePanel_->Show(FieldsOf(Place::Slide));
    const OutlineNode* layer = RecordOf(Place::Layer);
    // With no layer there is nothing to change the class of, and FieldsOf gives the layer panel an
    // empty list.
    layerClass_->setEnabled(layer != nullptr);
    // The box is not editable, so a class name missing from its entries leaves the entry as it
    // was.
    if (layer) layerClass_->setCurrentText(Utf8(layer->name));
    layerPanel_->Show(FieldsOf(Place::Layer));
}

void SceneEditorWindow::RefreshGenerators() {
    // Clearing the list reports row -1, which SelectGenerator would store in generator_, losing
    // the selection before it is restored below.
    const QSignalBlocker block(generators_);
    generators_->clear();
    const OutlineNode* list = slide_ >= 0 && document_->SlideCount() > 0 ? document_->GeneratorList(static_cast<std::size_t>(slide_)) : nullptr;
    const int count = list ? static_cast<int>(list->children.size()) : 0;
    for (int i = 0; i < count; ++i) {
        const OutlineNode& record = list->children[static_cast<std::size_t>(i)];
        const QString name = Utf8(FieldString(record, "name"));
        generators_->addItem(name.isEmpty() ? Utf8(record.name) : tr("%1 (%2)").arg(name, Utf8(record.name)));
    }
    // Keeps the index when it still fits. Deleting the last of three turns 2 into 1, an empty list
    // gives -1, and -1 becomes 0 as soon as there is an entry.
    generator_ = count == 0 ? -1 : std::clamp(generator_, 0, count - 1);
    generators_->setCurrentRow(generator_);
    ShowGeneratorFields();
}

QIcon SceneEditorWindow::Thumbnail(const std::vector<std::uint8_t>& pictureFile) {
    if (pictureFile.empty()) return {};
    // The cache is keyed by a hash of the file's content, so slides that link to the same picture
    // share one decoding, and refreshing after each edit stays cheap.
    const std::size_t key = qHashBits(pictureFile.data(), pictureFile.size());
    if (const auto cached = thumbnails_.find(key); cached != thumbnails_.end()) return cached->second;
    platform::image::DecodedImage image;
    std::string error;
    QIcon icon;
    if (platform::image::DecodeImage(pictureFile, image, error)) {
        // The QImage borrows the decoder's pixels without copying them, so it must be used up
        // while `image` is alive.
        const QImage argb(image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                          QImage::Format_ARGB32);
        // The longer side becomes 64 and the other follows: a picture of 640 by 480 gives a
        // thumbnail of 64 by 48.
        icon = QIcon(QPixmap::fromImage(argb.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    // An icon left empty by a failed decoding is stored too, so the same bytes are not tried again
    // at the next refresh.
    return thumbnails_[key] = icon;
}

std::optional<QSize> SceneEditorWindow::LayerPictureSize() const {
    const SceneDocument read = LoadSceneDocument(std::span<const std::uint8_t>(document_->Bytes()));
    // Empty when the layer is missing or its picture is not carried by the document; there is no
    // size to work with then.
    const auto file = LinkedPictureFile(read, RecordOf(Place::Layer));
    std::string error;
    const auto size = file.empty() ? std::nullopt : platform::image::ReadPictureSize(file, error);
    if (!size) return std::nullopt;
    return QSize(static_cast<int>(size->width), static_cast<int>(size->height));
}

bool SceneEditorWindow::SetGeneratorRectangle(const QRectF& fractions) {
    // Repeats the test that switches drawing on in ShowGeneratorFields, since this method can also
    // be called without the preview.
    if (RectangleFields(FieldsOf(Place::Generator)).empty()) return false;
    const auto picture = LayerPictureSize();
    if (!picture) {
        Message(tr("The rectangle is set in the picture's pixels, and this layer's picture is not in the document."));
        return false;
    }
    // A rectangle drawn past the picture's edge is cut off at the edge.
    const QRectF frame = fractions & QRectF(0.0, 0.0, 1.0, 1.0);
    // On a picture of 800 by 600, fractions from 0.25 to 0.75 across and 0.5 to 1.0 down give left
    // 200, right 600, top 300 and bottom 600.
    const std::array<std::int64_t, 4> sides{std::llround(frame.left() * picture->width()), std::llround(frame.right() * picture->width()),
                                            std::llround(frame.top() * picture->height()),
                                            std::llround(frame.bottom() * picture->height())};
    return Commit(tr("Draw the rectangle"), [this, sides](std::vector<std::uint8_t>& bytes, ByteChange& change) {
        const auto fields = RectangleFields(FieldsOf(Place::Generator));
        // The later fields first, so that each is still where the outline says.
        for (std::size_t i = fields.size(); i-- > 0;) SetField(bytes, change, *fields[i], sides[i]);
    });
}

void SceneEditorWindow::RefreshMusic() {
    // The row is read before clear, which loses it. No signal needs blocking, as nothing is
    // connected to this list's row changes.
    const int row = music_->currentRow();
    music_->clear();
    for (const auto& item : document_->AudioList().children) {
        const OutlineNode* file = FieldNamed(item, "file");
        const QString path = file ? Utf8(file->value.value("path", std::string())) : QString();
        music_->addItem(tr("%1 (%2)").arg(Utf8(FieldString(item, "name")), path));
    }
    // After the last of three is removed, row 2 becomes 1. An emptied list gives -1, which means
    // no row.
    music_->setCurrentRow(std::min(row, music_->count() - 1));
}

void SceneEditorWindow::RefreshPreview() {
    // -1 stands for the whole show. ShowSlide is skipped when the preview already has the wanted
    // slide, so an ordinary edit does not select it anew.
    const int shown = wholeShow_->isChecked() ? -1 : slide_;
    if (preview_->ShownSlide() != shown) preview_->ShowSlide(shown);
}

void SceneEditorWindow::UpdateTitle() {
    const QString name = path_.isEmpty() ? tr("New scene") : QFileInfo(path_).fileName();
    // The star marks unsaved changes, and also a scene that has no file yet, even though its undo
    // stack is clean.
    setWindowTitle(tr("%1%2 — Scene editor").arg(name, undo_->isClean() && !path_.isEmpty() ? QString() : QStringLiteral(" *")));
}

void SceneEditorWindow::Message(const QString& text) { message_->setText(text); }

QString SceneEditorWindow::LastMessage() const { return message_->text(); }

void SceneEditorWindow::SayWhatIsKept() {
    QStringList kept{tr("The resource tables (pictures, effects, meshes) are kept as read, apart from the pictures added here.")};
    if (const std::size_t trailing = document_->TrailingBytes()) {
        // The count is passed as the last argument: tr puts it in place of %n and uses it to
        // choose the plural form.
        kept.push_back(tr("%n byte(s) after the document's end, which nothing reads, are kept as read.", "", static_cast<int>(trailing)));
    }
    kept_->setText(kept.join(QLatin1Char(' ')));
}

// The order of this list matters beyond display: panels report a field by its position here, and
// the commit and file handlers use that position to find it again. Filtering it in one place alone
// would make them hit the wrong field.
std::vector<const OutlineNode*> SceneEditorWindow::FieldsOf(Place place) const {
    const OutlineNode* record = RecordOf(place);
    if (!record) return {};
    std::vector<const OutlineNode*> fields;
    // A slide's own fields; its layer and generators have panels of their own.
    for (const OutlineNode* field : record->LevelFields()) fields.push_back(field);
    return fields;
}

// Turns the selection into a node of the current outline, or null when it points at nothing. Look
// nodes up again after a change instead of keeping them.
const OutlineNode* SceneEditorWindow::RecordOf(Place place) const {
    if (slide_ < 0 || static_cast<std::size_t>(slide_) >= document_->SlideCount()) return nullptr;
    const auto slide = static_cast<std::size_t>(slide_);
    switch (place) {
        case Place::Slide: return &document_->Slide(slide);
        case Place::Layer: return document_->Layer(slide);
        case Place::Generator: {
            const OutlineNode* list = document_->GeneratorList(slide);
            if (!list || generator_ < 0 || static_cast<std::size_t>(generator_) >= list->children.size()) return nullptr;
            return &list->children[static_cast<std::size_t>(generator_)];
        }
    }
    return nullptr;
}

void SceneEditorWindow::SelectSlide(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= document_->SlideCount()) return;
    // Another slide starts at its first generator; choosing the same slide again keeps the
    // generator that was selected.
    if (index != slide_) generator_ = 0;
    slide_ = index;
    {
        // This method is called by the list's own signal and also directly, for example by
        // AddSlide. Setting the row makes both cases agree, and the blocker stops it from calling
        // back in here.
        const QSignalBlocker block(slides_);
        slides_->setCurrentRow(index);
    }
    // These three read slide_, so they come after it is set.
    ShowSlideFields();
    RefreshGenerators();
    RefreshPreview();
}

void SceneEditorWindow::SelectGenerator(int index) {
    // Stored without a range check: RecordOf tests it at each use, so -1 just leaves the
    // description and the fields empty.
    generator_ = index;
    {
        const QSignalBlocker block(generators_);
        generators_->setCurrentRow(index);
    }
    ShowGeneratorFields();
}

void SceneEditorWindow::ShowGeneratorFields() {
    const OutlineNode* record = RecordOf(Place::Generator);
    generatorAbout_->setText(record ? tr("%1: %2").arg(Utf8(record->name), Utf8(ClassDescription(RecordFamily::Generator, record->name)))
                                    : QString());
    const auto fields = FieldsOf(Place::Generator);
    generatorPanel_->Show(fields);
    // Drawing on the preview is on for generators that have all four sides, and off with none
    // selected.
    preview_->SetRectangleDrawing(!RectangleFields(fields).empty());
}

bool SceneEditorWindow::AddSlide() {
    const auto record = DefaultRecord(RecordFamily::Slide, ToUtf8(u"DS_SlideContainer"));
    // The new slide goes right after the current one: with slide 2 selected it is inserted at 3.
    const std::size_t at = static_cast<std::size_t>(slide_ + 1);
    if (!Commit(tr("Add a slide"), [this, record, at](std::vector<std::uint8_t>& bytes, ByteChange& change) {
            InsertElement(bytes, change, document_->SlideList(), at, record);
        })) {
        return false;
    }
    // Commit has refreshed the list by now, so the new row exists and can be selected. Before the
    // commit, SelectSlide would turn an index past the end away.
    SelectSlide(static_cast<int>(at));
    return true;
}

bool SceneEditorWindow::DuplicateSlide() {
    const auto index = static_cast<std::size_t>(slide_);
    if (!Commit(tr("Duplicate the slide"), [this, index](std::vector<std::uint8_t>& bytes, ByteChange& change) {
            // The record is copied byte for byte, including the layer's link, so both slides refer
            // to the same picture entry.
            InsertElement(bytes, change, document_->SlideList(), index + 1, NodeBytes(bytes, document_->Slide(index)));
        })) {
        return false;
    }
    SelectSlide(slide_ + 1);
    return true;
}

bool SceneEditorWindow::DeleteSlide() {
    // The rest of the window counts on a current slide, so the last one cannot be deleted.
    if (document_->SlideCount() < 2) {
        Message(tr("A document keeps at least one slide."));
        return false;
    }
    // slide_ is left alone: the slide that followed moves into its place, or Changed steps back by
    // one if the last was deleted.
    const auto index = static_cast<std::size_t>(slide_);
    return Commit(tr("Delete the slide"), [this, index](std::vector<std::uint8_t>& bytes, ByteChange& change) {
        RemoveElement(bytes, change, document_->SlideList(), index);
    });
}

bool SceneEditorWindow::MoveSlide(int by) {
    // `by` is -1 or 1 from the buttons. `to` is where the slide stands after the move, so
    // selecting it keeps the moved slide current.
    const int to = slide_ + by;
    if (to < 0 || static_cast<std::size_t>(to) >= document_->SlideCount()) return false;
    const auto from = static_cast<std::size_t>(slide_);
    if (!Commit(tr("Move the slide"), [this, from, to](std::vector<std::uint8_t>& bytes, ByteChange& change) {
            MoveElement(bytes, change, document_->SlideList(), from, static_cast<std::size_t>(to));
        })) {
        return false;
    }
    SelectSlide(to);
    return true;
}

// The new layer keeps the picture the old one linked to.
bool SceneEditorWindow::SetLayerClass(const QString& className) {
    const OutlineNode* layer = RecordOf(Place::Layer);
    // Picking the class the layer already has makes no change and leaves nothing on the undo
    // stack.
    if (!layer || Utf8(layer->name) == className) return false;
    std::vector<std::uint8_t> record;
    try {
        record = DefaultRecord(RecordFamily::Layer, className.toStdString());
        const OutlineNode* oldPicture = FieldNamed(*layer, "picture");
        // SetField needs to know where the field lies in the new record's bytes, so the record is
        // outlined first.
        const OutlineNode outline = RecordOutline(RecordFamily::Layer, record);
        const OutlineNode* newPicture = FieldNamed(outline, "picture");
        ByteChange carried;
        // The link is carried over when both classes have a "picture" field of the same form;
        // otherwise the new layer keeps its default. The change noted in `carried` is dropped,
        // since the record is not yet part of the document.
        if (oldPicture && newPicture && newPicture->form == oldPicture->form) SetField(record, carried, *newPicture, oldPicture->value);
    } catch (const std::exception& failure) {
        Message(tr("%1: %2").arg(className, Utf8(failure.what())));
        return false;
    }
    return Commit(tr("Make the layer %1").arg(className), [this, record](std::vector<std::uint8_t>& bytes, ByteChange& change) {
        ReplaceNode(bytes, change, *RecordOf(Place::Layer), record);
    });
}

bool SceneEditorWindow::AddGenerator(const QString& className) {
    std::vector<std::uint8_t> record;
    try {
        // The record is made before the commit, so a class that cannot be made leaves the document
        // and the undo stack as they were.
        record = DefaultRecord(RecordFamily::Generator, className.toStdString());
    } catch (const std::exception& failure) {
        Message(tr("%1: %2").arg(className, Utf8(failure.what())));
        return false;
    }
    const auto slide = static_cast<std::size_t>(slide_);
    const OutlineNode* list = document_->GeneratorList(slide);
    if (!list) return false;
    // New generators go to the end of the slide's list: with three there, the new one gets index
    // 3.
    const std::size_t at = list->children.size();
    if (!Commit(tr("Add %1").arg(className), [this, slide, record, at](std::vector<std::uint8_t>& bytes, ByteChange& change) {
            InsertElement(bytes, change, *document_->GeneratorList(slide), at, record);
        })) {
        return false;
    }
    // The refresh inside Commit still used the old selection, so the new generator is selected by
    // a second one.
    generator_ = static_cast<int>(at);
    RefreshGenerators();
    return true;
}

bool SceneEditorWindow::DeleteGenerator() {
    if (!RecordOf(Place::Generator)) return false;
    const auto slide = static_cast<std::size_t>(slide_);
    // The index is copied for the build function; generator_ itself is corrected by the clamp in
    // RefreshGenerators.
    const auto index = static_cast<std::size_t>(generator_);
    return Commit(tr("Delete the generator"), [this, slide, index](std::vector<std::uint8_t>& bytes, ByteChange& change) {
        RemoveElement(bytes, change, *document_->GeneratorList(slide), index);
    });
}

bool SceneEditorWindow::MoveGenerator(int by) {
    // Without a selected generator the list counts as missing, which the next test turns into a
    // plain refusal.
    const OutlineNode* list = RecordOf(Place::Generator) ? document_->GeneratorList(static_cast<std::size_t>(slide_)) : nullptr;
    const int to = generator_ + by;
    if (!list || to < 0 || static_cast<std::size_t>(to) >= list->children.size()) return false;
    const auto slide = static_cast<std::size_t>(slide_);
    const auto from = static_cast<std::size_t>(generator_);
    if (!Commit(tr("Move the generator"), [this, slide, from, to](std::vector<std::uint8_t>& bytes, ByteChange& change) {
            MoveElement(bytes, change, *document_->GeneratorList(slide), from, static_cast<std::size_t>(to));
        })) {
        return false;
    }
    // The selection follows the generator to its new place, so pressing the button again moves the
    // same one on.
    generator_ = to;
    RefreshGenerators();
    return true;
}

bool SceneEditorWindow::AddMusic(const QString& path) {
    std::vector<std::uint8_t> content;
    std::string error;
    // Read before the commit, so a file that cannot be read leaves nothing to undo.
    if (!platform::ReadWholeFile(path.toStdString(), content, error)) {
        Message(tr("Music refused: %1").arg(Utf8(error)));
        return false;
    }
    const QFileInfo info(path);
    // For "theme.live.ogg" the title is "theme.live" and the stored file name is the whole name.
    // The folder is not kept, as the content itself goes into the record.
    const auto record = AudioRecord(info.completeBaseName().toStdString(), info.fileName().toStdString(), std::move(content));
    return Commit(tr("Add music"), [this, record](std::vector<std::uint8_t>& bytes, ByteChange& change) {
        InsertElement(bytes, change, document_->AudioList(), document_->AudioList().children.size(), record);
    });
}

bool SceneEditorWindow::RemoveMusic(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= document_->AudioList().children.size()) return false;
    return Commit(tr("Remove music"), [this, index](std::vector<std::uint8_t>& bytes, ByteChange& change) {
        RemoveElement(bytes, change, document_->AudioList(), static_cast<std::size_t>(index));
    });
}

bool SceneEditorWindow::MoveMusic(int index, int by) {
    const int count = static_cast<int>(document_->AudioList().children.size());
    // Both the entry and its target must be in the list: of three entries, moving index 2 down
    // would give 3 and is refused.
    if (index < 0 || index >= count || index + by < 0 || index + by >= count) return false;
    if (!Commit(tr("Move music"), [this, index, by](std::vector<std::uint8_t>& bytes, ByteChange& change) {
            MoveElement(bytes, change, document_->AudioList(), static_cast<std::size_t>(index), static_cast<std::size_t>(index + by));
        })) {
        return false;
    }
    // RefreshMusic put the old row back during the commit, so the moved entry is selected here.
    music_->setCurrentRow(index + by);
    return true;
}

bool SceneEditorWindow::ChooseLayerPicture(const QString& path) {
    // Finds the position of the field and hands over to the method the panel's file button uses,
    // so both ways check and store the file alike.
    const auto fields = FieldsOf(Place::Layer);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]->name == "picture") return ChooseLinkedFile(Place::Layer, static_cast<int>(i), path);
    }
    Message(tr("The layer links to no picture."));
    return false;
}

bool SceneEditorWindow::ChooseGeneratorFile(const QString& fieldName, const QString& path) {
    const auto fields = FieldsOf(Place::Generator);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The name alone is not enough: a field of another form cannot hold the name and stamp
        // that make up a link.
        if (Utf8(fields[i]->name) == fieldName && fields[i]->form == FieldForm::NameAndStamp) {
            return ChooseLinkedFile(Place::Generator, static_cast<int>(i), path);
        }
    }
    Message(tr("The generator has no link named %1.").arg(fieldName));
    return false;
}

// The file is checked before anything changes: one that is neither a picture that decodes nor a
// mesh is refused.
bool SceneEditorWindow::ChooseLinkedFile(Place place, int field, const QString& path) {
    std::vector<std::uint8_t> content;
    std::string error;
    std::optional<LinkedFile> kind;
    // A failed read and an unsuitable file both leave `kind` empty and the reason in `error`, so
    // one message serves for the two.
    if (platform::ReadWholeFile(path.toStdString(), content, error)) kind = LinkedFileKind(content, error);
    if (!kind) {
        Message(tr("%1 refused: %2").arg(QFileInfo(path).fileName(), Utf8(error)));
        return false;
    }
    const std::string name = QFileInfo(path).fileName().toStdString();
    return Commit(tr("Choose a file"), [this, place, field, name, content, kind](std::vector<std::uint8_t>& bytes, ByteChange& change) {
        // The resource record comes last in the document: the field before it keeps its place.
        const OutlineNode link = *FieldsOf(place).at(static_cast<std::size_t>(field));
        // The file and the link to it are recorded in the same change, so a single undo takes back
        // both.
        const nlohmann::json value = AddLinkedFile(bytes, change, *document_, *kind, name, content);
        SetField(bytes, change, link, value);
    });
}

// --- Files

bool SceneEditorWindow::WriteTo(const QString& path) {
    // Leaves path_ and the clean mark to the callers, which set them once the write has succeeded.
    std::string error;
    if (!platform::WriteWholeFile(path.toStdString(), document_->Bytes(), error)) {
        Message(tr("Not saved: %1. The file there is as it was.").arg(Utf8(error)));
        return false;
    }
    return true;
}

bool SceneEditorWindow::Save() {
    if (path_.isEmpty()) {
        const QString path = QFileDialog::getSaveFileName(this, tr("Save"), QString(), tr("Scene documents (*.scene)"));
        // Cancelling the dialog counts as not saved, which closeEvent relies on to keep the window
        // open.
        return !path.isEmpty() && SaveAs(path);
    }
    if (!WriteTo(path_)) return false;
    // Marking the stack clean sends cleanChanged if it was not clean before, and that takes the
    // star off the title.
    undo_->setClean();
    Message(tr("Saved %1.").arg(QFileInfo(path_).fileName()));
    return true;
}

bool SceneEditorWindow::SaveAs(const QString& path) {
    if (!WriteTo(path)) return false;
    // Changed after the write has worked, so a failed attempt keeps the old file as the target of
    // the next Save.
    path_ = path;
    undo_->setClean();
    // Needed besides setClean: saving an unchanged document under a new name sends no
    // cleanChanged, yet the title must show the new name.
    UpdateTitle();
    Message(tr("Saved %1.").arg(QFileInfo(path_).fileName()));
    return true;
}

// The player beside this program, or the one on the PATH.
bool SceneEditorWindow::RunPlayer(const QStringList& arguments, QString& error) {
    QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lumoraplay"));
    if (!QFileInfo(program).isExecutable()) program = QStandardPaths::findExecutable(QStringLiteral("lumoraplay"));
    if (program.isEmpty()) {
        error = tr("the player, lumoraplay, is not beside this program or on the PATH");
        return false;
    }
    // The folder and the copy in it are removed when this method returns, so the player has to be
    // done by then.
    QTemporaryDir scratch;
    const QString document = scratch.filePath(QStringLiteral("edited.scene"));
    std::string reason;
    if (!scratch.isValid() || !platform::WriteWholeFile(document.toStdString(), document_->Bytes(), reason)) {
        error = tr("cannot write a copy to work from: %1").arg(Utf8(reason));
        return false;
    }
    QProcess player;
    player.setProcessChannelMode(QProcess::MergedChannels);
    // The document goes in after the subcommand: "export -o folder" becomes "export edited.scene
    // -o folder", with the copy's full path. The argument list must therefore not be empty.
    player.start(program, QStringList{arguments.front(), document} + arguments.mid(1));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // -1 means no time limit, as a long video may take a while. The window does not respond
    // meanwhile, hence the wait cursor.
    const bool finished = player.waitForFinished(-1);
    QApplication::restoreOverrideCursor();
    if (finished && player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0) return true;
    // Both output channels are merged, so this holds whatever the player said. When it said
    // nothing, for instance because it never started, the process's own error text is used.
    error = QString::fromUtf8(player.readAll()).trimmed();
    if (error.isEmpty()) error = player.errorString();
    return false;
}

bool SceneEditorWindow::ExportFolder(const QString& folder) {
    QString error;
    if (!RunPlayer({QStringLiteral("export"), QStringLiteral("-o"), folder}, error)) {
        Message(tr("Not exported: %1").arg(error));
        return false;
    }
    Message(tr("Exported to %1.").arg(folder));
    return true;
}

bool SceneEditorWindow::ExportVideo(const QString& file, double seconds) {
    QString error;
    // The frame size is fixed, and just the duration comes from the user. QString::number writes
    // six significant digits, enough for the dialog's one decimal up to 86400.
    if (!RunPlayer({QStringLiteral("render"), QStringLiteral("-o"), file, QStringLiteral("--size"), QStringLiteral("1280x720"),
                    QStringLiteral("--duration"), QString::number(seconds), QStringLiteral("--quiet")},
                   error)) {
        Message(tr("No video: %1").arg(error));
        return false;
    }
    Message(tr("Video written to %1.").arg(file));
    return true;
}

void SceneEditorWindow::closeEvent(QCloseEvent* event) {
    // No question is asked when there is nothing unsaved, or when no one could answer it because
    // the window is hidden or the platform draws offscreen.
    if (undo_->isClean() || !isVisible() || QApplication::platformName() == QLatin1String("offscreen")) {
        event->accept();
        return;
    }
    const auto answer = QMessageBox::question(this, tr("Unsaved changes"), tr("Save the changes before closing?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Save runs just when that answer was given. If it fails or its file dialog is cancelled, the
    // window stays open and the changes are kept.
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !Save())) {
        event->ignore();
        return;
    }
    event->accept();
}

// Needs a QApplication to exist already. An empty path starts a new scene; a file that cannot be
// opened gives exit code 1 before any window is shown.
int RunSceneEditor(const QString& path) {
    QString error;
    std::unique_ptr<SceneEditorWindow> window(path.isEmpty() ? SceneEditorWindow::New() : SceneEditorWindow::Open(path, error));
    if (!window) {
        std::cerr << "lumoraplay-settings: " << error.toStdString() << '\n';
        return 1;
    }
    window->show();
    return QApplication::exec();
}
