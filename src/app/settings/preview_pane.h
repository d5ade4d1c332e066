#pragma once
// The Preview: the chosen scene playing (the live preview widget goes into PreviewHolder()) and
// its slides listed with their names and times, loaded with the engine off the UI thread. A
// document that does not load shows why.

#include <QThreadPool>
#include <QWidget>

class QLabel;
class QTreeWidget;
struct DocumentSummary;

class PreviewPane : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPane(QWidget* parent = nullptr);

    void ShowDocument(const QString& path);
    // Where the live preview widget goes: an empty widget with a layout of its own.
    QWidget* PreviewHolder() const { return holder_; }
    QTreeWidget* Slides() const { return slides_; }
    QString Title() const;
    QString Document() const { return document_; }

signals:
    void SlidesShown(const QString& path);

private:
    void ShowSummary(const QString& path, const DocumentSummary& summary);

    QString document_;
    QLabel* title_;
    QWidget* holder_;
    QTreeWidget* slides_;
    QThreadPool loading_;  // last: waited for before the widgets go
};
