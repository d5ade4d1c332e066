/*
 * Puts a filtering proxy between the scene model and the icon grid, so the grid's indexes belong
 * to the proxy, and paths are read through PathRole, which the proxy passes on. The folder list is
 * a drawing of folders_. SetFolders stores a new list, hands it to the model and redraws, and the
 * model's FolderListed signal redraws again. Adding and removing folders go through SetFolders and
 * then emit FoldersChanged. Double click, context menu and Enter meet in RequestAssign, which
 * emits a request and leaves the assigning to its receiver.
 */
#include "app/settings/gallery_pane.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include "app/settings/gallery_delegate.h"
#include "app/settings/scene_gallery_model.h"

GalleryPane::GalleryPane(SceneGalleryModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    filtered_ = new QSortFilterProxyModel(this);
    filtered_->setSourceModel(&model_);
    filtered_->setFilterCaseSensitivity(Qt::CaseInsensitive);

    folderList_ = new QListWidget;
    folderList_->setAccessibleName("Library folders");
    folderList_->setMaximumHeight(90);
    folderList_->installEventFilter(this);
    addFolder_ = new QPushButton("&Add folder…");
    addFolder_->setAccessibleName("Add a folder to the library");
    removeFolder_ = new QPushButton("Re&move folder");
    removeFolder_->setAccessibleName("Take the chosen folder out of the library");
    filter_ = new QLineEdit;
    filter_->setPlaceholderText("Filter by name");
    filter_->setAccessibleName("Filter scenes by name");
    filter_->setClearButtonEnabled(true);

    grid_ = new QListView;
    grid_->setAccessibleName("Scenes");
    grid_->setModel(filtered_);
    // A view does not take ownership of its delegate, so the grid is also passed as the parent
    // that deletes it.
    grid_->setItemDelegate(new GalleryDelegate(grid_));
    grid_->setViewMode(QListView::IconMode);
    grid_->setMovement(QListView::Static);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setUniformItemSizes(true);
    // Cells are 4 pixels wider and higher than the delegate's item, which leaves a gap between
    // neighbours.
    grid_->setGridSize(GalleryDelegate::ItemSize() + QSize(4, 4));
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setDragEnabled(true);
    grid_->setDragDropMode(QAbstractItemView::DragOnly);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->installEventFilter(this);

    auto* folderButtons = new QVBoxLayout;
    folderButtons->addWidget(addFolder_);
    folderButtons->addWidget(removeFolder_);
    folderButtons->addStretch();
    auto* folders = new QHBoxLayout;
    auto* foldersLabel = new QLabel("&Folders:");
    foldersLabel->setBuddy(folderList_);
    folders->addWidget(foldersLabel, 0, Qt::AlignTop);
    folders->addWidget(folderList_, 1);
    folders->addLayout(folderButtons);
    // The inner widgets were made without a parent; this layout, being installed on the pane,
    // gives them one.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folders);
    layout->addWidget(filter_);
    layout->addWidget(grid_, 1);

    connect(addFolder_, &QPushButton::clicked, this, &GalleryPane::AddFolder);
    connect(removeFolder_, &QPushButton::clicked, this, &GalleryPane::RemoveFolder);
    // The typed text is matched literally, so characters such as * or [ have no pattern meaning.
    connect(filter_, &QLineEdit::textChanged, filtered_, &QSortFilterProxyModel::setFilterFixedString);
    // setModel gives the view a new selection model, so this connection has to come after it. When
    // no item is current, the index is invalid and SceneSelected carries an empty path.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { emit SceneSelected(current.data(SceneGalleryModel::PathRole).toString()); });
    connect(grid_, &QListView::doubleClicked, this, [this](const QModelIndex& index) { RequestAssign(index, QCursor::pos()); });
    // The signal's point is in viewport coordinates, as indexAt expects. A click between items
    // gives an invalid index, which RequestAssign drops.
    connect(grid_, &QListView::customContextMenuRequested, this,
            [this](const QPoint& at) { RequestAssign(grid_->indexAt(at), grid_->viewport()->mapToGlobal(at)); });
    connect(&model_, &SceneGalleryModel::FolderListed, this, &GalleryPane::ShowFolders);
}

// Emits no FoldersChanged, so a caller can load a stored list without it counting as the user's
// edit.
void GalleryPane::SetFolders(const QStringList& folders) {
    folders_ = folders;
    model_.SetFolders(folders_);
    ShowFolders();
}

QString GalleryPane::CurrentScene() const { return grid_->currentIndex().data(SceneGalleryModel::PathRole).toString(); }

void GalleryPane::ShowFolders() {
    // Read before clear(), which loses the current row.
    const int row = folderList_->currentRow();
    folderList_->clear();
    for (const QString& folder : folders_) {
        const QString error = model_.FolderErrors().value(folder);
        auto* item = new QListWidgetItem(error.isEmpty() ? folder : folder + " — " + error, folderList_);
        // The visible text may have an error appended, so the bare path is kept with the item.
        item->setData(Qt::UserRole, folder);
    }
    // Keeps the row where it can: with row 2 of three chosen and one folder removed, min(2, 1)
    // picks row 1. No choice (-1) stays no choice, and an empty list gives -1.
    folderList_->setCurrentRow(std::min(row, int(folders_.size()) - 1));
    removeFolder_->setEnabled(!folders_.isEmpty());
}

void GalleryPane::AddFolder() {
    const QString folder = QFileDialog::getExistingDirectory(this, "Add a folder of scenes", QDir::homePath());
    // A cancelled dialog returns an empty string. A folder already listed is ignored, compared as
    // an exact string.
    if (folder.isEmpty() || folders_.contains(folder)) return;
    SetFolders(folders_ + QStringList{folder});
    emit FoldersChanged(folders_);
}

void GalleryPane::RemoveFolder() {
    const int row = folderList_->currentRow();
    // The button is enabled whenever there are folders, even with no row chosen, so the row is
    // checked here. List rows and folders_ share the same order, which makes the row a valid
    // index.
    if (row < 0 || row >= folders_.size()) return;
    QStringList remaining = folders_;
    remaining.removeAt(row);
    SetFolders(remaining);
    emit FoldersChanged(folders_);
}

void GalleryPane::RequestAssign(const QModelIndex& index, const QPoint& globalPosition) {
    const QString path = index.data(SceneGalleryModel::PathRole).toString();
    // An invalid index yields an empty path, so callers need not check what they clicked on.
    if (!path.isEmpty()) emit AssignRequested(path, globalPosition);
}

bool GalleryPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    // The cast depends on the KeyPress test above.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == folderList_ && key == Qt::Key_Delete) {
        RemoveFolder();
        return true;
    }
    if (watched == grid_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // The keyboard has no pointer position, so the request is placed at the middle of the
        // current item. Returning true keeps the key from the grid's own handling.
        RequestAssign(grid_->currentIndex(), grid_->viewport()->mapToGlobal(grid_->visualRect(grid_->currentIndex()).center()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
