#pragma once
// The config file when it does not read: each error with its place (activating one puts the
// cursor there) above the file's text, which the user corrects here. Nothing is written until
// the text reads without errors and the user applies it.

#include <QWidget>
#include <vector>

#include "app/desktop/daemon/config_reader.h"

class QListWidget;
class QPlainTextEdit;

class ConfigProblemsPane : public QWidget {
    Q_OBJECT

public:
    explicit ConfigProblemsPane(QWidget* parent = nullptr);

    void Show(const QString& text, const std::vector<ConfigError>& errors);
    QString Text() const;
    QListWidget* Errors() const { return errors_; }
    QPlainTextEdit* Editor() const { return editor_; }

private:
    void GoTo(int line, int column);

    QListWidget* errors_;
    QPlainTextEdit* editor_;
};
