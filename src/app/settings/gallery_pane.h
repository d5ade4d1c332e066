#pragma once
// The Gallery: the library's folders (added and taken out by the user), a filter by name, and the
// grid of their scene documents. Arrow keys move in the grid; Enter, a double click or the
// context menu asks to put the document on a monitor; Delete takes the chosen folder out.

#include <QWidget>

class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QSortFilterProxyModel;
class SceneGalleryModel;

class GalleryPane : public QWidget {
    Q_OBJECT

public:
    GalleryPane(SceneGalleryModel& model, QWidget* parent = nullptr);

    void SetFolders(const QStringList& folders);
    QStringList Folders() const { return folders_; }
    QString CurrentScene() const;
    QListView* Grid() const { return grid_; }
    QLineEdit* Filter() const { return filter_; }
    QListWidget* FolderList() const { return folderList_; }

signals:
    void FoldersChanged(const QStringList& folders);
    void SceneSelected(const QString& path);
    // Enter, a double click or the context menu on a document: put it on a monitor.
    void AssignRequested(const QString& path, const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddFolder();
    void RemoveFolder();
    void ShowFolders();
    void RequestAssign(const QModelIndex& index, const QPoint& globalPosition);

    SceneGalleryModel& model_;
    QSortFilterProxyModel* filtered_;
    QStringList folders_;
    QListWidget* folderList_;
    QPushButton* addFolder_;
    QPushButton* removeFolder_;
    QLineEdit* filter_;
    QListView* grid_;
};
