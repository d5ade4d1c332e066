#pragma once
// The Playlists pane: the config's playlists (added, renamed in place with F2 or a double click,
// taken out with Delete; a rename or removal follows into the monitors that name it), and the
// chosen one's items (documents and folders: added, taken out with Delete, moved with the Up and
// Down buttons), interval, order and crossfade. A playlist can be dragged onto a monitor.

#include <QWidget>
#include <functional>

#include "app/desktop/daemon/daemon_config.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class PlaylistsPane : public QWidget {
    Q_OBJECT

public:
    PlaylistsPane(DaemonConfig& draft, std::function<QString()> chosenScene, QWidget* parent = nullptr);

    void Refresh();
    // Adds a playlist of the chosen scene (or no item yet) under a free name and returns the name.
    QString AddPlaylist();
    bool RenamePlaylist(const QString& from, const QString& to);
    void RemovePlaylist(const QString& name);
    QListWidget* PlaylistList() const { return playlists_; }

signals:
    void Edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Playlist* Chosen();
    QString ChosenName() const;
    void ShowChosen();
    void AddItems(const QStringList& paths);
    void RemoveItem();
    void MoveItem(int by);
    void TakeTiming();
    void PlaylistRenamed(QListWidgetItem* item);

    DaemonConfig& draft_;
    std::function<QString()> chosenScene_;
    QListWidget* playlists_;
    QPushButton* add_;
    QPushButton* remove_;
    QListWidget* items_;
    QPushButton* addScene_;
    QPushButton* addFiles_;
    QPushButton* addFolder_;
    QPushButton* removeItem_;
    QPushButton* up_;
    QPushButton* down_;
    QLineEdit* interval_;
    QComboBox* order_;
    QDoubleSpinBox* transition_;
    QLabel* problem_;
    bool showing_ = false;  // the controls are being filled, not edited
};
