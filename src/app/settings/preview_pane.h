#pragma once
// The Preview: the chosen scene playing live (ScenePreview) and its slides listed with their
// names and times, loaded with the engine off the UI thread; a document that does not load shows
// why. Its buttons open the chosen scene, or a new one, in the scene editor.

#include <QThreadPool>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class ScenePreview;
struct DocumentSummary;

class PreviewPane : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPane(QWidget* parent = nullptr);

    void ShowDocument(const QString& path);
    ScenePreview* Player() const { return player_; }
    QPushButton* EditButton() const { return edit_; }
    QTreeWidget* Slides() const { return slides_; }
    QString Title() const;
    QString Document() const { return document_; }

signals:
    void SlidesShown(const QString& path);

private:
    void ShowSummary(const QString& path, const DocumentSummary& summary);
    // Opens the scene at `path` in an editor window of its own; an empty path opens a new scene.
    void Edit(const QString& path);

    QString document_;
    QLabel* title_;
    ScenePreview* player_;
    QPushButton* edit_;
    QTreeWidget* slides_;
    QThreadPool loading_;  // last: waited for before the widgets go
};
