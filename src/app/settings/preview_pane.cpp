/*
 * Shows a chosen scene in two ways at once: the player gets the file directly, while a worker
 * thread reads a summary for the title and the slide list. The summary returns to the UI thread as
 * a queued call and is dropped if the choice has changed since. The buttons open editor windows
 * that live on their own, apart from this pane.
 */
#include "app/settings/preview_pane.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/settings/document_summary.h"
#include "app/settings/editor/scene_editor_window.h"
#include "app/settings/preview/scene_preview.h"

namespace {

// "1:05", from seconds.
QString ClockText(double seconds) {
    // Rounds to the nearest second before splitting, so 59.6 gives "1:00" and not "0:60". Minutes
    // run on past an hour: 3600 gives "60:00".
    const int whole = int(seconds + 0.5);
    return QString("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QChar('0'));
}

}  // namespace

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
    // One thread at most, so summaries are made one after another in the order the scenes were
    // chosen.
    loading_.setMaxThreadCount(1);
    title_ = new QLabel("Choose a scene to see it here.");
    title_->setWordWrap(true);
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    player_ = new ScenePreview;
    player_->setObjectName("previewPlayer");
    player_->setAccessibleName("Scene preview");
    player_->setMinimumSize(320, 240);
    player_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    edit_ = new QPushButton("&Edit scene…");
    edit_->setAccessibleName("Edit the chosen scene");
    edit_->setEnabled(false);
    auto* create = new QPushButton("&New scene…");
    create->setAccessibleName("Make a new scene");
    // The path is read at the click, so the button follows the current choice; the empty path
    // below stands for a new scene.
    connect(edit_, &QPushButton::clicked, this, [this] { Edit(document_); });
    connect(create, &QPushButton::clicked, this, [this] { Edit(QString()); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(edit_);
    buttons->addWidget(create);
    buttons->addStretch(1);
    slides_ = new QTreeWidget;
    slides_->setAccessibleName("Slides of the chosen scene");
    slides_->setRootIsDecorated(false);
    slides_->setHeaderLabels({"Slide", "Starts", "Shows for"});
    slides_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    slides_->setMaximumHeight(150);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(player_, 1);
    layout->addLayout(buttons);
    layout->addWidget(slides_);
}

void PreviewPane::ShowDocument(const QString& path) {
    // Set before the worker starts, because ShowSummary compares its path with this one.
    document_ = path;
    slides_->clear();
    title_->setText(path.isEmpty() ? "Choose a scene to see it here." : QFileInfo(path).fileName() + ": loading…");
    edit_->setEnabled(!path.isEmpty());
    if (path.isEmpty()) return;
    player_->ShowFile(path);
    // The worker gets its own copy of the path and touches no widget; widgets may only be used on
    // the UI thread, so the result is passed back with a queued call.
    loading_.start([this, path] {
        const DocumentSummary summary = SummariseDocument(path.toStdString());
        QMetaObject::invokeMethod(this, [this, path, summary] { ShowSummary(path, summary); }, Qt::QueuedConnection);
    });
}

void PreviewPane::ShowSummary(const QString& path, const DocumentSummary& summary) {
    if (path != document_) return;  // another document was chosen meanwhile
    const QString name = QFileInfo(path).fileName();
    if (!summary.error.empty()) {
        title_->setText(name + " does not load: " + QString::fromStdString(summary.error));
    } else {
        title_->setText(name + ": " + QString::fromStdString(SlideCountText(summary.slides.size())));
    }
    for (std::size_t i = 0; i < summary.slides.size(); ++i) {
        const SlideSummary& slide = summary.slides[i];
        // A slide without a name is listed by its place, counted from 1: the entry at index 2
        // becomes "Slide 3".
        const QString slideName = slide.name.empty() ? QString("Slide %1").arg(i + 1) : QString::fromStdString(slide.name);
        new QTreeWidgetItem(slides_, {slideName, ClockText(slide.start), QString("%1 s").arg(slide.length)});
    }
    // Sent for a document that does not load too, so a listener learns that the loading has ended
    // either way.
    emit SlidesShown(path);
}

QString PreviewPane::Title() const { return title_->text(); }

void PreviewPane::Edit(const QString& path) {
    QString error;
    SceneEditorWindow* editor = path.isEmpty() ? SceneEditorWindow::New() : SceneEditorWindow::Open(path, error);
    if (editor == nullptr) {
        QMessageBox::warning(this, "Lumoraplay Settings", QFileInfo(path).fileName() + " cannot be edited: " + error);
        return;
    }
    // The pane keeps no pointer to the editor, so the window deletes itself when closed.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
}
