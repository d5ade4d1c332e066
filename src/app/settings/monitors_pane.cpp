/*
 * Joins three sources into the monitor tiles: the draft config's rules, the daemon's report and
 * the window system's screens. The picture's signals, the button and the menus lead to Assign,
 * which is where this pane edits the draft; it then rebuilds the tiles and emits Edited. Refresh
 * derives everything shown from the sources again, so it can be called at any time after the
 * widgets exist. The pane keeps references to the draft and the daemon, and both must outlive it.
 */
#include "app/settings/monitors_pane.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/settings/daemon_link.h"
#include "app/settings/monitor_picture.h"

namespace {

// Shows the file name without its folders.
QString Named(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName(); }

// An unknown name gives an empty rectangle. MonitorPicture then places the tile in its row, and
// NowText reads it as not connected.
QRect ScreenGeometry(const QString& name) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) return screen->geometry();
    }
    return {};
}

}  // namespace

MonitorsPane::MonitorsPane(DaemonConfig& draft, DaemonLink& daemon, std::function<QString()> chosenScene, QWidget* parent)
    : QWidget(parent), draft_(draft), daemon_(daemon), chosenScene_(std::move(chosenScene)) {
    daemonState_ = new QLabel;
    daemonState_->setWordWrap(true);
    start_ = new QPushButton("&Start the daemon");
    start_->setAccessibleName("Start the desktop daemon");
    picture_ = new MonitorPicture;
    assign_ = new QPushButton("&Show on this monitor…");
    assign_->setAccessibleName("Choose what the chosen monitor shows");
    auto* state = new QHBoxLayout;
    state->addWidget(daemonState_, 1);
    state->addWidget(start_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(state);
    layout->addWidget(picture_, 1);
    layout->addWidget(assign_, 0, Qt::AlignLeft);

    connect(&daemon_, &DaemonLink::MonitorsChanged, this, &MonitorsPane::Refresh);
    connect(&daemon_, &DaemonLink::RunningChanged, this, &MonitorsPane::Refresh);
    connect(start_, &QPushButton::clicked, this, &MonitorsPane::StartDaemon);
    // The monitor is looked up at the click, so the button follows the tile chosen at that time.
    connect(assign_, &QPushButton::clicked, this, [this] {
        ChooseFor(picture_->Current(), assign_->mapToGlobal(assign_->rect().bottomLeft()));
    });
    connect(picture_, &MonitorPicture::AssignRequested, this, &MonitorsPane::ChooseFor);
    // With both texts empty, Assign takes the rule out.
    connect(picture_, &MonitorPicture::ClearRequested, this, [this](const QString& monitor) { Assign(monitor, {}, {}); });
    connect(picture_, &MonitorPicture::SceneDropped, this, [this](const QString& monitor, const QString& scene) { Assign(monitor, scene, {}); });
    connect(picture_, &MonitorPicture::PlaylistDropped, this,
            [this](const QString& monitor, const QString& playlist) { Assign(monitor, {}, playlist); });
    Refresh();
}

// Collects names without repeating those already found. With DP-1 from the daemon, DP-1 and HDMI-1
// as screens, and rules for eDP-1 and "*", the result is DP-1, HDMI-1, eDP-1, "*".
QStringList MonitorsPane::MonitorNames() const {
    QStringList names;
    for (const MonitorStatus& monitor : daemon_.Monitors()) names << monitor.name;
    // The daemon reports the monitors it shows something on; the others come from the window
    // system, which names them as the daemon does (RandR monitors, Wayland outputs).
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (!names.contains(screen->name())) names << screen->name();
    }
    // Monitors that have a rule but are not connected stay listed, so their rules can still be
    // seen and changed. "*" is held back here because it is added at the end whether or not it has
    // a rule.
    for (const auto& [name, rule] : draft_.outputs) {
        const QString output = QString::fromStdString(name);
        if (output != kAnyOutput.data() && !names.contains(output)) names << output;
    }
    return names << QString(kAnyOutput.data());
}

QString MonitorsPane::RuleText(const QString& monitor) const {
    const auto rule = draft_.outputs.find(monitor.toStdString());
    // A monitor without a rule falls back to "*"; "*" itself has nothing to fall back to.
    if (rule == draft_.outputs.end()) return monitor == kAnyOutput.data() ? "shows nothing" : "shows what any other does";
    // A scene takes precedence; the playlist is read when the scene is empty.
    if (!rule->second.scene.empty()) return "shows " + Named(rule->second.scene);
    return "shows playlist " + QString::fromStdString(rule->second.playlist);
}

// Answers in order of what is known best: the daemon's own report, then whether the daemon runs at
// all, then whether the screen exists.
QString MonitorsPane::NowText(const QString& monitor) const {
    if (monitor == kAnyOutput.data()) return "the rule for monitors without one";
    for (const MonitorStatus& status : daemon_.Monitors()) {
        if (status.name != monitor) continue;
        if (status.document.isEmpty()) return "now: " + status.state + ", nothing on show";
        QString now = "now: " + status.state + " " + QFileInfo(status.document).fileName();
        // Positions count from 0: position 0 of 5 is shown as 1/5.
        if (!status.playlist.isEmpty()) now += QString(" (%1 %2/%3)").arg(status.playlist).arg(status.position + 1).arg(status.length);
        return now;
    }
    if (!daemon_.Running()) return "the daemon is not running";
    return ScreenGeometry(monitor).isEmpty() ? "not connected" : "now: nothing on show";
}

void MonitorsPane::Refresh() {
    QVector<MonitorTile> tiles;
    for (const QString& name : MonitorNames()) tiles.push_back({name, RuleText(name), NowText(name), ScreenGeometry(name)});
    // Keeps the chosen monitor by name, so a report from the daemon does not move the user's
    // choice.
    picture_->SetTiles(tiles);
    daemonState_->setText(daemon_.Running() ? "The desktop daemon is running; Apply makes it read the new settings."
                                            : "The desktop daemon is not running: nothing plays on the desktop.");
    start_->setVisible(!daemon_.Running());
    // Read after SetTiles, which may have changed the choice.
    assign_->setEnabled(!picture_->Current().isEmpty());
}

void MonitorsPane::Assign(QString monitor, const QString& scene, const QString& playlist) {
    if (monitor.isEmpty()) return;
    if (scene.isEmpty() && playlist.isEmpty()) {
        draft_.outputs.erase(monitor.toStdString());
    } else {
        // Replaces the whole rule, so giving a playlist also drops an earlier scene, and the other
        // way round.
        draft_.outputs[monitor.toStdString()] = {scene.toStdString(), playlist.toStdString()};
    }
    // The tiles are rebuilt before the choice is set. If the monitor was known by its rule alone
    // and that was just erased, it has no tile any more, and SetCurrent leaves the choice made by
    // the refresh.
    Refresh();
    picture_->SetCurrent(monitor);
    emit Edited();
}

void MonitorsPane::ChooseFor(QString monitor, const QPoint& globalPosition) {
    if (monitor.isEmpty()) return;
    // May live on the stack because exec() returns after the menu closes, and a chosen action
    // fires before that.
    QMenu menu(this);
    menu.setAccessibleName("What " + monitor + " shows");
    // Asked once as the menu opens; the label and the action then use the same scene.
    const QString scene = chosenScene_();
    QAction* showScene = menu.addAction(scene.isEmpty() ? "Show the chosen scene (none chosen)" : "Show " + QFileInfo(scene).fileName());
    showScene->setEnabled(!scene.isEmpty());
    // The names are captured by copy, so the action does not depend on the tile they came from.
    connect(showScene, &QAction::triggered, this, [=, this] { Assign(monitor, scene, {}); });
    QMenu* playlists = menu.addMenu("Show a &playlist");
    playlists->setEnabled(!draft_.playlists.empty());
    for (const auto& [name, playlist] : draft_.playlists) {
        const QString playlistName = QString::fromStdString(name);
        connect(playlists->addAction(playlistName), &QAction::triggered, this, [=, this] { Assign(monitor, {}, playlistName); });
    }
    // Clearing means something different for "*", which has no further rule behind it, so the
    // label says so.
    QAction* clear = menu.addAction(monitor == kAnyOutput.data() ? "Show &nothing" : "Show what any &other monitor shows");
    connect(clear, &QAction::triggered, this, [=, this] { Assign(monitor, {}, {}); });
    menu.exec(globalPosition);
}

// The reverse of ChooseFor: the scene is fixed and the menu picks the monitor, with the same
// Assign at the end.
void MonitorsPane::ChooseMonitorFor(const QString& scene, const QPoint& globalPosition) {
    QMenu menu(this);
    menu.setAccessibleName("Show " + QFileInfo(scene).fileName() + " on");
    for (const QString& monitor : MonitorNames()) {
        const QString label = monitor == kAnyOutput.data() ? "Any other monitor" : monitor;
        connect(menu.addAction("Show on " + label), &QAction::triggered, this, [=, this] { Assign(monitor, scene, {}); });
    }
    menu.exec(globalPosition);
}

void MonitorsPane::StartDaemon() {
    // Stays disabled until the callback comes, so a second click cannot start the daemon twice.
    start_->setEnabled(false);
    daemonState_->setText("Starting the desktop daemon…");
    daemon_.Start([this](const QString& error) {
        start_->setEnabled(true);
        Refresh();
        // Set after Refresh, which writes the ordinary state into the same label and would cover
        // the error. A later refresh replaces it.
        if (!error.isEmpty()) daemonState_->setText("The daemon could not be started: " + error);
    });
}
