#pragma once
// The Monitors pane: the monitor picture (monitor_picture.h) for the draft config and the
// daemon's report, a button that asks what the chosen monitor shows, and the daemon's state: when
// it does not run, the pane says so and offers to start it.

#include <QWidget>
#include <functional>

#include "app/desktop/daemon/daemon_config.h"

class DaemonLink;
class MonitorPicture;
class QLabel;
class QPushButton;

class MonitorsPane : public QWidget {
    Q_OBJECT

public:
    // `draft` is the config being edited; `chosenScene` gives the gallery's chosen document.
    MonitorsPane(DaemonConfig& draft, DaemonLink& daemon, std::function<QString()> chosenScene, QWidget* parent = nullptr);

    // Shows the draft again (after it was replaced or edited elsewhere).
    void Refresh();
    // Gives `monitor` a scene, a playlist, or (both empty) no rule of its own.
    // `monitor` is taken by value: the name given may be a tile's, which the refresh replaces.
    void Assign(QString monitor, const QString& scene, const QString& playlist);
    // The menu of what a monitor can show; and of the monitors a scene can go on.
    void ChooseFor(QString monitor, const QPoint& globalPosition);  // by value, as Assign
    void ChooseMonitorFor(const QString& scene, const QPoint& globalPosition);
    // The monitors to show: the daemon's, the window system's others, the config's others, "*".
    QStringList MonitorNames() const;
    MonitorPicture* Picture() const { return picture_; }
    QPushButton* StartButton() const { return start_; }

signals:
    void Edited();

private:
    QString RuleText(const QString& monitor) const;
    QString NowText(const QString& monitor) const;
    void StartDaemon();

    DaemonConfig& draft_;
    DaemonLink& daemon_;
    std::function<QString()> chosenScene_;
    MonitorPicture* picture_;
    QPushButton* assign_;
    QLabel* daemonState_;
    QPushButton* start_;
};
