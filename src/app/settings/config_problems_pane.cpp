/*
 * Shows a config text that failed to read next to its errors, and lets the user jump from an error
 * to its place. Show fills both widgets, storing each error's line and column inside its list
 * item, so the list needs no lookup back into the error vector. Activating an item hands that pair
 * to GoTo, which moves the editor's cursor. Text returns what the user has made of the file so
 * far.
 */
#include "app/settings/config_problems_pane.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

ConfigProblemsPane::ConfigProblemsPane(QWidget* parent) : QWidget(parent) {
    auto* intro = new QLabel("The config file has errors. The daemon keeps playing its last good config; correct the file here and "
                             "apply it. Nothing is written until it reads without errors.");
    intro->setWordWrap(true);
    errors_ = new QListWidget;
    errors_->setAccessibleName("Errors in the config file");
    errors_->setMaximumHeight(110);
    editor_ = new QPlainTextEdit;
    editor_->setAccessibleName("Config file text");
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor_->setTabChangesFocus(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(errors_);
    layout->addWidget(editor_, 1);
    connect(errors_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        GoTo(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
    });
}

void ConfigProblemsPane::Show(const QString& text, const std::vector<ConfigError>& errors) {
    // Setting equal text again would throw away the cursor, the scroll position and the undo
    // history, so a repeated check of the same text refreshes just the errors.
    if (editor_->toPlainText() != text) editor_->setPlainText(text);
    errors_->clear();
    for (const ConfigError& error : errors) {
        auto* item = new QListWidgetItem(QString::fromStdString(error.Text()), errors_);
        item->setData(Qt::UserRole, int(error.line));
        item->setData(Qt::UserRole + 1, int(error.column));
    }
    errors_->setCurrentRow(0);
}

QString ConfigProblemsPane::Text() const { return editor_->toPlainText(); }

void ConfigProblemsPane::GoTo(int line, int column) {
    // Lines count from 1; 0 marks an error without a place, which leaves the cursor alone.
    if (line <= 0) return;
    const QTextBlock block = editor_->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    // Column 5 means four steps right; column 0 stays at the line's start.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::max(column - 1, 0));
    editor_->setTextCursor(cursor);
    editor_->setFocus();
}
