#pragma once
// The settings app's one window, "Lumoraplay Settings": the Gallery and the Preview side by side
// above the Monitors, Playlists and Rules panes, with Apply below. The panes edit a draft of the
// config; Apply writes it into the config file (config_update.h: the user's text is edited key
// by key and replaced whole, never left half-written) and asks the daemon to read it again. A
// config file with errors is shown with its errors and edited as text instead; it is written
// only once it reads without errors. A file that another program changed since it was read is
// not written over.

#include <QMainWindow>

#include "app/desktop/daemon/config_reader.h"
#include "app/desktop/daemon/daemon_config.h"

class ConfigProblemsPane;
class DaemonLink;
class GalleryPane;
class MonitorsPane;
class PlaylistsPane;
class PreviewPane;
class QLabel;
class QPushButton;
class QTabWidget;
class RulesPane;
class SceneGalleryModel;

struct SettingsOptions {
    QString configPath;  // the config file to edit
    bool configGiven = false;  // named by the user: a daemon started from here reads it too
    QString player;      // the lumoraplay program: thumbnails, and the daemon when started from here
};

class SettingsWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit SettingsWindow(SettingsOptions options, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // Writes the draft (or the corrected text of a config with errors) and asks the daemon to
    // read it; false, with the reason shown, when nothing was written.
    bool Apply();
    // Reads the config file again, dropping the draft.
    void Revert();

    GalleryPane* Gallery() const { return gallery_; }
    SceneGalleryModel* GalleryModel() const { return galleryModel_; }
    PreviewPane* Preview() const { return preview_; }
    MonitorsPane* Monitors() const { return monitors_; }
    PlaylistsPane* Playlists() const { return playlists_; }
    RulesPane* Rules() const { return rules_; }
    ConfigProblemsPane* Problems() const { return problems_; }
    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* ApplyButton() const { return apply_; }
    DaemonLink* Daemon() const { return daemon_; }
    QString StatusText() const;
    bool ConfigBroken() const { return broken_; }

signals:
    // After Apply, once the daemon answered (or there is none): what happened.
    void Applied(const QString& status);

private:
    bool ReadFile(std::string& text, std::vector<ConfigError>& errors) const;
    void Load();
    void TakeText(const std::string& text, const std::vector<ConfigError>& readErrors);
    bool Write(const std::string& text, QString& error);
    void Edited();
    void AskDaemonToReload(const QString& written);
    void RefreshPanes();

    SettingsOptions options_;
    PathBase base_;
    std::string originalText_;
    DaemonConfig current_;  // as the file says
    DaemonConfig draft_;    // as the panes have made it
    bool broken_ = false;   // the file does not read: it is edited as text

    DaemonLink* daemon_;
    SceneGalleryModel* galleryModel_;
    GalleryPane* gallery_;
    PreviewPane* preview_;
    MonitorsPane* monitors_;
    PlaylistsPane* playlists_;
    RulesPane* rules_;
    ConfigProblemsPane* problems_;
    QTabWidget* tabs_;
    QLabel* status_;
    QPushButton* revert_;
    QPushButton* apply_;
};
