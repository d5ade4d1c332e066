/*
 * Edits the playlists held in the draft config, which the pane refers to and does not copy, so the
 * draft must outlive it. Refresh rebuilds the list of names, and ShowChosen fills the items and
 * timing fields from the chosen entry. Edits look the entry up through Chosen, change it, redraw
 * where needed and then emit Edited. Each name's item keeps its draft key under UserRole, apart
 * from the text the user can edit. Monitor rules refer to playlists by name, so renaming and
 * removing also update draft_.outputs.
 */
#include "app/settings/playlists_pane.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>

#include "app/desktop/daemon/config_reader.h"
#include "app/settings/monitor_picture.h"

namespace {

// The playlist list: a dragged playlist carries its name.
class DraggablePlaylists : public QListWidget {
public:
    QStringList mimeTypes() const override { return {kPlaylistMimeType}; }
    // Returning null for no items means no drag starts; otherwise the caller owns the data.
    // MonitorPicture reads the same format when it is dropped.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        if (items.isEmpty()) return nullptr;
        auto* mime = new QMimeData;
        mime->setData(kPlaylistMimeType, items.first()->text().toUtf8());
        return mime;
    }
};

QPushButton* Button(const QString& text, const QString& accessibleName) {
    auto* button = new QPushButton(text);
    button->setAccessibleName(accessibleName);
    return button;
}

}  // namespace

PlaylistsPane::PlaylistsPane(DaemonConfig& draft, std::function<QString()> chosenScene, QWidget* parent)
    : QWidget(parent), draft_(draft), chosenScene_(std::move(chosenScene)) {
    playlists_ = new DraggablePlaylists;
    playlists_->setAccessibleName("Playlists");
    playlists_->setDragEnabled(true);
    playlists_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    playlists_->installEventFilter(this);
    add_ = Button("&New playlist", "Add a playlist");
    remove_ = Button("Delete playlist", "Take the chosen playlist out");
    items_ = new QListWidget;
    items_->setAccessibleName("Items of the chosen playlist");
    items_->installEventFilter(this);
    addScene_ = Button("Add chosen &scene", "Add the gallery's chosen scene to the playlist");
    addFiles_ = Button("Add &documents…", "Add documents to the playlist");
    addFolder_ = Button("Add f&older…", "Add a folder of scenes to the playlist");
    removeItem_ = Button("Remove item", "Take the chosen item out of the playlist");
    up_ = Button("Move &up", "Move the chosen item up");
    down_ = Button("Move do&wn", "Move the chosen item down");
    interval_ = new QLineEdit;
    interval_->setAccessibleName("Interval between documents");
    interval_->setToolTip("hours, minutes and seconds: 10m, 90s, 1h30m");
    order_ = new QComboBox;
    order_->setAccessibleName("Order");
    // Filled in the order of kPlaylistOrders, because TakeTiming uses the box's index as an index
    // into that array. ShowChosen in turn counts on Shuffle being at index 1.
    for (const PlaylistOrder order : kPlaylistOrders) order_->addItem(QString::fromUtf8(PlaylistOrderName(order).data()));
    transition_ = new QDoubleSpinBox;
    transition_->setAccessibleName("Crossfade seconds");
    transition_->setRange(0.0, kLongestTransition);
    transition_->setDecimals(1);
    transition_->setSuffix(" s");
    problem_ = new QLabel;
    problem_->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Playlists:"), 0, 0);
    layout->addWidget(playlists_, 1, 0, 4, 1);
    layout->addWidget(add_, 5, 0);
    layout->addWidget(remove_, 6, 0);
    layout->addWidget(new QLabel("Items:"), 0, 1);
    layout->addWidget(items_, 1, 1, 6, 1);
    auto* itemButtons = new QVBoxLayout;
    for (QPushButton* button : {addScene_, addFiles_, addFolder_, removeItem_, up_, down_}) itemButtons->addWidget(button);
    itemButtons->addStretch();
    layout->addLayout(itemButtons, 1, 2, 6, 1);
    auto* timing = new QFormLayout;
    timing->addRow("&Interval:", interval_);
    timing->addRow("O&rder:", order_);
    timing->addRow("&Crossfade:", transition_);
    timing->addRow(problem_);
    layout->addLayout(timing, 1, 3, 6, 1);
    layout->setColumnStretch(1, 1);

    connect(add_, &QPushButton::clicked, this, &PlaylistsPane::AddPlaylist);
    connect(remove_, &QPushButton::clicked, this, [this] { RemovePlaylist(ChosenName()); });
    connect(playlists_, &QListWidget::currentRowChanged, this, &PlaylistsPane::ShowChosen);
    connect(playlists_, &QListWidget::itemChanged, this, &PlaylistsPane::PlaylistRenamed);
    connect(addScene_, &QPushButton::clicked, this, [this] {
        // Nothing is added while the gallery has no chosen scene.
        if (const QString scene = chosenScene_(); !scene.isEmpty()) AddItems({scene});
    });
    connect(addFiles_, &QPushButton::clicked, this, [this] {
        // A cancelled dialog gives an empty list, which AddItems ignores.
        AddItems(QFileDialog::getOpenFileNames(this, "Add documents", QDir::homePath(), "Scene documents (*.scene)"));
    });
    connect(addFolder_, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, "Add a folder of scenes", QDir::homePath());
        if (!folder.isEmpty()) AddItems({folder});
    });
    connect(removeItem_, &QPushButton::clicked, this, &PlaylistsPane::RemoveItem);
    connect(up_, &QPushButton::clicked, this, [this] { MoveItem(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveItem(1); });
    // Fires on Enter or when the field loses focus, so a half-typed interval is not judged at each
    // key.
    connect(interval_, &QLineEdit::editingFinished, this, &PlaylistsPane::TakeTiming);
    connect(order_, &QComboBox::currentIndexChanged, this, &PlaylistsPane::TakeTiming);
    connect(transition_, &QDoubleSpinBox::valueChanged, this, &PlaylistsPane::TakeTiming);
    // Comes last because it fills the widgets made above.
    Refresh();
}

// Reads the stored key, not the text: after a rename is typed, the text may already differ from
// the name in the draft.
QString PlaylistsPane::ChosenName() const {
    const QListWidgetItem* item = playlists_->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Null when no playlist is chosen. The pointer leads into the draft itself, so it must not be used
// after that entry is erased or the draft replaced.
Playlist* PlaylistsPane::Chosen() {
    const auto found = draft_.playlists.find(ChosenName().toStdString());
    return found == draft_.playlists.end() ? nullptr : &found->second;
}

void PlaylistsPane::Refresh() {
    // Remembered before clear() removes the items it is read from.
    const QString chosen = ChosenName();
    showing_ = true;
    playlists_->clear();
    for (const auto& [name, playlist] : draft_.playlists) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), playlists_);
        item->setData(Qt::UserRole, QString::fromStdString(name));
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        if (item->text() == chosen) playlists_->setCurrentItem(item);
    }
    // The earlier choice is gone, as after a removal, so the first playlist is taken.
    if (!playlists_->currentItem() && playlists_->count() > 0) playlists_->setCurrentRow(0);
    showing_ = false;
    // Called directly as well, since an empty list gives no row change that would clear the items
    // and disable the controls.
    ShowChosen();
}

void PlaylistsPane::ShowChosen() {
    // Setting the order and the crossfade below fires the same signals as a user's edit. With the
    // flag set, TakeTiming returns at once; without it, a half-filled form would be written back
    // to the playlist.
    showing_ = true;
    const Playlist* playlist = Chosen();
    items_->clear();
    // With no playlist chosen there is nothing to edit, so these are disabled; New playlist is not
    // among them and stays usable.
    for (QWidget* control : std::initializer_list<QWidget*>{remove_, items_, addScene_, addFiles_, addFolder_, removeItem_, up_, down_,
                                                             interval_, order_, transition_}) {
        control->setEnabled(playlist != nullptr);
    }
    if (playlist) {
        for (const std::string& item : playlist->items) items_->addItem(QString::fromStdString(item));
        // Rebuilding loses the chosen row. AddItems, RemoveItem and MoveItem therefore set their
        // own row after this method returns.
        items_->setCurrentRow(0);
        interval_->setText(QString::fromStdString(DurationText(playlist->interval)));
        order_->setCurrentIndex(playlist->order == PlaylistOrder::Shuffle ? 1 : 0);
        transition_->setValue(playlist->transitionSeconds);
        problem_->setText(playlist->items.empty() ? "A playlist needs at least one document or folder." : QString());
    }
    showing_ = false;
}

// Returns the name it settled on, which the caller cannot know beforehand.
QString PlaylistsPane::AddPlaylist() {
    QString name = "playlist";
    // Takes the first free name: "playlist", then "playlist 2", "playlist 3". If "playlist 2" was
    // deleted, its number is used again.
    for (int n = 2; draft_.playlists.contains(name.toStdString()); ++n) name = QString("playlist %1").arg(n);
    Playlist playlist;
    // Starts with the gallery's chosen scene when there is one; otherwise the playlist begins
    // empty and ShowChosen says that it needs an item.
    if (const QString scene = chosenScene_(); !scene.isEmpty()) playlist.items.push_back(scene.toStdString());
    draft_.playlists.emplace(name.toStdString(), playlist);
    Refresh();
    // Refresh keeps the former choice, so the new playlist has to be chosen explicitly.
    const auto found = playlists_->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty()) playlists_->setCurrentItem(found.first());
    emit Edited();
    return name;
}

bool PlaylistsPane::RenamePlaylist(const QString& from, const QString& to) {
    const std::string old = from.toStdString();
    const std::string renamed = to.trimmed().toStdString();
    // Refuses a name that is blank after trimming, one already taken (the playlist's own included)
    // and an unknown old name. The draft is untouched in these cases.
    if (renamed.empty() || draft_.playlists.contains(renamed) || !draft_.playlists.contains(old)) return false;
    // Taking the node out lets the key change while the playlist itself is neither copied nor
    // rebuilt.
    auto node = draft_.playlists.extract(old);
    node.key() = renamed;
    draft_.playlists.insert(std::move(node));
    // Rules hold the playlist's name, so without this they would point to one that no longer
    // exists.
    for (auto& [output, rule] : draft_.outputs) {
        if (rule.playlist == old) rule.playlist = renamed;
    }
    emit Edited();
    return true;
}

void PlaylistsPane::PlaylistRenamed(QListWidgetItem* item) {
    if (showing_) return;
    const QString from = item->data(Qt::UserRole).toString();
    // Typing "day " over "night" renames the entry to "day", because RenamePlaylist trims the
    // text.
    const bool renamed = item->text() != from && RenamePlaylist(from, item->text());
    // Stored before the refresh, so that ChosenName gives the new key and the renamed playlist
    // stays chosen.
    if (renamed) item->setData(Qt::UserRole, item->text().trimmed());
    // Queued because Refresh deletes the items, and the list is still reporting a change to this
    // one. It runs after a refused name too, which puts the old text back.
    QMetaObject::invokeMethod(this, &PlaylistsPane::Refresh, Qt::QueuedConnection);
}

void PlaylistsPane::RemovePlaylist(const QString& name) {
    // An unknown name, or the empty one from ChosenName when nothing is chosen, erases nothing and
    // ends here without an Edited.
    if (!draft_.playlists.erase(name.toStdString())) return;
    // A monitor that showed it falls back to the "*" rule.
    std::erase_if(draft_.outputs, [&](const auto& output) { return output.second.playlist == name.toStdString(); });
    Refresh();
    emit Edited();
}

void PlaylistsPane::AddItems(const QStringList& paths) {
    Playlist* playlist = Chosen();
    // Covers both no chosen playlist and a cancelled file dialog, so neither counts as an edit.
    if (!playlist || paths.isEmpty()) return;
    for (const QString& path : paths) playlist->items.push_back(path.toStdString());
    ShowChosen();
    // Moves to the last added item, as ShowChosen has just gone back to the first.
    items_->setCurrentRow(items_->count() - 1);
    emit Edited();
}

void PlaylistsPane::RemoveItem() {
    Playlist* playlist = Chosen();
    // Read before ShowChosen rebuilds the list. Rows follow the order of playlist->items, so the
    // row is also the index there.
    const int row = items_->currentRow();
    if (!playlist || row < 0 || row >= int(playlist->items.size())) return;
    playlist->items.erase(playlist->items.begin() + row);
    ShowChosen();
    // The item that moved up takes the choice; after removing row 2 of three, min(2, 1) picks the
    // new last one. An emptied list gives -1.
    items_->setCurrentRow(std::min(row, items_->count() - 1));
    emit Edited();
}

void PlaylistsPane::MoveItem(int by) {
    Playlist* playlist = Chosen();
    const int row = items_->currentRow();
    const int to = row + by;
    // Stops at both ends: row 0 moved by -1 would go to -1, and the last row moved by 1 would go
    // to the item count.
    if (!playlist || row < 0 || to < 0 || to >= int(playlist->items.size())) return;
    std::swap(playlist->items[row], playlist->items[to]);
    ShowChosen();
    // The choice follows the moved item, so repeated clicks carry it further.
    items_->setCurrentRow(to);
    emit Edited();
}

// Takes the three timing fields together, whichever of them changed, because the crossfade is
// checked against the interval. The draft is written after both checks pass, so a refused value
// leaves the playlist's earlier timing in place.
void PlaylistsPane::TakeTiming() {
    Playlist* playlist = Chosen();
    if (showing_ || !playlist) return;
    const auto interval = ParseDuration(interval_->text().trimmed().toStdString());
    // An unreadable text and one outside the range get the same message; the typed text stays in
    // the field to be corrected.
    if (!interval || *interval < std::chrono::seconds(1) || *interval > kLongestInterval) {
        problem_->setText("The interval is hours, minutes and seconds, from 1s to a week: 10m, 90s, 1h30m.");
        return;
    }
    // Equal lengths pass: an interval of 1s accepts a crossfade of 1.0 and refuses 1.1.
    if (transition_->value() > double(interval->count())) {
        problem_->setText("The crossfade cannot be longer than the interval.");
        return;
    }
    problem_->clear();
    playlist->interval = *interval;
    playlist->order = kPlaylistOrders[order_->currentIndex()];
    playlist->transitionSeconds = transition_->value();
    // Also emitted when the values are the same as before, for instance when the interval field
    // merely loses focus.
    emit Edited();
}

bool PlaylistsPane::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first, since the cast is valid for key events alone.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == playlists_) {  // while a name is edited, the keys go to its editor
            RemovePlaylist(ChosenName());
            return true;
        }
        // Returning true in either branch stops the key here, so the list does not handle it as
        // well.
        if (watched == items_) {
            RemoveItem();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
