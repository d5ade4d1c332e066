/*
 * Builds the settings window and moves the config between the file, the draft and the daemon. Load
 * reads the file, and TakeText parses it into current_ and draft_, which start out equal. The
 * panes work on draft_ and signal their edits, upon which the two are compared to enable the
 * buttons. When the text does not parse, broken_ is set and the text editor stands in for the
 * draft. Apply compares the file on disk with originalText_, makes and writes the new text, takes
 * it as the new starting point and then asks the daemon to reload.
 */
#include "app/settings/settings_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/settings/config_problems_pane.h"
#include "app/settings/config_update.h"
#include "app/settings/daemon_link.h"
#include "app/settings/gallery_pane.h"
#include "app/settings/monitors_pane.h"
#include "app/settings/playlists_pane.h"
#include "app/settings/preview_pane.h"
#include "app/settings/rules_pane.h"
#include "app/settings/scene_gallery_model.h"

namespace {

// The index of the "Config file" tab, which has to match the order of the addTab calls in the
// constructor. TakeText also relies on the tabs before it, 0 to 2, being the ones that edit the
// draft.
constexpr int kProblemsTab = 3;

QStringList Folders(const std::vector<std::string>& folders) {
    QStringList list;
    for (const std::string& folder : folders) list << QString::fromStdString(folder);
    return list;
}

}  // namespace

SettingsWindow::SettingsWindow(SettingsOptions options, QWidget* parent) : QMainWindow(parent), options_(std::move(options)) {
    setWindowTitle("Lumoraplay Settings");
    base_ = {qEnvironmentVariable("HOME").toStdString(), QFileInfo(options_.configPath).absolutePath().toStdString()};
    daemon_ = new DaemonLink(options_.player, options_.configGiven ? options_.configPath : QString(), this);
    galleryModel_ = new SceneGalleryModel(options_.player, this);
    // The panes are made without a parent: the splitter and the tab widget adopt them below, and
    // the window owns those through its central widget.
    gallery_ = new GalleryPane(*galleryModel_);
    preview_ = new PreviewPane;
    // Asks the gallery on each call, so a pane that keeps this function gets the selection of that
    // moment.
    const auto chosenScene = [this] { return gallery_->CurrentScene(); };
    monitors_ = new MonitorsPane(draft_, *daemon_, chosenScene);
    playlists_ = new PlaylistsPane(draft_, chosenScene);
    rules_ = new RulesPane(draft_);
    problems_ = new ConfigProblemsPane;

    auto* top = new QSplitter(Qt::Horizontal);
    top->addWidget(gallery_);
    top->addWidget(preview_);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);
    tabs_ = new QTabWidget;
    tabs_->setAccessibleName("Settings");
    tabs_->addTab(monitors_, "&Monitors");
    tabs_->addTab(playlists_, "&Playlists");
    tabs_->addTab(rules_, "&Rules");
    tabs_->addTab(problems_, "Config &file");
    status_ = new QLabel;
    status_->setWordWrap(true);
    status_->setAccessibleName("Status");
    revert_ = new QPushButton("Re&vert");
    revert_->setAccessibleName("Drop the changes and read the config file again");
    apply_ = new QPushButton("&Apply");
    apply_->setAccessibleName("Write the settings and make the daemon use them");
    apply_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(revert_);
    buttons->addWidget(apply_);
    auto* vertical = new QSplitter(Qt::Vertical);
    vertical->addWidget(top);
    vertical->addWidget(tabs_);
    vertical->setStretchFactor(0, 3);
    vertical->setStretchFactor(1, 2);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(vertical, 1);
    layout->addLayout(buttons);
    setCentralWidget(central);
    resize(1100, 800);
    // Tab goes from the preview to the pane's tabs, then into the pane shown.
    QWidget::setTabOrder(preview_->Slides(), tabs_->findChild<QTabBar*>());

    connect(gallery_, &GalleryPane::SceneSelected, preview_, &PreviewPane::ShowDocument);
    connect(gallery_, &GalleryPane::AssignRequested, monitors_, &MonitorsPane::ChooseMonitorFor);
    // The gallery is not given the draft, so its folder list is copied into it here.
    connect(gallery_, &GalleryPane::FoldersChanged, this, [this](const QStringList& folders) {
        draft_.libraryFolders.clear();
        for (const QString& folder : folders) draft_.libraryFolders.push_back(folder.toStdString());
        Edited();
    });
    connect(monitors_, &MonitorsPane::Edited, this, &SettingsWindow::Edited);
    connect(playlists_, &PlaylistsPane::Edited, this, [this] {
        // The Monitors pane works on the same draft, whose playlists have just changed.
        monitors_->Refresh();
        Edited();
    });
    connect(rules_, &RulesPane::Edited, this, &SettingsWindow::Edited);
    connect(problems_->Editor(), &QPlainTextEdit::textChanged, this, &SettingsWindow::Edited);
    connect(apply_, &QPushButton::clicked, this, &SettingsWindow::Apply);
    connect(revert_, &QPushButton::clicked, this, &SettingsWindow::Revert);
    connect(daemon_, &DaemonLink::RunningChanged, this, [this](bool running) {
        if (!running) status_->setText("The desktop daemon has stopped; the Monitors pane can start it again.");
    });
    // This comes last because it fills the panes, tabs, buttons and status label made above.
    Load();
}

SettingsWindow::~SettingsWindow() = default;

QString SettingsWindow::StatusText() const { return status_->text(); }

// The config file's text (empty when there is none); false, with the error, when it cannot be read.
bool SettingsWindow::ReadFile(std::string& text, std::vector<ConfigError>& errors) const {
    QFile file(options_.configPath);
    text.clear();
    // A missing file counts as read, with empty text, so that Apply can create it.
    if (!file.exists()) return true;
    // The size is checked before reading, so an oversized file is not pulled into memory. A file
    // of exactly the limit still passes.
    if (file.size() > qint64(kLargestConfigBytes)) {
        errors.push_back({options_.configPath.toStdString(), 0, 0, {}, "the file is larger than 1 MiB: too large for a config"});
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        errors.push_back({options_.configPath.toStdString(), 0, 0, {}, "cannot read the file: " + file.errorString().toStdString()});
        return false;
    }
    text = file.readAll().toStdString();
    return true;
}

void SettingsWindow::Load() {
    std::string text;
    std::vector<ConfigError> errors;
    ReadFile(text, errors);
    TakeText(text, errors);
    status_->setText(broken_ ? "The config file has errors: see Config file." : "Settings from " + options_.configPath);
}

// Takes `text` as the file's, with the errors of reading the file itself when there are any.
void SettingsWindow::TakeText(const std::string& text, const std::vector<ConfigError>& readErrors) {
    ConfigReading reading = ReadConfigText(text, options_.configPath.toStdString(), base_);
    // Errors of reading the file replace the result of parsing its empty text; without this an
    // unreadable file could pass for an empty config.
    if (!readErrors.empty()) reading = {std::nullopt, readErrors};
    // The text and broken_ are set before problems_->Show, because a change in the editor's text
    // runs Edited, which compares against them.
    originalText_ = text;
    broken_ = !reading.config.has_value();
    // A broken config leaves the defaults in current_ and draft_. They are not written, since
    // Apply takes the editor's text while broken_ is set, and the tabs that would edit them are
    // disabled below.
    current_ = reading.config.value_or(DaemonConfig{});
    draft_ = current_;
    problems_->Show(QString::fromStdString(text), reading.errors);
    for (int tab = 0; tab < kProblemsTab; ++tab) tabs_->setTabEnabled(tab, !broken_);
    tabs_->setTabVisible(kProblemsTab, broken_);
    tabs_->setCurrentIndex(broken_ ? kProblemsTab : 0);
    RefreshPanes();
    // The same folders stay listed as they are, with the user's choice in them.
    if (const QStringList folders = Folders(draft_.libraryFolders); folders != gallery_->Folders()) {
        gallery_->SetFolders(folders);
    }
    Edited();
}

void SettingsWindow::RefreshPanes() {
    monitors_->Refresh();
    playlists_->Refresh();
    rules_->Refresh();
}

void SettingsWindow::Edited() {
    // Comparing contents instead of noting that something was touched means an edit taken back
    // counts as none: a volume moved from 50 to 60 and back to 50 disables both buttons again.
    const bool changed = broken_ ? problems_->Text().toStdString() != originalText_ : !(draft_ == current_);
    apply_->setEnabled(changed);
    revert_->setEnabled(changed);
}

void SettingsWindow::Revert() {
    Load();
}

bool SettingsWindow::Write(const std::string& text, QString& error) {
    // The result is not checked, because a folder that could not be made shows up as a failure to
    // open the file.
    QDir().mkpath(QFileInfo(options_.configPath).absolutePath());
    // Written beside the file and renamed over it: a reader sees the old file or the new one.
    QSaveFile file(options_.configPath);
    // Nothing replaces the old file until commit, so a failed open or a short write leaves it as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        error = "cannot write " + options_.configPath + ": " + file.errorString();
        return false;
    }
    return true;
}

// Each early return emits Applied with the reason and leaves originalText_, current_ and draft_
// alone, so the user's changes remain for another try.
bool SettingsWindow::Apply() {
    // Another program (an editor) may have changed the file since it was read: writing over it
    // would lose that change.
    std::string onDisk;
    std::vector<ConfigError> unread;
    // The whole text is compared, so a file deleted since it was read also counts as changed: it
    // reads as empty, while originalText_ is not.
    if (ReadFile(onDisk, unread) && onDisk != originalText_) {
        status_->setText("The config file was changed by another program since it was read; nothing was written. "
                         "Revert reads it again (dropping the changes made here).");
        emit Applied(status_->text());
        return false;
    }
    std::string text;
    bool rewritten = false;
    if (broken_) {
        text = problems_->Text().toStdString();
        const ConfigReading reading = ReadConfigText(text, options_.configPath.toStdString(), base_);
        if (!reading.config) {
            problems_->Show(QString::fromStdString(text), reading.errors);
            status_->setText("The config still has errors; nothing was written.");
            emit Applied(status_->text());
            return false;
        }
    } else {
        std::string error;
        const auto update = UpdateConfigText(originalText_, current_, draft_, base_, error);
        if (!update) {
            status_->setText("Nothing was written: " + QString::fromStdString(error));
            emit Applied(status_->text());
            return false;
        }
        text = update->text;
        rewritten = update->rewritten;
    }
    QString error;
    if (!Write(text, error)) {
        status_->setText(error);
        emit Applied(status_->text());
        return false;
    }
    if (broken_) {
        // The draft holds only defaults here, so the corrected text is parsed again to fill it,
        // clear broken_ and open the other tabs.
        TakeText(text, {});
    } else {
        // originalText_ and current_ have to describe the same file, as the next UpdateConfigText
        // starts from both. Without the new text, the next Apply would also take this write for
        // another program's change.
        originalText_ = text;
        current_ = draft_;
        Edited();
    }
    AskDaemonToReload(rewritten ? "Written afresh (its layout could not be kept)." : "Written.");
    // True means that the file was written, even if the daemon is not running or reports an error.
    return true;
}

void SettingsWindow::AskDaemonToReload(const QString& written) {
    if (!daemon_->Running()) {
        status_->setText(written + " The desktop daemon is not running: start it from the Monitors pane.");
        emit Applied(status_->text());
        return;
    }
    status_->setText(written + " Asking the daemon to read it…");
    // The answer may arrive after this function has returned, so the callback holds its own copy
    // of `written`, and Applied is emitted from there.
    daemon_->Reload([this, written](const QString& error) {
        status_->setText(error.isEmpty() ? written + " The daemon plays the new settings." : written + " The daemon says: " + error);
        emit Applied(status_->text());
    });
}
